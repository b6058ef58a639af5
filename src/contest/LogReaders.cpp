#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>

#include "contest/Log.h"
#include "exchange/AdifScan.h"
#include "exchange/Grid.h"
#include "exchange/Record.h"
#include "geo/NumberText.h"

namespace contest {

namespace {

using exchange::detail::cleanText;
using exchange::detail::trim;
using number_text::equalsIgnoringCase;
using number_text::Uppercase;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
    text = trim(text);
    Number value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The value of a text of digits only.
int digitsValue(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "YYYYMMDD" of a real calendar day, or nothing.
std::optional<std::string> checkedDate(std::string_view yyyymmdd) {
    if (yyyymmdd.size() != 8 || !allDigits(yyyymmdd)) return std::nullopt;
    const int year = digitsValue(yyyymmdd.substr(0, 4));
    const int month = digitsValue(yyyymmdd.substr(4, 2));
    const int day = digitsValue(yyyymmdd.substr(6, 2));
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    return std::string(yyyymmdd);
}

bool isTime(std::string_view hhmm) {
    return hhmm.size() == 4 && allDigits(hhmm) && digitsValue(hhmm.substr(0, 2)) < 24 &&
           digitsValue(hhmm.substr(2, 2)) < 60;
}

// Calls line(number, text) for each line, its end of line ("\n", "\r\n" or "\r") removed.
template <typename Visit>
void forEachLine(std::string_view text, Visit&& line) {
    std::size_t pos = exchange::detail::byteOrderMark(text);
    int32_t number = 1;
    while (pos < text.size()) {
        // A plain scan: find_first_of tries each byte against the set of two one by one.
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        line(number, text.substr(pos, end - pos));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        pos = end + 1;
        ++number;
    }
}

// Sets the contact's call, or its refusal.
void takeCall(Contact& contact, std::string_view text) {
    text = trim(text);
    if (text.empty()) {
        contact.refused = "no call";
    } else if (!exchange::detail::isCall(text) || allDigits(text)) {
        contact.refused = "bad call " + cleanText(text);
    } else {
        contact.call = Uppercase(text);
    }
}

// Sets the contact's worked grid, or its refusal.
void takeGrid(Contact& contact, std::string_view text) {
    text = trim(text);
    if (const auto grid = contestGrid(text)) {
        contact.grid.assign(*grid);
    } else if (contact.refused.empty()) {
        contact.refused = text.empty() ? "no locator" : "bad locator " + cleanText(text);
    }
}

// Keeps a text as logged in its short field of the contact; one too long for it is cut, and
// the cut noted with the record's line.
template <std::size_t N>
void keep(Log& log, int32_t line, ShortText<N>& field, std::string_view text,
          std::string_view what) {
    if (!field.assign(text))
        log.problems.push_back({line,
                                std::string(what) + " " + cleanText(text) + " cut to " +
                                    std::to_string(N) + " characters",
                                {}});
}

// reason() is only called for a contact that fails, so a usable one costs no text.
template <typename Reason>
void refuseUnless(Contact& contact, bool ok, Reason&& reason) {
    if (!ok && contact.refused.empty()) contact.refused = reason();
}

// A signal report of two or three digits as RS(T) has them.
bool isReport(std::string_view text) {
    return (text.size() == 2 || text.size() == 3) && allDigits(text) && text[0] >= '1' &&
           text[0] <= '5' && text[1] >= '1' && (text.size() == 2 || text[2] >= '1');
}

void fillClaimNumber(std::string_view value, std::optional<int32_t>& claim) {
    // "70;1" and "22,1": the count, then what the logger counted per item.
    claim = parseWhole<int32_t>(value.substr(0, value.find_first_of(";,")));
}

// Whether the log holds as many records and faults as a log may; the readers then take no
// more, and finishLog says why.
bool full(const Log& log) { return log.contacts.size() + log.problems.size() >= kMaxLogEntries; }

void finishLog(Log& log) {
    if (full(log)) {
        log.error = "more than " + std::to_string(kMaxLogEntries) +
                    " records and faults; not read (no contest log comes near)";
        log.contacts.clear();
        log.problems.clear();
        return;
    }
    if (log.myCall.empty() && !log.contacts.empty()) log.myCall = log.contacts.front().myCall;
    if (log.myGrid.empty()) {
        for (const Contact& contact : log.contacts) {
            if (!contact.myGrid.empty()) {
                log.myGrid = contact.myGrid.str();
                break;
            }
        }
    }
    if (log.myCall.size() > 2 && log.myCall.ends_with("/R")) log.rover = true;
}

// EDI's record fields, in order.
enum EdiField {
    kDate,
    kTime,
    kCall,
    kMode,
    kSentRst,
    kSentNr,
    kRcvdRst,
    kRcvdNr,
    kRcvdExch,
    kRcvdWwl,
    kQsoPoints,
    kNewExch,
    kNewWwl,
    kNewDxcc,
    kDupe,
    kEdiFields
};

struct EdiHeader {
    std::string firstDate, lastDate;  // TDate, when it reads
};

// A record's YYMMDD date in full. The century is the contest's: TDate has it (a log from
// before 2000 is no rarity), the last day's where a contest spans the turn of a century;
// 20 without TDate.
std::optional<std::string> ediDate(std::string_view yymmdd, const EdiHeader& header) {
    if (yymmdd.size() != 6) return std::nullopt;
    const auto inCentury = [&](std::string_view ofDate) {
        std::array<char, 8> full{};
        ofDate.copy(full.data(), 2);
        yymmdd.copy(full.data() + 2, 6);
        return checkedDate({full.data(), full.size()});
    };
    if (header.firstDate.empty()) return inCentury("20");
    const auto first = inCentury(header.firstDate);
    if (first && *first >= header.firstDate) return first;
    const auto last = inCentury(header.lastDate);
    return last && *last <= header.lastDate ? last : first;
}

void readEdiHeaderLine(std::string_view line, int32_t number, Log& log, EdiHeader& header) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    const auto is = [&](std::string_view name) {
        return key.size() == name.size() && equalsIgnoringCase(key, name);
    };
    if (is("PCall")) {
        log.myCall = Uppercase(value);
    } else if (is("PWWLo")) {
        log.myGridAsWritten = cleanText(value);
        if (const auto grid = contestGrid(value)) {
            log.myGrid = *grid;
        } else {
            log.problems.push_back(
                {number, "bad own locator \"" + cleanText(value) + "\" (PWWLo)", {}});
        }
    } else if (is("PBand")) {
        log.band = bandOfEdi(value);
        if (log.band == Band::Unknown)
            log.problems.push_back(
                {number, "unknown band \"" + cleanText(value) + "\" (PBand)", {}});
    } else if (is("TName")) {
        log.contestName = cleanText(value);
    } else if (is("TDate")) {
        const std::size_t semicolon = value.find(';');
        const auto first = checkedDate(trim(value.substr(0, semicolon)));
        const auto last = semicolon == std::string_view::npos
                              ? first
                              : checkedDate(trim(value.substr(semicolon + 1)));
        if (first && last) {
            header.firstDate = *first;
            header.lastDate = *last;
        }
    } else if (is("CQSOs")) {
        fillClaimNumber(value, log.claimed.qsos);
    } else if (is("CWWLs")) {
        fillClaimNumber(value, log.claimed.squares);
    } else if (is("CQSOP")) {
        log.claimed.points = parseWhole<int64_t>(value);
    } else if (is("CToSc")) {
        log.claimed.score = parseWhole<int64_t>(value);
    } else if (is("CODXC")) {
        const std::size_t first = value.find(';');
        const std::size_t second =
            first == std::string_view::npos ? first : value.find(';', first + 1);
        if (second == std::string_view::npos) return;
        const auto km = parseWhole<int32_t>(value.substr(second + 1));
        if (!km) return;
        log.claimed.odx = Odx{Uppercase(trim(value.substr(0, first))),
                              Uppercase(trim(value.substr(first + 1, second - first - 1))),
                              static_cast<double>(*km)};
    }
}

// fields: the caller's buffer, reused from record to record.
void readEdiRecord(std::string_view line, int32_t number, Log& log, const EdiHeader& header,
                   std::vector<std::string_view>& fields) {
    // One pass over the line: a search per field costs more than the field's few bytes.
    fields.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] != ';') continue;
        fields.push_back(trim(line.substr(start, i - start)));
        start = i + 1;
    }
    Contact& contact = log.contacts.emplace_back();
    contact.line = number;
    contact.band = log.band;
    contact.myGrid.assign(log.myGrid);
    if (fields.size() <= kQsoPoints) {
        contact.refused = "record of " + std::to_string(fields.size()) + " fields, not 15";
        return;
    }
    fields.resize(kEdiFields);
    const std::string_view date = fields[kDate], time = fields[kTime], mode = fields[kMode];
    const auto fullDate = ediDate(date, header);
    if (fullDate) contact.date.assign(*fullDate);
    if (isTime(time)) contact.time.assign(time);
    keep(log, number, contact.mode, mode, "mode");
    keep(log, number, contact.sentRst, fields[kSentRst], "sent report");
    keep(log, number, contact.sentNr, fields[kSentNr], "sent number");
    keep(log, number, contact.rcvdRst, fields[kRcvdRst], "received report");
    keep(log, number, contact.rcvdNr, fields[kRcvdNr], "received number");
    contact.rcvdExch = fields[kRcvdExch];
    contact.claimedPoints = parseWhole<int32_t>(fields[kQsoPoints]);
    contact.claimedDupe = equalsIgnoringCase(fields[kDupe], "D");
    refuseUnless(contact, fullDate.has_value(), [&] { return "bad date " + cleanText(date); });
    refuseUnless(contact, isTime(time), [&] { return "bad time " + cleanText(time); });
    refuseUnless(contact,
                 !fullDate || header.firstDate.empty() ||
                     (*fullDate >= header.firstDate && *fullDate <= header.lastDate),
                 [&] {
                     return "date " + *fullDate + " outside the contest (" + header.firstDate +
                            " to " + header.lastDate + ")";
                 });
    if (contact.refused.empty()) takeCall(contact, fields[kCall]);
    takeGrid(contact, fields[kRcvdWwl]);
    refuseUnless(contact, log.band != Band::Unknown, [&] { return "no band (PBand)"; });
    // What the rules do not score on is reported, and the contact still counts.
    const auto check = [&](bool ok, std::string_view what, std::string_view text) {
        if (!ok) log.problems.push_back({number, std::string(what) + " " + cleanText(text), {}});
    };
    check(mode.size() == 1 && allDigits(mode), "bad mode", mode);
    // SSB reports have two digits (RS), CW ones three (RST).
    const std::size_t digits = mode == "1" ? 2 : mode == "2" ? 3 : 0;
    const auto report = [&](std::string_view text) {
        return text.empty() || (isReport(text) && (digits == 0 || text.size() == digits));
    };
    check(report(fields[kSentRst]), "bad sent report", fields[kSentRst]);
    check(report(fields[kRcvdRst]), "bad received report", fields[kRcvdRst]);
    check(fields[kSentNr].empty() || allDigits(fields[kSentNr]), "bad sent number",
          fields[kSentNr]);
    check(fields[kRcvdNr].empty() || allDigits(fields[kRcvdNr]), "bad received number",
          fields[kRcvdNr]);
    check(fields[kQsoPoints].empty() || contact.claimedPoints.has_value(), "bad QSOPoints",
          fields[kQsoPoints]);
}

// Cabrillo QSO lines of VHF contests, by their layout: "QSO: freq mode date time mycall
// [sent report] [sent number] [mygrid] call [rcvd report] [rcvd number] grid [transmitter]".
// Reports and serial numbers are all digits, which no call is; the own grid is the grid
// followed by the call, so a line without one still finds the call after the sent numbers.
void readCabrilloQso(std::string_view value, int32_t number, Log& log) {
    std::vector<std::string_view> tokens;
    for (std::size_t pos = value.find_first_not_of(" \t"); pos != std::string_view::npos;) {
        const std::size_t end = std::min(value.find_first_of(" \t", pos), value.size());
        tokens.push_back(value.substr(pos, end - pos));
        pos = value.find_first_not_of(" \t", end);
    }

    Contact& contact = log.contacts.emplace_back();
    contact.line = number;
    if (tokens.size() < 7) {
        contact.refused = "QSO line of " + std::to_string(tokens.size()) + " fields";
        return;
    }
    contact.band = bandOfCabrillo(tokens[0]);
    keep(log, number, contact.mode, Uppercase(tokens[1]), "mode");
    std::string date(tokens[2]);
    std::erase(date, '-');
    if (const auto checked = checkedDate(date)) contact.date.assign(*checked);
    if (isTime(tokens[3])) contact.time.assign(tokens[3]);
    contact.myCall = Uppercase(tokens[4]);
    refuseUnless(contact, contact.band != Band::Unknown, [&] {
        // A frequency in kHz names a band below 50 MHz; anything else is no band token at all.
        if (tokens[0].size() >= 4 && allDigits(tokens[0]))
            return "no band of 50 MHz and up: " + cleanText(tokens[0]);
        return "unknown band " + cleanText(tokens[0]) +
               " (expected 50, 70, 144, 222, 432, 902, 1.2G up to 241G, LIGHT, or a frequency "
               "in kHz such as 144300)";
    });
    refuseUnless(contact, !contact.date.empty(),
                 [&] { return "bad date " + cleanText(tokens[2]); });
    refuseUnless(contact, isTime(tokens[3]), [&] { return "bad time " + cleanText(tokens[3]); });

    std::size_t at = 5;
    // Fills report and number from the digit-only tokens at `at`; false for more than two.
    const auto takeNumbers = [&](ShortText<7>& report, ShortText<7>& serial,
                                 std::string_view side) {
        std::vector<std::string_view> numbers;
        while (at < tokens.size() && allDigits(tokens[at])) numbers.push_back(tokens[at++]);
        if (numbers.size() > 2) return false;
        const std::string reportName = std::string(side) + " report";
        const std::string serialName = std::string(side) + " number";
        if (numbers.size() == 2) {
            keep(log, number, report, numbers[0], reportName);
            keep(log, number, serial, numbers[1], serialName);
        } else if (numbers.size() == 1) {
            const bool isRst = isReport(numbers[0]);
            keep(log, number, isRst ? report : serial, numbers[0], isRst ? reportName : serialName);
        }
        return true;
    };
    refuseUnless(contact, takeNumbers(contact.sentRst, contact.sentNr, "sent"),
                 [] { return std::string("more than a report and a number sent"); });
    if (at + 1 < tokens.size() && exchange::isGrid(tokens[at]) && !allDigits(tokens[at + 1])) {
        contact.myGrid.assign(contestGrid(tokens[at]).value_or(""));
        ++at;
    }
    if (at >= tokens.size()) {
        refuseUnless(contact, false, [] { return std::string("no call"); });
        return;
    }
    if (contact.refused.empty()) takeCall(contact, tokens[at]);
    ++at;
    refuseUnless(contact, takeNumbers(contact.rcvdRst, contact.rcvdNr, "received"),
                 [] { return std::string("more than a report and a number received"); });
    takeGrid(contact, at < tokens.size() ? tokens[at] : std::string_view());
    ++at;
    // A multi-transmitter station's transmitter number may close the line.
    if (at < tokens.size() && allDigits(tokens[at])) ++at;
    refuseUnless(contact, at >= tokens.size(),
                 [&] { return "unexpected " + cleanText(tokens[at]) + " after the locator"; });
}

}  // namespace

std::optional<std::string> contestGrid(std::string_view text) {
    text = trim(text);
    if (!exchange::isGrid(text) || exchange::isPlaceholderGrid(text)) return std::nullopt;
    return Uppercase(text.substr(0, std::min<std::size_t>(text.size(), 6)));
}

LogFormat detectLogFormat(std::string_view content, std::string_view fileName) {
    const std::string_view head = content.substr(0, 65536);
    const auto contains = [&](std::string_view needle) {
        return std::search(head.begin(), head.end(), needle.begin(), needle.end(),
                           [](char a, char b) {
                               return number_text::Uppercase(std::string_view(&a, 1)) ==
                                      number_text::Uppercase(std::string_view(&b, 1));
                           }) != head.end();
    };
    if (contains("[REG1TEST") || contains("[REGITEST")) return LogFormat::Edi;
    const std::string_view start = trim(head.substr(exchange::detail::byteOrderMark(head)));
    if (startsWithIgnoringCase(start, "START-OF-LOG:") || contains("\nQSO:"))
        return LogFormat::Cabrillo;
    if (contains("<EOR>") || contains("<EOH>")) return LogFormat::Adif;
    const std::string extension =
        number_text::Lowercase(std::filesystem::path(fileName).extension().string());
    if (extension == ".edi") return LogFormat::Edi;
    if (extension == ".cbr" || extension == ".log") return LogFormat::Cabrillo;
    if (extension == ".adi" || extension == ".adif") return LogFormat::Adif;
    return LogFormat::Unknown;
}

Log readEdi(std::string_view text) {
    Log log;
    log.format = LogFormat::Edi;
    enum class Section { None, Header, Records, Other } section = Section::None;
    EdiHeader header;
    int32_t announcedLine = 0;
    std::optional<int32_t> announced;
    int32_t records = 0;
    bool sawRecords = false;
    std::vector<std::string_view> fields;
    forEachLine(text, [&](int32_t number, std::string_view line) {
        if (full(log)) return;
        line = trim(line);
        if (line.empty()) return;
        if (line.front() == '[') {
            const std::string_view name = line.substr(1);
            if (startsWithIgnoringCase(name, "REG1TEST") ||
                startsWithIgnoringCase(name, "REGITEST")) {
                section = Section::Header;
            } else if (startsWithIgnoringCase(name, "QSORecords")) {
                section = Section::Records;
                sawRecords = true;
                announcedLine = number;
                const std::size_t semicolon = name.find(';');
                const std::size_t close = name.find(']');
                if (semicolon != std::string_view::npos && close > semicolon)
                    announced =
                        parseWhole<int32_t>(name.substr(semicolon + 1, close - semicolon - 1));
                // A record takes at least its 14 separators and a line end, whatever the
                // header announces.
                if (announced && *announced > 0)
                    log.contacts.reserve(std::min<std::size_t>(
                        {static_cast<std::size_t>(*announced), text.size() / 16, kMaxLogEntries}));
            } else {
                section = Section::Other;
            }
            return;
        }
        if (section == Section::Header) readEdiHeaderLine(line, number, log, header);
        if (section == Section::Records) {
            ++records;
            readEdiRecord(line, number, log, header, fields);
        }
    });
    if (!sawRecords) {
        log.error = "no [QSORecords] section: the log could not be read";
        return log;
    }
    if (announced && *announced != records) {
        log.problems.push_back({announcedLine,
                                "[QSORecords;" + std::to_string(*announced) + "] announces " +
                                    std::to_string(*announced) + " records; the file holds " +
                                    std::to_string(records),
                                {}});
    }
    finishLog(log);
    return log;
}

Log readCabrilloLog(std::string_view text) {
    Log log;
    log.format = LogFormat::Cabrillo;
    bool ended = false;
    std::string headerGrid;
    forEachLine(text, [&](int32_t number, std::string_view line) {
        if (full(log)) return;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        const std::string_view tag = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        const auto is = [&](std::string_view name) {
            return tag.size() == name.size() && equalsIgnoringCase(tag, name);
        };
        if (is("CLAIMED-SCORE")) {
            // Some tools leave it empty in the header and append the figure after the log.
            if (value.empty()) return;
            std::string digits(value);
            std::erase(digits, ',');
            log.claimed.score = parseWhole<int64_t>(digits);
            if (!log.claimed.score)
                log.problems.push_back({number, "bad CLAIMED-SCORE " + cleanText(value), {}});
            return;
        }
        if (ended) return;
        if (is("END-OF-LOG")) {
            ended = true;
        } else if (is("CALLSIGN")) {
            log.myCall = Uppercase(value);
        } else if (is("CONTEST")) {
            log.contestName = cleanText(value);
        } else if (is("CATEGORY-STATION")) {
            log.rover = startsWithIgnoringCase(value, "ROVER");
        } else if (is("GRID-LOCATOR")) {
            if (const auto grid = contestGrid(value)) headerGrid = *grid;
        } else if (is("QSO")) {
            readCabrilloQso(value, number, log);
        }
    });
    // The header's grid is the own grid of every line that gives none, for the score as for
    // the EDI file.
    log.myGrid = headerGrid;
    for (Contact& contact : log.contacts) {
        if (contact.myGrid.empty()) contact.myGrid.assign(headerGrid);
    }
    finishLog(log);
    return log;
}

Log readAdifLog(std::string_view text) {
    Log log;
    log.format = LogFormat::Adif;
    exchange::scanAdif(text, [&](const exchange::AdifRecord& record) {
        if (full(log)) return;
        Contact& contact = log.contacts.emplace_back();
        contact.line = record.line;
        if (!record.problem.empty()) {
            contact.refused = record.problem;
            return;
        }
        const auto field = [&](std::string_view name) { return trim(record.value(name)); };
        takeCall(contact, field("CALL"));
        const std::string_view bandName = field("BAND");
        const std::string_view freq = field("FREQ");
        contact.band = bandOfAdifName(bandName);
        if (contact.band == Band::Unknown && bandName.empty()) {
            double mhz = 0;
            const auto [ptr, ec] = std::from_chars(freq.data(), freq.data() + freq.size(), mhz);
            if (ec == std::errc() && ptr == freq.data() + freq.size())
                contact.band = bandOfMHz(mhz);
        }
        refuseUnless(contact, contact.band != Band::Unknown, [&] {
            return "no band of 50 MHz and up: " +
                   cleanText(bandName.empty() ? "FREQ " + std::string(freq) : bandName);
        });
        const std::string_view date = field("QSO_DATE");
        const auto checked = checkedDate(date);
        if (checked) contact.date.assign(*checked);
        refuseUnless(contact, date.empty() || checked.has_value(),
                     [&] { return "bad date " + cleanText(date); });
        const std::string_view time = field("TIME_ON").substr(0, 4);
        if (isTime(time)) contact.time.assign(time);
        refuseUnless(contact, time.empty() || isTime(time),
                     [&] { return "bad time " + cleanText(time); });
        keep(log, record.line, contact.mode, Uppercase(field("MODE")), "mode");
        std::string_view myCall = field("STATION_CALLSIGN");
        if (myCall.empty()) myCall = field("OPERATOR");
        contact.myCall = Uppercase(myCall);
        const std::string_view myGrid = field("MY_GRIDSQUARE");
        if (const auto grid = contestGrid(myGrid)) {
            contact.myGrid.assign(*grid);
        } else if (!myGrid.empty()) {
            log.problems.push_back({record.line, "bad own grid " + cleanText(myGrid), {}});
        }
        keep(log, record.line, contact.sentRst, field("RST_SENT"), "sent report");
        keep(log, record.line, contact.rcvdRst, field("RST_RCVD"), "received report");
        keep(log, record.line, contact.sentNr, field("STX"), "sent number");
        keep(log, record.line, contact.rcvdNr, field("SRX"), "received number");
        contact.rcvdExch = field("SRX_STRING");
        takeGrid(contact, field("GRIDSQUARE"));
    });
    finishLog(log);
    return log;
}

Log readLog(std::string_view content, std::string_view fileName) {
    switch (detectLogFormat(content, fileName)) {
        case LogFormat::Edi:
            return readEdi(content);
        case LogFormat::Cabrillo:
            return readCabrilloLog(content);
        case LogFormat::Adif:
            return readAdifLog(content);
        case LogFormat::Unknown:
            break;
    }
    Log unknown;
    unknown.error = "not a contest log (EDI, Cabrillo or ADIF)";
    return unknown;
}

namespace {

// The text of a file saved as UTF-16 with its byte-order mark, as UTF-8; nothing for any
// other file. An unpaired surrogate becomes U+FFFD.
std::optional<std::string> utf8FromUtf16(std::string_view bytes) {
    if (bytes.size() < 2) return std::nullopt;
    const bool little = bytes[0] == '\xFF' && bytes[1] == '\xFE';
    if (!little && !(bytes[0] == '\xFE' && bytes[1] == '\xFF')) return std::nullopt;
    const auto unit = [&](std::size_t at) -> uint32_t {
        const auto low = static_cast<unsigned char>(bytes[at + (little ? 0 : 1)]);
        const auto high = static_cast<unsigned char>(bytes[at + (little ? 1 : 0)]);
        return static_cast<uint32_t>(high << 8 | low);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        uint32_t code = unit(at);
        if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

}  // namespace

Log readLogFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string content;
    Log unreadable;
    if (!in) {
        unreadable.error = "cannot be read";
        return unreadable;
    }
    // Read in pieces up to the limit, so that a device or a huge file costs no more; a file
    // of known size is read into room made once.
    std::error_code sizeUnknown;
    const auto size = std::filesystem::file_size(file, sizeUnknown);
    if (!sizeUnknown) content.reserve(std::min<std::uintmax_t>(size, kMaxLogBytes + 1));
    std::string piece(1 << 16, '\0');
    while (in && content.size() <= kMaxLogBytes) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        content.append(piece.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        unreadable.error = "cannot be read";
        return unreadable;
    }
    if (content.size() > kMaxLogBytes) {
        unreadable.error = "larger than " + std::to_string(kMaxLogBytes >> 20) +
                           " MB; not read (no contest log comes near)";
        return unreadable;
    }
    if (content.empty()) {
        unreadable.error = "not a contest log (EDI, Cabrillo or ADIF)";
        return unreadable;
    }
    if (const auto utf8 = utf8FromUtf16(content)) return readLog(*utf8, file.filename().string());
    return readLog(content, file.filename().string());
}

}  // namespace contest
