// The GSHHG reader on small binned files written here: one sound pair, then each with one
// fault a damaged or truncated download could have. Every fault gives a message, never a read
// outside the arrays.
#include "map/Shorelines.h"

#include "DiskTest.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Values = std::variant<int, std::vector<int>, std::vector<short>>;
// One netCDF variable: an int is written as a scalar, and a vector as a one-dimensional array of
// its element type.
struct Variable {
    std::string name;
    Values values;
};

void writeNetcdf(const fs::path& path, const std::vector<Variable>& variables) {
    int id = 0;
    // NC_CLOBBER lets the fault loops rewrite the same path on each pass.
    ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &id), NC_NOERR);
    std::vector<int> ids;
    for (const Variable& variable : variables) {
        int var = 0;
        // A scalar has no dimension; the pointer only selects this branch.
        if (const int* scalar = std::get_if<int>(&variable.values)) {
            (void)scalar;
            ASSERT_EQ(nc_def_var(id, variable.name.c_str(), NC_INT, 0, nullptr, &var), NC_NOERR);
        } else {
            // The lambda's int branch is never reached here, but std::visit needs a return for
            // every alternative.
            const size_t length = std::visit(
                [](const auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>) {
                        return size_t{1};
                    } else {
                        return v.size();
                    }
                },
                variable.values);
            int dim = 0;
            // Each array gets its own dimension named after it and sized to its vector, for
            // example 'n_N_segments_in_a_bin' of length 2.
            ASSERT_EQ(nc_def_dim(id, ("n_" + variable.name).c_str(), length, &dim), NC_NOERR);
            const nc_type type =
                std::holds_alternative<std::vector<int>>(variable.values) ? NC_INT : NC_SHORT;
            ASSERT_EQ(nc_def_var(id, variable.name.c_str(), type, 1, &dim, &var), NC_NOERR);
        }
        ids.push_back(var);
    }
    // netCDF keeps definitions and data in separate modes, so every variable is defined before any
    // value is put.
    ASSERT_EQ(nc_enddef(id), NC_NOERR);
    for (size_t i = 0; i < variables.size(); ++i) {
        const Values& values = variables[i].values;
        if (const auto* scalar = std::get_if<int>(&values)) {
            ASSERT_EQ(nc_put_var_int(id, ids[i], scalar), NC_NOERR);
        } else if (const auto* ints = std::get_if<std::vector<int>>(&values)) {
            ASSERT_EQ(nc_put_var_int(id, ids[i], ints->data()), NC_NOERR);
        } else {
            ASSERT_EQ(nc_put_var_short(id, ids[i], std::get<std::vector<short>>(values).data()),
                      NC_NOERR);
        }
    }
    ASSERT_EQ(nc_close(id), NC_NOERR);
}

// Two bins of 180 degrees; the shore file has one closed piece of land in the western bin,
// the border file one border line in the eastern bin.
struct Files {
    // Bin_size_in_minutes 10800 is 180 degrees, so two bins cover the 360 degrees of longitude and
    // one band spans all latitudes. Offsets run to 65535 across a bin: 65535 reaches the far edge,
    // while 32768 lands about 90.0014 degrees in, hence the 0.01 tolerances. The piece's count of
    // 3 is shifted by 9 in its packed field.
    std::vector<Variable> shores = {
        {"Bin_size_in_minutes", 10800},
        {"N_bins_in_360_longitude_range", 2},
        {"N_bins_in_file", 2},
        {"N_segments_in_file", 1},
        {"N_points_in_file", 3},
        {"Id_of_first_segment_in_a_bin", std::vector<int>{0, 1}},
        {"N_segments_in_a_bin", std::vector<short>{1, 0}},
        {"Embedded_npts_levels_exit_entry_for_a_segment", std::vector<int>{(3 << 9) | (1 << 6)}},
        {"Id_of_first_point_in_a_segment", std::vector<int>{0}},
        {"Relative_longitude_from_SW_corner_of_bin", std::vector<short>{0, short(32768), 0}},
        {"Relative_latitude_from_SW_corner_of_bin", std::vector<short>{0, short(65535), 0}},
    };
    // The border file gives counts and levels in separate arrays. Only the second bin names
    // segment 0, so the line lies in the eastern bin, at a latitude near 0 from offset 32768.
    std::vector<Variable> borders = {
        {"Bin_size_in_minutes", 10800},
        {"N_bins_in_360_longitude_range", 2},
        {"N_bins_in_file", 2},
        {"N_segments_in_file", 1},
        {"N_points_in_file", 2},
        {"Id_of_first_segment_in_a_bin", std::vector<int>{0, 0}},
        {"N_segments_in_a_bin", std::vector<short>{0, 1}},
        {"N_points_for_a_segment", std::vector<short>{2}},
        {"Hierarchial_level_of_a_segment", std::vector<short>{1}},
        {"Id_of_first_point_in_a_segment", std::vector<int>{0}},
        {"Relative_longitude_from_SW_corner_of_bin", std::vector<short>{0, short(65535)}},
        {"Relative_latitude_from_SW_corner_of_bin", std::vector<short>{short(32768), short(32768)}},
    };
    // Replaces the values of every variable with that name; a name absent from the file changes
    // nothing.
    void set(std::vector<Variable>& file, const std::string& name, Values values) {
        for (Variable& variable : file) {
            if (variable.name == name) variable.values = std::move(values);
        }
    }
};

// DiskTest gives each test a folder of its own, since CTest runs them side by side.
class DamagedGshhgTest : public DiskTest {
  protected:
    // Both files are written under the names read at Crude resolution, so each call reads exactly
    // what this test built.
    bool read(const Files& files, map::GeoLines& lines, std::string& error) {
        writeNetcdf(dir / "binned_GSHHS_c.nc", files.shores);
        writeNetcdf(dir / "binned_border_c.nc", files.borders);
        return map::readGshhg(dir, map::Resolution::Crude, lines, error);
    }
};

TEST_F(DamagedGshhgTest, SoundFilesGiveTheirLinesInDegrees) {
    map::GeoLines lines;
    std::string error;
    ASSERT_TRUE(read(Files{}, lines, error)) << error;
    ASSERT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines[0].kind, map::LineKind::Coast);
    EXPECT_EQ(lines.lines[0].count, 3u);
    // The coast's first point sits at the bin's south-west corner, offset 0 on both axes.
    EXPECT_EQ(lines.points[0].lat, -90);
    EXPECT_EQ(lines.points[0].lon, 0);
    EXPECT_NEAR(lines.points[1].lat, 90, 1e-9);
    EXPECT_NEAR(lines.points[1].lon, 90, 0.01);
    // The eastern bin runs from 180 to 360 east, given as -180 to 0.
    EXPECT_EQ(lines.lines[1].kind, map::LineKind::NationalBorder);
    // Points run on across lines: the coast holds indices 0 to 2, so the border's two points are 3
    // and 4. Offset 65535 ends at 360 east, which comes back as 0.
    EXPECT_NEAR(lines.points[3].lon, 180, 1e-9);
    EXPECT_NEAR(lines.points[4].lon, 0, 1e-9);
    EXPECT_NEAR(lines.points[4].lat, 0, 0.01);
}

TEST_F(DamagedGshhgTest, FaultsGiveAMessageAndNoLines) {
    struct Case {
        const char* fault;
        bool inShores;
        const char* name;
        Values values;
        const char* message;
    };
    // Each case damages one variable of a sound pair. A first point of 1 asks for three points
    // from index 1 of a three-point array. A count of -3 above bit 9 gives a negative length. Bin
    // size 7 does not divide 21600 minutes evenly.
    const Case cases[] = {
        {"a piece runs past the points", true, "Id_of_first_point_in_a_segment",
         std::vector<int>{1}, "names points outside"},
        {"a piece has a negative count", true, "Embedded_npts_levels_exit_entry_for_a_segment",
         std::vector<int>{(-3 * 512) | (1 << 6)}, "names points outside"},
        {"a bin names segments past the end", false, "N_segments_in_a_bin",
         std::vector<short>{0, 5}, "names segments outside"},
        {"bins that do not tile the globe", true, "Bin_size_in_minutes", 7, "bin layout"},
        {"fewer bins than the globe needs", false, "N_bins_in_file", 1, "bin layout"},
        {"a count larger than its array", true, "N_points_in_file", 10,
         "holds 3 values, expected 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Files files;
        // A fresh Files on each pass keeps it to one fault per case.
        files.set(c.inShores ? files.shores : files.borders, c.name, c.values);
        map::GeoLines lines;
        std::string error;
        EXPECT_FALSE(read(files, lines, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(lines.lines.empty());
    }
}

// The filled bins come from the shore file alone: its corner levels and the sides its pieces
// cross. A western bin of ocean holding one closed island; an eastern bin all land.
TEST_F(DamagedGshhgTest, AreasReadTheCornersAndTheSides) {
    Files files;
    // One corner value per bin: 0 for the western bin of ocean, and a nonzero value for the
    // eastern bin, which comes back whole as land.
    files.shores.push_back({"Embedded_node_levels_in_a_bin",
                            std::vector<short>{0, (1 << 9) | (1 << 6) | (1 << 3) | 1}});
    // The count stays 3, with new values in the low fields. Putting 6 in the lowest field, as the
    // first fault below does, is refused as a side no bin has.
    const int closedIsland = (3 << 9) | (1 << 6) | (4 << 3) | 4;
    files.set(files.shores, "Embedded_npts_levels_exit_entry_for_a_segment",
              std::vector<int>{closedIsland});
    files.set(files.shores, "Relative_latitude_from_SW_corner_of_bin",
              std::vector<short>{0, short(65535), short(65535)});
    writeNetcdf(dir / "binned_GSHHS_c.nc", files.shores);
    map::LandAreas areas;
    std::string error;
    ASSERT_TRUE(map::readGshhgAreas(dir, map::Resolution::Crude, areas, error)) << error;
    EXPECT_EQ(areas.bins, 2u);
    ASSERT_EQ(areas.rings.size(), 2u);
    EXPECT_EQ(areas.rings[0].level, 1);
    EXPECT_EQ(areas.rings[0].count, 3u);
    EXPECT_NEAR(areas.points[1].lon, 90, 0.01);
    EXPECT_NEAR(areas.points[1].lat, 90, 1e-9);
    // The eastern bin whole, by its corners.
    EXPECT_EQ(areas.rings[1].count, 4u);
    // Unlike the lines, the area keeps the eastern bin's longitudes as 180 to 360 instead of
    // wrapping 360 to 0.
    EXPECT_EQ(areas.points[3].lon, 180);
    EXPECT_EQ(areas.points[4].lon, 360);

    const struct {
        const char* fault;
        const char* name;
        Values values;
        const char* message;
    } faults[] = {
        {"a piece leaves by a side no bin has", "Embedded_npts_levels_exit_entry_for_a_segment",
         std::vector<int>{(3 << 9) | (1 << 6) | (4 << 3) | 6}, "by no side"},
        {"a piece runs past the points", "Id_of_first_point_in_a_segment", std::vector<int>{1},
         "names points outside"},
        {"corner levels for too few bins", "Embedded_node_levels_in_a_bin", std::vector<short>{0},
         "holds 1 values, expected 2"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.fault);
        // Each fault starts from the sound files above, so only one variable is damaged at a time.
        Files damaged = files;
        damaged.set(damaged.shores, f.name, f.values);
        writeNetcdf(dir / "binned_GSHHS_c.nc", damaged.shores);
        // areas still holds the two rings read above, so the empty rings afterwards show that a
        // failed read clears it.
        EXPECT_FALSE(map::readGshhgAreas(dir, map::Resolution::Crude, areas, error));
        EXPECT_NE(error.find(f.message), std::string::npos) << error;
        EXPECT_TRUE(areas.rings.empty());
    }
}

}  // namespace
