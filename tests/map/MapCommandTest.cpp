// loxalon-cli map, called as the command line calls it, without a display.
#include "DiskTest.h"
#include "MapPixels.h"
#include "cli/Commands.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = cli::runMap(args, in, out, err);
    return {status, out.str(), err.str()};
}

// A folder of its own for each test (DiskTest): CTest runs the tests of this file side by
// side, and another build's suite may run beside this one.
class MapCommandTest : public DiskTest {
  protected:
    void SetUp() override {
        DiskTest::SetUp();
        folder = dir;
        png = (folder / "map.png").string();
    }
    fs::path folder;
    std::string png;
};

TEST_F(MapCommandTest, WritesAPngOfTheSizeAsked) {
    using map::paint::kMy;
    using map::paint::kPath;
    // Each map is checked by places of known kind: my station in the middle, the far station
    // where it lies, the coastlines drawn, outside the rim where the view reaches past it.
    struct Case {
        std::vector<std::string> extra;
        QSize size;
        map::GeoPoint centre;
        std::optional<map::GeoPoint> far;
        double radiusKm;  // 0: the whole world, where the corners are outside the rim
    };
    const Case cases[] = {
        {{"--center", "FN42", "--to", "JO01"}, {800, 800}, {42.5, -71}, {{51.5, 1}}, 0},
        {{"--center", "42.48,-71.04", "--to", "FN31pr", "--radius", "300", "--size", "640x480"},
         {640, 480},
         {42.48, -71.04},
         {{41.729167, -72.708333}},
         300},
        {{"--center", "-33.5,151.25", "--radius", "25", "--size", "300"},
         {300, 300},
         {-33.5, 151.25},
         std::nullopt,
         25},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.extra;
        args.insert(args.end(), {"--out", png});
        const Outcome result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const QImage image(QString::fromStdString(png));
        ASSERT_EQ(image.size(), c.size);
        const QPointF middle(c.size.width() / 2.0, c.size.height() / 2.0);
        EXPECT_TRUE(map_test::colourNear(image, middle, kMy)) << "my station";
        if (c.far) {
            const map::MapView seen = c.radiusKm == 0 ? map::MapView::wholeWorld(c.size)
                                                      : map::MapView::around(c.radiusKm, c.size);
            EXPECT_TRUE(map_test::colourNear(
                image, map_test::pixelOf(c.centre, *c.far, c.size, seen), kPath))
                << "the far station";
        }
        EXPECT_GT(map_test::pixelsOf(image, map::paint::kCoast), 10) << "coastlines";
        EXPECT_EQ(image.pixelColor(0, 0) == map::paint::kOutside, c.radiusKm == 0);
        EXPECT_FALSE(fs::exists(png + ".partial"));
    }
}

// The stored stations are drawn as the window draws them, and the legend lists what the
// map shows and nothing else, in a corner.
TEST_F(MapCommandTest, StoredStationsDrawnAndASmallLegend) {
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    const fs::path adif = folder / "w1aw.adi";
    std::ofstream(adif) << "<CALL:4>W1AW<GRIDSQUARE:6>FN31pr<EOR>\n";
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(cli::runStations({"import", adif.string()}, in, out, err), 0) << err.str();

    const QSize size(800, 800);
    const Outcome result = run({"--center", "FN42", "--radius", "300", "--out", png});
    unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("XDG_RUNTIME_DIR"), std::string::npos) << result.err;
    const QImage image(QString::fromStdString(png));
    EXPECT_TRUE(
        map_test::colourNear(image,
                             map_test::pixelOf({42.479165, -71.041667}, {41.729165, -72.708333},
                                               size, map::MapView::around(300, size)),
                             map::paint::kStation, 3));
    // The legend, a box nearly white (paler than any colour of the map) in the lower right
    // corner, takes a small part of the picture.
    int legend = 0;
    for (int y = 400; y < 800; ++y) {
        for (int x = 400; x < 800; ++x) {
            const QColor c = image.pixelColor(x, y);
            legend += std::min({c.red(), c.green(), c.blue()}) >= 249;
        }
    }
    EXPECT_GT(legend, 0);
    EXPECT_LT(legend, 800 * 800 / 16);
}

// A folder given with --data that lacks a file or holds a broken one: the map is drawn without
// coastlines and the reader's message names the file.
// --out replaces a regular file only: a link's target is written and the link stays; a pipe
// is refused and stays a pipe.
TEST_F(MapCommandTest, OutIsARegularFileOrALinkToOne) {
    const fs::path real = folder / "real.png";
    fs::create_symlink("real.png", folder / "link.png");
    ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    const std::vector<std::string> size = {"--center", "FN42", "--size", "64x64", "--out"};
    std::vector<std::string> args = size;
    args.push_back((folder / "link.png").string());
    EXPECT_EQ(run(args).status, 0);
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    EXPECT_FALSE(QImage(QString::fromStdString(real.string())).isNull());

    args = size;
    args.push_back((folder / "pipe.png").string());
    const Outcome pipe = run(args);
    EXPECT_EQ(pipe.status, 1);
    EXPECT_NE(pipe.err.find("cannot write"), std::string::npos) << pipe.err;
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.png"));
}

TEST_F(MapCommandTest, WithoutCoastlinesStillDrawsAndSaysWhy) {
    const fs::path broken = folder / "gshhg";
    fs::create_directories(broken);
    std::ofstream(broken / "binned_GSHHS_c.nc") << "not a netCDF file";
    struct Case {
        std::string data;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/gshhg",
         "cannot read the coastlines: /nonexistent/gshhg/binned_GSHHS_c.nc "
         "does not exist; drawn without them"},
        {broken.string(), "cannot read the coastlines: " + (broken / "binned_GSHHS_c.nc").string()},
    };
    for (const Case& c : cases) {
        const Outcome result = run(
            {"--center", "FN42", "--to", "JO01", "--data", c.data, "--out", png, "--size", "200"});
        EXPECT_EQ(result.status, 0);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        const QImage image(QString::fromStdString(png));
        EXPECT_TRUE(map_test::colourNear(image, {100, 100}, map::paint::kMy));
        EXPECT_EQ(map_test::pixelsOf(image, map::paint::kCoast), 0);
    }
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a Debian tool on the written file; its exit status.
int tool(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str());
}

// SVG and PDF sheets open in independent tools and keep the title block as text.
TEST_F(MapCommandTest, WritesSvgAndPdfThatOtherToolsOpen) {
    const fs::path svg = folder / "wall.svg", pdf = folder / "wall.pdf";
    const std::vector<std::string> common = {"--center", "FN42", "--to",    "JO01",
                                             "--call",   "W1AW", "--title", "Shack wall"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.begin(), common.begin(), common.end());
        return run(extra);
    };

    Outcome result = with({"--out", svg.string(), "--paper", "A3"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, svg.string() + ": A3\n");
    const std::string text = contents(svg);
    EXPECT_NE(text.find(">Shack wall</text>"), std::string::npos);
    EXPECT_NE(text.find("My station: W1AW  FN42"), std::string::npos);
    const fs::path raster = folder / "wall.png";
    ASSERT_EQ(tool("rsvg-convert -o " + raster.string() + " " + svg.string()), 0);
    EXPECT_EQ(QImage(QString::fromStdString(raster.string())).size(), QSize(1123, 1588));

    result = with({"--out", pdf.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(contents(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(tool("qpdf --check " + pdf.string()), 0);
    const fs::path words = folder / "wall.txt";
    ASSERT_EQ(tool("pdftotext " + pdf.string() + " " + words.string()), 0);
    const std::string extracted = contents(words);
    EXPECT_NE(extracted.find("Shack wall"), std::string::npos) << extracted;
    EXPECT_NE(extracted.find("Radius: the whole world"), std::string::npos);
    EXPECT_FALSE(fs::exists(pdf.string() + ".partial"));
}

// What other tools read without complaint: an SVG whose title had control characters, a PDF
// of the whole world whose grid meets at the poles; and a path to the antipode drawn along
// the bearing that path gives (90 degrees from 0,0 to 0,180), not some other way.
TEST_F(MapCommandTest, FilesOtherToolsReadAndOneAnswerAtTheAntipode) {
    const fs::path svg = folder / "title.svg", pdf = folder / "world.pdf";
    ASSERT_EQ(
        run({"--center", "FN42", "--title", "Shack\x01\x1b wall", "--out", svg.string()}).status,
        0);
    EXPECT_EQ(tool("xmllint --noout " + svg.string()), 0);
    EXPECT_NE(contents(svg).find("Shack   wall"), std::string::npos);

    ASSERT_EQ(run({"--center", "FN42", "--to", "PF95", "--out", pdf.string()}).status, 0);
    const fs::path complaints = folder / "pdftoppm.txt";
    EXPECT_EQ(std::system(("pdftoppm -r 10 " + pdf.string() + " " + (folder / "p").string() +
                           " 2> " + complaints.string())
                              .c_str()),
              0);
    EXPECT_EQ(contents(complaints), "");

    ASSERT_EQ(run({"--center", "0,0", "--to", "0,180", "--size", "400", "--out", png}).status, 0);
    const QImage image(QString::fromStdString(png));
    int east = 0, south = 0;
    for (double step = 20; step < 180; step += 10) {
        east += map_test::colourNear(image, {200 + step, 200}, map::paint::kPath);
        south += map_test::colourNear(image, {200, 200 + step}, map::paint::kPath);
    }
    EXPECT_GT(east, 10);
    EXPECT_EQ(south, 0);
}

TEST_F(MapCommandTest, BadInputAndWrongUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--center", "FN42"}, 2, "--center and --out are needed"},
        {{"--center", "FN42", "--out"}, 2, "--out needs a value"},
        {{"--centre", "FN42", "--out", "x.png"}, 2, "unknown option --centre"},
        {{"--center", "ZZ42", "--out", "x.png"}, 1, "--center ZZ42 is neither"},
        {{"--center", "91,0", "--out", "x.png"}, 1, "--center 91,0 is neither"},
        {{"--center", "1,2x", "--out", "x.png"}, 1, "--center 1,2x is neither"},
        {{"--center", "FN42", "--to", "FN4", "--out", "x.png"}, 1, "--to FN4 is neither"},
        {{"--center", "FN42", "--radius", "5", "--out", "x.png"}, 1, "--radius 5 is not"},
        {{"--center", "FN42", "--radius", "nan", "--out", "x.png"}, 1, "--radius nan is not"},
        {{"--center", "FN42", "--size", "100000", "--out", "x.png"}, 1, "--size 100000 is not"},
        {{"--center", "FN42", "--size", "20x-3", "--out", "x.png"}, 1, "--size 20x-3 is not"},
        {{"--center", "FN42", "--out", "/nonexistent/folder/x.png"}, 1, "is not a folder"},
        {{"--center", "FN42", "--out", "x.pdf", "--paper", "B5"}, 1, "--paper B5 is not A4"},
        {{"--center", "FN42", "--out", "x.png", "--paper", "A3"}, 1, "--paper is for SVG and PDF"},
        {{"--center", "FN42", "--out", "x.svg", "--size", "900"}, 1, "--size is for PNG"},
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists("x.png"));
}

}  // namespace
