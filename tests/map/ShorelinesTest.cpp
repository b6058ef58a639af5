#include "geo/Convertions.h"
#include "map/Shorelines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using map::LineKind;

std::array<size_t, 14> linesByKind(const map::GeoLines& data) {
    std::array<size_t, 14> counts{};
    for (const map::GeoLine& line : data.lines) ++counts[static_cast<size_t>(line.kind)];
    return counts;
}

// The installed crude level, as gmt-gshhg-low 2.3.7 ships it.
TEST(Shorelines, ReadsTheInstalledCrudeLevel) {
    map::GeoLines data;
    std::string error = "stale";
    ASSERT_TRUE(map::readGshhg(map::kGshhgFolder, map::Resolution::Crude, data, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(data.lines.size(), 3584u);
    EXPECT_EQ(data.points.size(), 18581u);
    const auto counts = linesByKind(data);
    EXPECT_EQ(counts[static_cast<size_t>(LineKind::Coast)], 1084u);
    EXPECT_EQ(counts[static_cast<size_t>(LineKind::Lake)], 1078u);
    EXPECT_EQ(counts[static_cast<size_t>(LineKind::NationalBorder)], 574u);
    EXPECT_EQ(counts[static_cast<size_t>(LineKind::StateBorder)], 753u);

    size_t expectedFirst = 0;
    for (const map::GeoLine& line : data.lines) {
        ASSERT_EQ(line.first, expectedFirst);
        ASSERT_GE(line.count, 2u);
        expectedFirst += line.count;
    }
    for (const map::GeoPoint& point : data.points) {
        ASSERT_TRUE(point.lat >= -90 && point.lat <= 90 && point.lon >= -180 && point.lon <= 180)
            << point.lat << "," << point.lon;
    }
}

// Each level puts the coast of Cape Cod at its elbow (Chatham, 41.67 N 69.94 W) within a few
// kilometres: the bins' corners and scale are read right.
TEST(Shorelines, CapeCodIsWhereItBelongs) {
    for (const auto resolution :
         {map::Resolution::Crude, map::Resolution::Low, map::Resolution::Intermediate}) {
        map::GeoLines data;
        std::string error;
        ASSERT_TRUE(map::readGshhg(map::kGshhgFolder, resolution, data, error)) << error;
        double nearest = 1e9;
        for (const map::GeoLine& line : data.lines) {
            if (line.kind != LineKind::Coast) continue;
            for (uint32_t i = line.first; i < line.first + line.count; ++i) {
                const map::GeoPoint p = data.points[i];
                nearest = std::min(nearest, Convertions::Distance(41.67, -69.94, p.lat, p.lon));
            }
        }
        EXPECT_LT(nearest, 4.0) << static_cast<char>(resolution);
    }
}

TEST(Shorelines, MissingOrDamagedFilesGiveAMessage) {
    map::GeoLines data;
    data.lines.push_back({LineKind::Coast, 0, 2});
    std::string error;
    EXPECT_FALSE(map::readGshhg("/nonexistent/gshhg", map::Resolution::Crude, data, error));
    EXPECT_NE(error.find("/nonexistent/gshhg/binned_GSHHS_c.nc does not exist"), std::string::npos)
        << error;
    EXPECT_TRUE(data.lines.empty());

    // A file cut short after its header.
    const fs::path folder = fs::temp_directory_path() / "loxalon-map-damaged";
    fs::create_directories(folder);
    std::ifstream whole(fs::path(map::kGshhgFolder) / "binned_GSHHS_c.nc", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::ofstream(folder / "binned_GSHHS_c.nc", std::ios::binary) << bytes.substr(0, 4000);
    EXPECT_FALSE(map::readGshhg(folder, map::Resolution::Crude, data, error));
    EXPECT_NE(error.find("binned_GSHHS_c.nc"), std::string::npos) << error;
    EXPECT_TRUE(data.points.empty());
    fs::remove_all(folder);
}

}  // namespace
