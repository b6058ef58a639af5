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

// The layout both kinds of file share: bins of bin_size minutes numbered row by row from
// the north-west, segments listed bin by bin, points as unsigned 16-bit offsets from the bin's
// south-west corner in units of 1/65535 of the bin.
struct Bins {
    double size = 0;  // degrees
    int perRow = 0;
    std::vector<int> firstSegment;
    std::vector<short> segments;
    std::vector<short> dx;
    std::vector<short> dy;
    int segmentCount = 0;
};

Bins readBins(const NcFile& file) {
    Bins bins;
    const int minutes = file.scalar("Bin_size_in_minutes");
    bins.perRow = file.scalar("N_bins_in_360_longitude_range");
    const int binCount = file.scalar("N_bins_in_file");
    bins.segmentCount = file.scalar("N_segments_in_file");
    const int pointCount = file.scalar("N_points_in_file");
    // Whole bins must tile the globe, and the file must hold exactly those bins.
    const bool tiles = minutes > 0 && minutes <= 60 * 180 && (360 * 60) % minutes == 0 &&
                       (180 * 60) % minutes == 0 &&
                       static_cast<long long>(bins.perRow) * minutes == 360 * 60 &&
                       static_cast<long long>(binCount) ==
                           static_cast<long long>(bins.perRow) * (180 * 60 / minutes);
    if (!tiles) throw DataError(file.path() + ": bin layout makes no sense");
    bins.size = minutes / 60.0;
    bins.firstSegment = file.array<int>("Id_of_first_segment_in_a_bin", binCount);
    bins.segments = file.array<short>("N_segments_in_a_bin", binCount);
    bins.dx = file.array<short>("Relative_longitude_from_SW_corner_of_bin", pointCount);
    bins.dy = file.array<short>("Relative_latitude_from_SW_corner_of_bin", pointCount);
    return bins;
}

// Calls piece(bin, segment) for every segment of every bin, after checking the segment
// numbers fit the file.
template <typename Piece>
void forEachSegment(const NcFile& file, const Bins& bins, Piece piece) {
    for (size_t bin = 0; bin < bins.firstSegment.size(); ++bin) {
        const long first = bins.firstSegment[bin];
        const long count = static_cast<unsigned short>(bins.segments[bin]);
        if (first < 0 || first + count > bins.segmentCount) {
            throw DataError(file.path() + ": bin " + std::to_string(bin) +
                            " names segments outside the file");
        }
        for (long segment = first; segment < first + count; ++segment) {
            piece(static_cast<int>(bin), static_cast<size_t>(segment));
        }
    }
}

void addLine(const NcFile& file, const Bins& bins, int bin, long start, long count, LineKind kind,
             GeoLines& out) {
    if (start < 0 || count < 0 || start + count > static_cast<long>(bins.dx.size())) {
        throw DataError(file.path() + ": a segment names points outside the file");
    }
    if (count < 2) return;
    const double west = (bin % bins.perRow) * bins.size;
    const double south = 90.0 - (bin / bins.perRow + 1) * bins.size;
    const double scale = bins.size / 65535.0;
    out.lines.push_back(
        {kind, static_cast<uint32_t>(out.points.size()), static_cast<uint32_t>(count)});
    for (long p = start; p < start + count; ++p) {
        double lon = west + static_cast<unsigned short>(bins.dx[p]) * scale;
        if (lon > 180.0) lon -= 360.0;
        const double lat = south + static_cast<unsigned short>(bins.dy[p]) * scale;
        out.points.push_back({lat, lon});
    }
}

void readShores(const std::filesystem::path& path, GeoLines& out) {
    const NcFile file(path);
    const Bins bins = readBins(file);
    // Points, level, and the bin sides where the piece enters and leaves, in one integer.
    const auto info =
        file.array<int>("Embedded_npts_levels_exit_entry_for_a_segment", bins.segmentCount);
    const auto start = file.array<int>("Id_of_first_point_in_a_segment", bins.segmentCount);
    forEachSegment(file, bins, [&](int bin, size_t segment) {
        const int level = (info[segment] >> 6) & 7;
        if (level < 1 || level > 4) return;
        addLine(file, bins, bin, start[segment], info[segment] >> 9, static_cast<LineKind>(level),
                out);
    });
}

void readAreas(const std::filesystem::path& path, LandAreas& out) {
    const NcFile file(path);
    const Bins bins = readBins(file);
    const auto corners =
        file.array<short>("Embedded_node_levels_in_a_bin", static_cast<int>(bins.segments.size()));
    const auto info =
        file.array<int>("Embedded_npts_levels_exit_entry_for_a_segment", bins.segmentCount);
    const auto start = file.array<int>("Id_of_first_point_in_a_segment", bins.segmentCount);
    // Files with both outlines of Antarctica mark the ice front's pieces; the grounding line's
    // have a level of their own and are left out, as the lines leave them out.
    const auto iceFront = file.has("Embedded_ANT_flag")
                              ? file.array<signed char>("Embedded_ANT_flag", bins.segmentCount)
                              : std::vector<signed char>(static_cast<size_t>(bins.segmentCount));
    // Every bin is filled, those no piece crosses by their corners alone.
    Bin bin;
    bin.size = bins.size;
    for (size_t index = 0; index < bins.firstSegment.size(); ++index) {
        const long first = bins.firstSegment[index];
        const long count = static_cast<unsigned short>(bins.segments[index]);
        if (first < 0 || first + count > bins.segmentCount) {
            throw DataError(file.path() + ": bin " + std::to_string(index) +
                            " names segments outside the file");
        }
        const int row = static_cast<int>(index) / bins.perRow;
        bin.west = (static_cast<int>(index) % bins.perRow) * bins.size;
        bin.south = 90.0 - (row + 1) * bins.size;
        const auto packed = static_cast<unsigned short>(corners[index]);
        for (size_t k = 0; k < 4; ++k) bin.corners[k] = (packed >> (9 - 3 * k)) & 7;
        bin.pieces.clear();
        for (long segment = first; segment < first + count; ++segment) {
            const auto s = static_cast<size_t>(segment);
            int level = (info[s] >> 6) & 7;
            if (iceFront[s] != 0) level = 1;
            if (level < 1 || level > 4) continue;
            const long p = start[s], n = info[s] >> 9;
            if (p < 0 || n < 0 || p + n > static_cast<long>(bins.dx.size())) {
                throw DataError(file.path() + ": a segment names points outside the file");
            }
            const int entry = (info[s] >> 3) & 7, exit = info[s] & 7;
            if (entry > 4 || exit > 4) {
                throw DataError(file.path() + ": a segment leaves its bin by no side");
            }
            BinPiece piece{static_cast<uint8_t>(level),
                           static_cast<BinSide>(entry),
                           static_cast<BinSide>(exit),
                           {}};
            piece.points.reserve(static_cast<size_t>(n));
            for (long i = p; i < p + n; ++i) {
                piece.points.push_back({static_cast<uint16_t>(bins.dx[static_cast<size_t>(i)]),
                                        static_cast<uint16_t>(bins.dy[static_cast<size_t>(i)])});
            }
            bin.pieces.push_back(std::move(piece));
        }
        fillBin(bin, out);
    }
}

void readBorders(const std::filesystem::path& path, GeoLines& out) {
    const NcFile file(path);
    const Bins bins = readBins(file);
    const auto points = file.array<short>("N_points_for_a_segment", bins.segmentCount);
    const auto levels = file.array<short>("Hierarchial_level_of_a_segment", bins.segmentCount);
    const auto start = file.array<int>("Id_of_first_point_in_a_segment", bins.segmentCount);
    forEachSegment(file, bins, [&](int bin, size_t segment) {
        const int level = levels[segment];
        if (level < 1 || level > 3) return;
        addLine(file, bins, bin, start[segment], static_cast<unsigned short>(points[segment]),
                static_cast<LineKind>(10 + level), out);
    });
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

bool readGshhgAreas(const std::filesystem::path& folder, Resolution resolution, LandAreas& out,
                    std::string& error) {
    return readWhole(folder, out, error, [&](LandAreas& areas) {
        readAreas(binnedFile(folder, "GSHHS", resolution), areas);
    });
}

bool readGshhg(const std::filesystem::path& folder, Resolution resolution, GeoLines& out,
               std::string& error) {
    return readWhole(folder, out, error, [&](GeoLines& lines) {
        readShores(binnedFile(folder, "GSHHS", resolution), lines);
        readBorders(binnedFile(folder, "border", resolution), lines);
    });
}

}  // namespace map
