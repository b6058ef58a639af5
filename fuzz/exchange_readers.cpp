// Arbitrary bytes through every log reader: nothing may crash or hang, every station has a
// call and a grid of 4 or 6 characters (a row of a stored list: a call, and no grid or any
// grid), no text holds a control character, and what the writers make of the stations whose
// key is a call (a CSV without a Call column keys its rows by a free name) reads back as the
// same rows.
//   cmake --preset fuzz && cmake --build --preset fuzz --target exchange_readers
//   build/fuzz/fuzz/exchange_readers -jobs=1 fuzz/corpus/exchange_readers
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/Grid.h"
#include "exchange/Merge.h"
#include "exchange/Readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& result : {exchange::readAdif(text), exchange::readAdx(text),
                               exchange::readCabrillo(text), exchange::readCsv(text)}) {
        std::vector<exchange::Row> rows;
        exchange::merge(rows, result.stations, exchange::Existing::Add,
                        exchange::ListKind::Stations);
        for (const exchange::Station& station : result.stations) {
            const bool gridOk = station.listRow
                                    ? station.grid.empty() || exchange::isGrid(station.grid)
                                    : station.grid.size() == 4 || station.grid.size() == 6;
            if (station.call.empty() || !gridOk) std::abort();
            for (const std::string* text :
                 {&station.call, &station.grid, &station.lon, &station.lat, &station.notes})
                for (const char c : *text)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
        std::erase_if(rows, [](const exchange::Row& row) {
            return row[0].find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-") !=
                   std::string::npos;
        });
        for (const std::string& written :
             {exchange::writeAdif(rows), exchange::writeCsv(rows, exchange::ListKind::Stations)}) {
            std::vector<exchange::Row> again;
            exchange::merge(again, exchange::read(written).stations, exchange::Existing::Add,
                            exchange::ListKind::Stations);
            if (again != rows) std::abort();
        }
    }
    return 0;
}
