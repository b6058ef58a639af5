// Arbitrary bytes through the EDI reader and the scoring: nothing may crash or hang, every
// contact that is not refused has a call, a grid and a band, and the EDI file written from
// what was read reads back as the contacts written, with the points and count it claims, the
// same as the log's when it is all of one band and own grid, and without faults when the file
// read had none.
//   cmake --preset fuzz && cmake --build --preset fuzz --target contest_edi
//   build/fuzz/fuzz/contest_edi -jobs=1 fuzz/corpus/contest_edi
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "contest/Claims.h"
#include "contest/EdiWriter.h"
#include "contest/Log.h"
#include "contest/Rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const contest::Log log = contest::readEdi(text);
    for (const contest::Contact& contact : log.contacts) {
        if (!contact.refused.empty()) continue;
        if (contact.call.empty() || contact.band == contest::Band::Unknown ||
            (contact.grid.size() != 4 && contact.grid.size() != 6))
            std::abort();
    }
    const std::vector<contest::Log> logs = {log};
    const contest::ScoreOptions options;
    const contest::Score score = contest::score(logs, options);
    contest::checkClaims(logs, score, options);
    if (log.myGrid.empty() || contest::ediName(log.band).empty()) return 0;

    const contest::EdiOutput edi =
        contest::writeEdi(logs, log.band, {"", log.myCall, log.myGrid, ""});
    const contest::Log back = contest::readEdi(edi.text);
    const contest::Score again = contest::score({back}, options);
    std::size_t ofBand = 0;
    bool whole = true;  // every usable contact is of the file's band and own grid
    for (const contest::Contact& contact : log.contacts) {
        if (contact.band == log.band) ++ofBand;
        if (contact.refused.empty() &&
            (contact.band != log.band || (!contact.myGrid.empty() && contact.myGrid != log.myGrid)))
            whole = false;
    }
    if (static_cast<int32_t>(back.contacts.size()) != edi.records ||
        static_cast<std::size_t>(edi.records) + edi.leftOut.size() != ofBand ||
        (log.problems.empty() && !back.problems.empty()) || again.refused != 0 ||
        back.claimed.points != again.points || back.claimed.qsos != again.qsos)
        std::abort();
    // The writer gives a contact without an own grid (one read before any PWWLo) the
    // station's, so a file of the whole log scores as the log does from that grid.
    contest::ScoreOptions fromStation;
    fromStation.myGrid = log.myGrid;
    const contest::Score written = contest::score(logs, fromStation);
    if (whole && (again.points != written.points || again.qsos != written.qsos)) std::abort();
    return 0;
}
