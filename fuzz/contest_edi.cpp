// Arbitrary bytes through the EDI reader and the scoring: nothing may crash or hang, every
// contact that is not refused has a call, a grid and a band, and the EDI file written from
// what was read reads back as the same contacts with the same points, and without faults when
// the file read had none.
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
    if (static_cast<int32_t>(back.contacts.size()) != edi.records ||
        (log.problems.empty() && !back.problems.empty()) || again.refused != 0 ||
        again.points != score.points || again.qsos != score.qsos)
        std::abort();
    return 0;
}
