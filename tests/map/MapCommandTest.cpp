// loxalon-cli map, called as the command line calls it, without a display.
#include "cli/Commands.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <set>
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

class MapCommandTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }
    const fs::path folder = fs::temp_directory_path() / "loxalon-map-command";
    const std::string png = (folder / "map.png").string();
};

int colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 5) {
        for (int x = 0; x < image.width(); x += 5) seen.insert(image.pixel(x, y));
    }
    return static_cast<int>(seen.size());
}

TEST_F(MapCommandTest, WritesAPngOfTheSizeAsked) {
    struct Case {
        std::vector<std::string> extra;
        QSize size;
    };
    const Case cases[] = {
        {{"--center", "FN42", "--to", "JO01"}, {800, 800}},
        {{"--center", "42.48,-71.04", "--to", "FN31pr", "--radius", "300", "--size", "640x480"},
         {640, 480}},
        {{"--center", "-33.5,151.25", "--radius", "25", "--size", "300"}, {300, 300}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.extra;
        args.insert(args.end(), {"--out", png});
        const Outcome result = run(args);
        ASSERT_EQ(result.status, 0) << result.err;
        const QImage image(QString::fromStdString(png));
        EXPECT_EQ(image.size(), c.size);
        EXPECT_GT(colours(image), 12) << "a blank map";
        EXPECT_FALSE(fs::exists(png + ".partial"));
    }
}

TEST_F(MapCommandTest, WithoutCoastlinesStillDrawsAndSaysSo) {
    const Outcome result = run({"--center", "FN42", "--to", "JO01", "--data", "/nonexistent/gshhg",
                                "--out", png, "--size", "200"});
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.err.find("coastlines are not installed"), std::string::npos);
    EXPECT_GT(colours(QImage(QString::fromStdString(png))), 5);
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
    };
    for (const Case& c : cases) {
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.message;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_FALSE(fs::exists("x.png"));
}

}  // namespace
