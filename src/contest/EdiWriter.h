// The EDI (REG1TEST) file IARU Region 1 contests take: one band of a station's logs, the
// header's station fields from the caller, the claimed figures and each record's points,
// new-square and repeat flags computed by iaru-km. Reading the file back gives the same
// contacts and totals.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "contest/Log.h"
#include "contest/Rules.h"

namespace contest {

struct EdiStation {
    std::string contestName;  // TName
    std::string myCall;       // PCall, upper case
    std::string myGrid;   // PWWLo, contestGrid form; contacts from another own grid are left out
    std::string section;  // PSect ("SINGLE", "MULTI"), may be ""
};

struct EdiOutput {
    std::string text;  // the whole file, lines ended by CR LF as the Region 1 robots expect
    // Contacts of the band not written, with the reason: refused ones, those without a date
    // or a time, and a rover's contacts from another own grid than the header's.
    std::vector<exchange::Problem> leftOut;
    std::vector<std::size_t> leftOutLogs;  // the log of each entry of leftOut
    int32_t records = 0;
};

// EDI's mode code for a logged mode: "1" SSB (also PH, USB, LSB), "2" CW, "5" AM, "6" FM,
// "7" RTTY (RY), "8" SSTV, "9" ATV, an EDI code digit as it is, "0" for anything else.
std::string ediMode(std::string_view mode);

// The file for band. Empty text when the band has no EDI name (light).
EdiOutput writeEdi(const std::vector<Log>& logs, Band band, const EdiStation& station,
                   const std::map<Band, int32_t>& bandFactors = {});

// The file written through SafeSave; false when it could not be saved (the old file stays).
bool saveEdi(const std::filesystem::path& file, const EdiOutput& output);

}  // namespace contest
