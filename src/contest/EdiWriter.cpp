#include "contest/EdiWriter.h"

#include <algorithm>
#include <cmath>

#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/SafeSave.h"

namespace contest {

namespace {

constexpr const char* kEol = "\r\n";

// EDI's fields hold no ";" and no line break.
std::string field(std::string_view text) {
    std::string out(text);
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == ';' || c == '\r' || c == '\n'; }, ' ');
    return out;
}

}  // namespace

std::string ediMode(std::string_view mode) {
    const std::string upper = number_text::Uppercase(mode);
    if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9') return upper;
    struct Code {
        std::string_view mode;
        const char* code;
    };
    static constexpr Code kCodes[] = {{"SSB", "1"}, {"PH", "1"},   {"USB", "1"}, {"LSB", "1"},
                                      {"CW", "2"},  {"AM", "5"},   {"FM", "6"},  {"RTTY", "7"},
                                      {"RY", "7"},  {"SSTV", "8"}, {"ATV", "9"}};
    for (const Code& code : kCodes) {
        if (code.mode == upper) return code.code;
    }
    return "0";
}

EdiOutput writeEdi(const std::vector<Log>& logs, Band band, const EdiStation& station,
                   const std::map<Band, int32_t>& bandFactors) {
    EdiOutput output;
    if (ediName(band).empty()) return output;
    // Only this band, every contact from the header's own grid: the score of exactly what the
    // file will hold.
    std::vector<Log> chosen(logs.size());
    for (std::size_t li = 0; li < logs.size(); ++li) {
        chosen[li].rover = logs[li].rover;
        for (const Contact& contact : logs[li].contacts) {
            if (contact.band != band) continue;
            const std::string_view own =
                contact.myGrid.empty() ? std::string_view(station.myGrid) : contact.myGrid.view();
            if (!contact.refused.empty()) {
                output.leftOut.push_back({contact.line, contact.refused, {}});
                output.leftOutLogs.push_back(li);
            } else if (contact.date.empty() || contact.time.empty()) {
                // A record without its date or time is one no reader takes back.
                output.leftOut.push_back(
                    {contact.line, contact.date.empty() ? "no date" : "no time", {}});
                output.leftOutLogs.push_back(li);
            } else if (own != station.myGrid) {
                output.leftOut.push_back(
                    {contact.line,
                     "made from " + std::string(own) + ", not " + station.myGrid,
                     {}});
                output.leftOutLogs.push_back(li);
            } else {
                chosen[li].contacts.push_back(contact);
            }
        }
    }
    ScoreOptions options;
    options.myGrid = station.myGrid;
    options.bandFactors = bandFactors;
    const Score score = contest::score(chosen, options);

    std::string first, last;
    for (const Log& log : chosen) {
        for (const Contact& contact : log.contacts) {
            if (first.empty() || contact.date < first) first = contact.date.str();
            if (contact.date > last) last = contact.date.str();
        }
    }
    const BandScore* totals = score.bands.empty() ? nullptr : &score.bands.front();
    std::string& out = output.text;
    const auto line = [&out](std::string_view key, std::string_view value) {
        out.append(key).append("=").append(value).append(kEol);
    };
    out.append("[REG1TEST;1]").append(kEol);
    line("TName", field(station.contestName));
    line("TDate", first + ";" + last);
    line("PCall", field(station.myCall));
    line("PWWLo", station.myGrid);
    line("PExch", "");
    line("PSect", field(station.section));
    line("PBand", ediName(band));
    const int32_t qsos = totals ? totals->qsos : 0;
    const int64_t points = totals ? totals->points : 0;
    line("CQSOs", std::to_string(qsos) + ";1");
    line("CQSOP", std::to_string(points));
    line("CWWLs", std::to_string(totals ? totals->squares : 0) + ";0;1");
    line("CWWLB", "0");
    line("CExcs", "0;0;1");
    line("CExcB", "0");
    line("CDXCs", "0;0;1");
    line("CDXCB", "0");
    line("CToSc", std::to_string(score.score));
    line("CODXC", totals && totals->odx
                      ? totals->odx->call + ";" + totals->odx->grid + ";" +
                            std::to_string(Convertions::commencedKm(totals->odx->km))
                      : ";;");
    out.append("[Remarks]").append(kEol);
    output.records = static_cast<int32_t>(score.contacts.size());
    out.append("[QSORecords;" + std::to_string(output.records) + "]").append(kEol);
    for (const ScoredContact& scored : score.contacts) {
        const Contact& c = chosen[scored.log].contacts[scored.contact];
        const std::string_view date = c.date.size() == 8 ? c.date.view().substr(2) : "";
        out.append(date).append(";").append(c.time).append(";").append(c.call).append(";");
        out.append(ediMode(c.mode)).append(";");
        for (const std::string_view text : {c.sentRst.view(), c.sentNr.view(), c.rcvdRst.view(),
                                            c.rcvdNr.view(), std::string_view(c.rcvdExch)})
            out.append(field(text)).append(";");
        out.append(c.grid).append(";").append(std::to_string(scored.points)).append(";;");
        out.append(scored.newSquare ? "N" : "").append(";;");
        out.append(scored.status == Status::Dupe ? "D" : "").append(kEol);
    }
    out.append("[END;Loxalon]").append(kEol);
    return output;
}

bool saveEdi(const std::filesystem::path& file, const EdiOutput& output) {
    return !output.text.empty() && safe_save::writeFile(file, output.text);
}

}  // namespace contest
