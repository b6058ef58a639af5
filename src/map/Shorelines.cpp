#include "map/Shorelines.h"

#include <netcdf.h>

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace map {

namespace {

// Thrown inside this file only, turned into the caller's error text.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One netCDF file open for reading, closed when it goes out of scope.
class NcFile {
  public:
    explicit NcFile(const std::filesystem::path& path) : path_(path.string()) {
        if (!std::filesystem::exists(path)) throw DataError(path_ + " does not exist");
        check(nc_open(path_.c_str(), NC_NOWRITE, &id_), "cannot be opened");
    }
    ~NcFile() { nc_close(id_); }
    NcFile(const NcFile&) = delete;
    NcFile& operator=(const NcFile&) = delete;

    int scalar(const char* name) const {
        int value = 0;
        const size_t start[1] = {0};
        check(nc_get_var1_int(id_, variable(name, 1), start, &value), name);
        return value;
    }

    // The whole variable name, which must hold exactly count values.
    template <typename T>
    std::vector<T> array(const char* name, int count) const {
        if (count < 0) throw DataError(path_ + ": negative count for " + name);
        const int var = variable(name, static_cast<size_t>(count));
        std::vector<T> values(static_cast<size_t>(count));
        if (count == 0) return values;
        if constexpr (std::is_same_v<T, signed char>) {
            check(nc_get_var_schar(id_, var, values.data()), name);
        } else if constexpr (std::is_same_v<T, short>) {
            check(nc_get_var_short(id_, var, values.data()), name);
        } else {
            check(nc_get_var_int(id_, var, values.data()), name);
        }
        return values;
    }

    bool has(const char* name) const {
        int var = 0;
        return nc_inq_varid(id_, name, &var) == NC_NOERR;
    }

    const std::string& path() const { return path_; }

  private:
    // The variable's id, after checking that it is one-dimensional with length values (a
    // scalar stored as a one-element array passes for length 1).
    int variable(const char* name, size_t length) const {
        int var = 0;
        check(nc_inq_varid(id_, name, &var), name);
        int dims = 0;
        check(nc_inq_varndims(id_, var, &dims), name);
        size_t total = 1;
        if (dims > 0) {
            int dimIds[NC_MAX_VAR_DIMS];
            check(nc_inq_vardimid(id_, var, dimIds), name);
            for (int d = 0; d < dims; ++d) {
                size_t dimLength = 0;
                check(nc_inq_dimlen(id_, dimIds[d], &dimLength), name);
                total *= dimLength;
            }
        }
        if (total != length) {
            throw DataError(path_ + ": " + name + " holds " + std::to_string(total) +
                            " values, expected " + std::to_string(length));
        }
        return var;
    }

    void check(int status, const std::string& what) const {
        if (status != NC_NOERR) throw DataError(path_ + ": " + what + ": " + nc_strerror(status));
    }

    std::string path_;
    int id_ = -1;
};

}  // namespace

// Reads GshhgData's parts; a friend, so the packed layout stays private.
struct GshhgReader {
    // The bin layout, the per-bin segment lists and the points, after checking that whole bins
    // tile the globe and that every segment of every bin lies in the file.
    static void readPacked(const NcFile& file, GshhgData::Packed& packed, int& segmentCount) {
        const int minutes = file.scalar("Bin_size_in_minutes");
        packed.perRow = file.scalar("N_bins_in_360_longitude_range");
        const int binCount = file.scalar("N_bins_in_file");
        segmentCount = file.scalar("N_segments_in_file");
        const int pointCount = file.scalar("N_points_in_file");
        const bool tiles = minutes > 0 && minutes <= 60 * 180 && (360 * 60) % minutes == 0 &&
                           (180 * 60) % minutes == 0 &&
                           static_cast<long long>(packed.perRow) * minutes == 360 * 60 &&
                           static_cast<long long>(binCount) ==
                               static_cast<long long>(packed.perRow) * (180 * 60 / minutes);
        if (!tiles) throw DataError(file.path() + ": bin layout makes no sense");
        packed.size = minutes / 60.0;
        packed.firstSegment = file.array<int>("Id_of_first_segment_in_a_bin", binCount);
        packed.segments = file.array<short>("N_segments_in_a_bin", binCount);
        packed.start = file.array<int>("Id_of_first_point_in_a_segment", segmentCount);
        packed.dx = file.array<short>("Relative_longitude_from_SW_corner_of_bin", pointCount);
        packed.dy = file.array<short>("Relative_latitude_from_SW_corner_of_bin", pointCount);
        for (size_t bin = 0; bin < packed.firstSegment.size(); ++bin) {
            const long first = packed.firstSegment[bin];
            const long count = static_cast<unsigned short>(packed.segments[bin]);
            if (first < 0 || first + count > segmentCount) {
                throw DataError(file.path() + ": bin " + std::to_string(bin) +
                                " names segments outside the file");
            }
        }
    }

    static void checkPoints(const NcFile& file, const GshhgData::Packed& packed, size_t segment,
                            long count) {
        const long first = packed.start[segment];
        if (first < 0 || count < 0 || first + count > static_cast<long>(packed.dx.size())) {
            throw DataError(file.path() + ": a segment names points outside the file");
        }
    }

    static void readShores(const std::filesystem::path& path, GshhgData& data) {
        const NcFile file(path);
        int segments = 0;
        readPacked(file, data.shores_, segments);
        // Points, level, and the bin sides where the piece enters and leaves, in one integer.
        data.shoreInfo_ =
            file.array<int>("Embedded_npts_levels_exit_entry_for_a_segment", segments);
        const int bins = static_cast<int>(data.shores_.firstSegment.size());
        if (file.has("Embedded_node_levels_in_a_bin"))
            data.corners_ = file.array<short>("Embedded_node_levels_in_a_bin", bins);
        // Files with both outlines of Antarctica mark the ice front's pieces; the grounding
        // line's have a level of their own and are left out, as the lines leave them out.
        data.iceFront_ = file.has("Embedded_ANT_flag")
                             ? file.array<signed char>("Embedded_ANT_flag", segments)
                             : std::vector<signed char>(static_cast<size_t>(segments));
        for (size_t s = 0; s < data.shoreInfo_.size(); ++s) {
            const int info = data.shoreInfo_[s];
            checkPoints(file, data.shores_, s, info >> 9);
            const int level = data.iceFront_[s] != 0 ? 1 : (info >> 6) & 7;
            if (level >= 1 && level <= 4 && (((info >> 3) & 7) > 4 || (info & 7) > 4))
                throw DataError(file.path() + ": a segment leaves its bin by no side");
        }
    }

    static void readBorders(const std::filesystem::path& path, GshhgData& data) {
        const NcFile file(path);
        int segments = 0;
        readPacked(file, data.borders_, segments);
        if (data.borders_.size != data.shores_.size)
            throw DataError(file.path() + ": bin layout differs from the shorelines'");
        data.borderPoints_ = file.array<short>("N_points_for_a_segment", segments);
        data.borderLevels_ = file.array<short>("Hierarchial_level_of_a_segment", segments);
        for (size_t s = 0; s < data.borderPoints_.size(); ++s)
            checkPoints(file, data.borders_, s, static_cast<unsigned short>(data.borderPoints_[s]));
    }
};

namespace {

// The bin's south-west corner, longitude 0..360.
GeoPoint cornerOf(double size, int perRow, size_t bin) {
    const int index = static_cast<int>(bin);
    return {90.0 - (index / perRow + 1) * size, (index % perRow) * size};
}

// Runs read into a fresh value and hands it to out whole, or empties out and says why.
template <typename Data, typename Read>
bool readWhole(const std::filesystem::path& folder, Data& out, std::string& error, Read read) {
    Data data;
    try {
        read(data);
    } catch (const DataError& failure) {
        out = {};
        error = failure.what();
        return false;
    } catch (const std::bad_alloc&) {
        out = {};
        error = "not enough memory for the map data in " + folder.string();
        return false;
    }
    out = std::move(data);
    error.clear();
    return true;
}

std::filesystem::path binnedFile(const std::filesystem::path& folder, const char* kind,
                                 Resolution resolution) {
    return folder / (std::string("binned_") + kind + "_" + static_cast<char>(resolution) + ".nc");
}

}  // namespace

bool GshhgData::read(const std::filesystem::path& folder, Resolution resolution, bool borders,
                     std::string& error) {
    return readWhole(folder, *this, error, [&](GshhgData& data) {
        GshhgReader::readShores(binnedFile(folder, "GSHHS", resolution), data);
        if (borders) GshhgReader::readBorders(binnedFile(folder, "border", resolution), data);
    });
}

GeoPoint GshhgData::binCorner(size_t bin) const {
    return cornerOf(shores_.size, shores_.perRow, bin);
}

namespace {

void addLine(const std::vector<short>& dx, const std::vector<short>& dy, GeoPoint corner,
             double size, long start, long count, LineKind kind, GeoLines& out) {
    if (count < 2) return;
    const double scale = size / 65535.0;
    out.lines.push_back(
        {kind, static_cast<uint32_t>(out.points.size()), static_cast<uint32_t>(count)});
    for (long p = start; p < start + count; ++p) {
        double lon = corner.lon + static_cast<unsigned short>(dx[static_cast<size_t>(p)]) * scale;
        if (lon > 180.0) lon -= 360.0;
        const double lat =
            corner.lat + static_cast<unsigned short>(dy[static_cast<size_t>(p)]) * scale;
        out.points.push_back({lat, lon});
    }
}

// The segments of one bin, as indexes.
std::pair<size_t, size_t> segmentsOf(const std::vector<int>& firstSegment,
                                     const std::vector<short>& segments, size_t bin) {
    const auto first = static_cast<size_t>(firstSegment[bin]);
    return {first, first + static_cast<unsigned short>(segments[bin])};
}

}  // namespace

void GshhgData::addLines(size_t bin, GeoLines& out) const {
    const GeoPoint corner = binCorner(bin);
    const auto [first, end] = segmentsOf(shores_.firstSegment, shores_.segments, bin);
    for (size_t s = first; s < end; ++s) {
        const int level = (shoreInfo_[s] >> 6) & 7;
        if (level < 1 || level > 4) continue;
        addLine(shores_.dx, shores_.dy, corner, shores_.size, shores_.start[s], shoreInfo_[s] >> 9,
                static_cast<LineKind>(level), out);
    }
    if (borders_.firstSegment.empty()) return;
    const auto [from, to] = segmentsOf(borders_.firstSegment, borders_.segments, bin);
    for (size_t s = from; s < to; ++s) {
        const int level = borderLevels_[s];
        if (level < 1 || level > 3) continue;
        addLine(borders_.dx, borders_.dy, corner, borders_.size, borders_.start[s],
                static_cast<unsigned short>(borderPoints_[s]), static_cast<LineKind>(10 + level),
                out);
    }
}

void GshhgData::addAreas(size_t bin, LandAreas& out) const {
    if (!hasAreas()) return;
    Bin filled;
    filled.size = shores_.size;
    const GeoPoint corner = binCorner(bin);
    filled.west = corner.lon;
    filled.south = corner.lat;
    const auto packed = static_cast<unsigned short>(corners_[bin]);
    for (size_t k = 0; k < 4; ++k) filled.corners[k] = (packed >> (9 - 3 * k)) & 7;
    const auto [first, end] = segmentsOf(shores_.firstSegment, shores_.segments, bin);
    for (size_t s = first; s < end; ++s) {
        const int info = shoreInfo_[s];
        const int level = iceFront_[s] != 0 ? 1 : (info >> 6) & 7;
        if (level < 1 || level > 4) continue;
        BinPiece piece{static_cast<uint8_t>(level),
                       static_cast<BinSide>((info >> 3) & 7),
                       static_cast<BinSide>(info & 7),
                       {}};
        const auto from = static_cast<size_t>(shores_.start[s]);
        const auto count = static_cast<size_t>(info >> 9);
        piece.points.reserve(count);
        for (size_t i = from; i < from + count; ++i) {
            piece.points.push_back(
                {static_cast<uint16_t>(shores_.dx[i]), static_cast<uint16_t>(shores_.dy[i])});
        }
        filled.pieces.push_back(std::move(piece));
    }
    fillBin(filled, out);
}

bool readGshhgAreas(const std::filesystem::path& folder, Resolution resolution, LandAreas& out,
                    std::string& error) {
    GshhgData data;
    if (!data.read(folder, resolution, false, error)) {
        out = {};
        return false;
    }
    if (!data.hasAreas()) {
        out = {};
        error = binnedFile(folder, "GSHHS", resolution).string() +
                ": Embedded_node_levels_in_a_bin: the corner levels are missing";
        return false;
    }
    LandAreas areas;
    for (size_t bin = 0; bin < data.binCount(); ++bin) data.addAreas(bin, areas);
    out = std::move(areas);
    return true;
}

bool readGshhg(const std::filesystem::path& folder, Resolution resolution, GeoLines& out,
               std::string& error) {
    GshhgData data;
    if (!data.read(folder, resolution, true, error)) {
        out = {};
        return false;
    }
    GeoLines lines;
    for (size_t bin = 0; bin < data.binCount(); ++bin) data.addLines(bin, lines);
    out = std::move(lines);
    return true;
}

}  // namespace map
