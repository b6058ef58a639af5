// loxalon-cli score LOG... [--rule R] [--my GRID] [--band-factor BAND=N]... [--json]
// [--edi OUT --band BAND] [--scp FILE]: scores a station's contest logs by a rule, lists where
// the logs' claims differ from it and why and which calls the check-partial list does not
// know, and writes the EDI file of one band.
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "calls/CheckPartial.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "contest/CheckPartialHints.h"
#include "contest/Claims.h"
#include "contest/EdiWriter.h"
#include "contest/Log.h"
#include "contest/Rules.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"

namespace cli {

namespace {

constexpr const char* kScoreUsage =
    "usage: loxalon-cli score LOG... [--rule iaru-km|arrl-vhf-jun|arrl-vhf-sep|arrl-vhf-jan]\n"
    "       [--my GRID] [--band-factor BAND=N]... [--json] [--edi OUT --band BAND]\n"
    "       [--scp FILE]\n";

struct ScoreArguments {
    std::vector<std::string> files;
    contest::ScoreOptions options;
    bool json = false;
    std::string ediFile;
    contest::Band ediBand = contest::Band::Unknown;
    std::optional<std::string> scpFile;  // --scp
};

// The arguments, or nothing after a message on err.
std::optional<ScoreArguments> parseArguments(const std::vector<std::string>& args,
                                             std::ostream& err) {
    ScoreArguments parsed;
    std::string bandText;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            parsed.json = true;
            continue;
        }
        if (arg.rfind("--", 0) != 0) {
            parsed.files.push_back(arg);
            continue;
        }
        if (arg != "--rule" && arg != "--my" && arg != "--band-factor" && arg != "--edi" &&
            arg != "--band" && arg != "--scp") {
            err << "score: unknown option " << arg << '\n';
            return std::nullopt;
        }
        if (i + 1 == args.size()) {
            err << "score: option " << arg << " needs a value\n";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (arg == "--rule") {
            const auto rule = contest::parseRule(value);
            if (!rule) {
                err << "score: unknown rule \"" << value << "\"\n";
                return std::nullopt;
            }
            parsed.options.rule = *rule;
        } else if (arg == "--my") {
            const auto grid = contest::contestGrid(value);
            if (!grid) {
                err << "score: --my needs a grid of 4 or 6 characters, not \"" << value << "\"\n";
                return std::nullopt;
            }
            parsed.options.myGrid = *grid;
        } else if (arg == "--band-factor") {
            const std::size_t equals = value.find('=');
            const contest::Band band = contest::parseBand(value.substr(0, equals));
            const auto factor = equals == std::string::npos
                                    ? std::nullopt
                                    : wholeNumber(value.substr(equals + 1), 1, 1000);
            if (band == contest::Band::Unknown || !factor) {
                err << "score: --band-factor needs BAND=N (N from 1 to 1000), not \"" << value
                    << "\"\n";
                return std::nullopt;
            }
            parsed.options.bandFactors[band] = static_cast<int32_t>(*factor);
        } else if (arg == "--scp") {
            parsed.scpFile = value;
        } else if (arg == "--edi") {
            parsed.ediFile = value;
        } else {
            bandText = value;
            parsed.ediBand = contest::parseBand(value);
        }
    }
    if (parsed.files.empty()) {
        err << "score: give one or more logs\n";
        return std::nullopt;
    }
    if (parsed.ediFile.empty() != bandText.empty()) {
        err << "score: --edi and --band go together\n";
        return std::nullopt;
    }
    if (!bandText.empty() && contest::ediName(parsed.ediBand).empty()) {
        err << "score: no EDI band \"" << bandText << "\"\n";
        return std::nullopt;
    }
    return parsed;
}

std::string oneDecimal(double km) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", km);
    return text;
}

QJsonValue odxJson(const std::optional<contest::Odx>& odx) {
    if (!odx) return QJsonValue::Null;
    return QJsonObject{{"call", QString::fromStdString(odx->call)},
                       {"grid", QString::fromStdString(odx->grid)},
                       {"km", jsonNumber(odx->km, 1)}};
}

template <typename Number>
QJsonValue numberOrNull(const std::optional<Number>& value) {
    return value ? QJsonValue(static_cast<qint64>(*value)) : QJsonValue(QJsonValue::Null);
}

const char* statusName(contest::Status status) {
    switch (status) {
        case contest::Status::Ok:
            return "ok";
        case contest::Status::Dupe:
            return "dupe";
        case contest::Status::Refused:
            break;
    }
    return "refused";
}

QJsonValue lineOrNull(int32_t line) { return line > 0 ? QJsonValue(line) : QJsonValue::Null; }

void writeJson(std::ostream& out, const ScoreArguments& arguments,
               const std::vector<contest::Log>& logs, const contest::Score& score,
               const std::vector<contest::ClaimDifference>& differences,
               const std::vector<contest::ContactRef>& hints) {
    QJsonArray bands;
    for (const contest::BandScore& band : score.bands) {
        bands.append(QJsonObject{{"band", QString::fromUtf8(contest::adifName(band.band))},
                                 {"qsos", band.qsos},
                                 {"dupes", band.dupes},
                                 {"refused", band.refused},
                                 {"points", static_cast<qint64>(band.points)},
                                 {"squares", band.squares},
                                 {"odx", odxJson(band.odx)}});
    }
    const contest::Claims claimed = contest::combinedClaims(logs);
    QJsonArray qsos;
    for (const contest::ScoredContact& scored : score.contacts) {
        const contest::Contact& contact = logs[scored.log].contacts[scored.contact];
        qsos.append(QJsonObject{
            {"file", QString::fromStdString(arguments.files[scored.log])},
            {"line", contact.line},
            {"band", jsonTextOrNull(contest::adifName(contact.band))},
            {"call", QString::fromStdString(contact.call)},
            {"grid", QString::fromStdString(contact.grid.str())},
            {"km", scored.km ? jsonNumber(*scored.km, 1) : QJsonValue(QJsonValue::Null)},
            {"points", scored.points},
            {"status", statusName(scored.status)},
            {"reason", jsonTextOrNull(scored.reason)}});
    }
    // What the text report says beside the figures: the claims' differences with their
    // likely causes, and the faults of the files that leave the contacts counted.
    QJsonArray claimDifferences;
    for (const contest::ClaimDifference& d : differences) {
        claimDifferences.append(
            QJsonObject{{"file", QString::fromStdString(arguments.files[d.log])},
                        {"line", lineOrNull(d.line)},
                        {"what", QString::fromStdString(d.what)},
                        {"cause", jsonTextOrNull(d.cause)}});
    }
    QJsonArray faults;
    for (std::size_t li = 0; li < logs.size(); ++li) {
        for (const exchange::Problem& problem : logs[li].problems) {
            faults.append(QJsonObject{{"file", QString::fromStdString(arguments.files[li])},
                                      {"line", lineOrNull(problem.line)},
                                      {"reason", QString::fromStdString(problem.reason)}});
        }
    }
    QJsonArray unknown;
    for (const contest::ContactRef& hint : hints) {
        const contest::Contact& contact = logs[hint.log].contacts[hint.contact];
        unknown.append(QJsonObject{{"file", QString::fromStdString(arguments.files[hint.log])},
                                   {"line", lineOrNull(contact.line)},
                                   {"call", QString::fromStdString(contact.call)}});
    }
    writeJsonLine(
        out, QJsonObject{{"rule", QString::fromUtf8(contest::ruleName(score.rule))},
                         {"myGrid", jsonTextOrNull(score.myGrid)},
                         {"bands", bands},
                         {"total", QJsonObject{{"qsos", score.qsos},
                                               {"points", static_cast<qint64>(score.points)},
                                               {"multipliers", numberOrNull(score.multipliers)},
                                               {"score", static_cast<qint64>(score.score)},
                                               {"odx", odxJson(score.odx)}}},
                         {"claimed", QJsonObject{{"points", numberOrNull(claimed.points)},
                                                 {"score", numberOrNull(claimed.score)},
                                                 {"odx", odxJson(claimed.odx)}}},
                         {"differences", claimDifferences},
                         {"faults", faults},
                         {"notInCheckPartial", unknown},
                         {"qsos", qsos}});
}

std::string odxText(const std::optional<contest::Odx>& odx) {
    return odx ? odx->call + " " + odx->grid + " " + oneDecimal(odx->km) + " km" : "-";
}

void writeText(std::ostream& out, const ScoreArguments& arguments,
               const std::vector<contest::Log>& logs, const contest::Score& score,
               const std::vector<contest::ClaimDifference>& differences,
               const std::vector<contest::ContactRef>& hints) {
    out << "Rule: " << contest::ruleName(score.rule)
        << "  My grid: " << (score.myGrid.empty() ? "-" : score.myGrid) << '\n';
    char row[160];
    std::snprintf(row, sizeof row, "%-7s %6s %6s %8s %10s %8s  %s\n", "Band", "QSOs", "Dupes",
                  "Refused", "Points", "Squares", "ODX");
    out << row;
    for (const contest::BandScore& band : score.bands) {
        std::snprintf(row, sizeof row, "%-7s %6d %6d %8d %10lld %8d  %s\n",
                      std::string(contest::adifName(band.band)).c_str(), band.qsos, band.dupes,
                      band.refused, static_cast<long long>(band.points), band.squares,
                      odxText(band.odx).c_str());
        out << row;
    }
    out << "Total: " << score.qsos << " QSOs, " << score.points << " points";
    if (score.multipliers) out << " x " << *score.multipliers << " multipliers";
    out << ", score " << score.score << "; ODX " << odxText(score.odx) << '\n';
    const contest::Claims claimed = contest::combinedClaims(logs);
    if (claimed.points || claimed.score || claimed.odx) {
        out << "Claimed:";
        if (claimed.points) out << " points " << *claimed.points << ';';
        if (claimed.score) out << " score " << *claimed.score << ';';
        if (claimed.odx) out << " ODX " << odxText(claimed.odx);
        out << '\n';
    }
    const auto where = [&](std::size_t log, int32_t line) {
        return arguments.files[log] + (line > 0 ? ":" + std::to_string(line) : "") + ": ";
    };
    if (!differences.empty()) {
        out << "\nDifferences from the claims:\n";
        for (const contest::ClaimDifference& d : differences) {
            out << where(d.log, d.line) << d.what;
            if (!d.cause.empty()) out << " (" << d.cause << ')';
            out << '\n';
        }
    }
    bool heading = false;
    for (const contest::ScoredContact& scored : score.contacts) {
        if (scored.status != contest::Status::Refused) continue;
        if (!heading) out << "\nRefused contacts:\n";
        heading = true;
        out << where(scored.log, logs[scored.log].contacts[scored.contact].line) << scored.reason
            << '\n';
    }
    heading = false;
    for (std::size_t li = 0; li < logs.size(); ++li) {
        for (const exchange::Problem& problem : logs[li].problems) {
            if (!heading) out << "\nOther faults (the contacts still count):\n";
            heading = true;
            out << where(li, problem.line) << problem.reason << '\n';
        }
    }
    if (!hints.empty()) out << "\nHints (the score is unchanged):\n";
    for (const contest::ContactRef& hint : hints) {
        const contest::Contact& contact = logs[hint.log].contacts[hint.contact];
        out << where(hint.log, contact.line) << contact.call << ' ' << contest::kNotInCheckPartial
            << '\n';
    }
}

// The EDI file of one band; kOk, or kBadInput after a message.
int writeEdiFile(const ScoreArguments& arguments, const std::vector<contest::Log>& logs,
                 std::ostream& out, std::ostream& err) {
    contest::EdiStation station;
    for (const contest::Log& log : logs) {
        if (station.myCall.empty()) station.myCall = log.myCall;
        if (station.myGrid.empty()) station.myGrid = log.myGrid;
        if (station.contestName.empty()) station.contestName = log.contestName;
    }
    // As in the score: --my stands in for a missing own grid and never replaces the log's.
    if (station.myGrid.empty()) station.myGrid = arguments.options.myGrid;
    if (station.myCall.empty() || station.myGrid.empty()) {
        if (const auto preferences = openPreferences()) {
            plistDict& root = *preferences->root;
            if (station.myCall.empty())
                station.myCall = root.GetData(std::string(preference_keys::kContestCall));
            if (station.myGrid.empty())
                station.myGrid =
                    contest::contestGrid(root.GetData(std::string(preference_keys::kGrid)))
                        .value_or("");
        }
    }
    if (station.myGrid.empty()) {
        err << "score: no own grid for the EDI file; give it with --my\n";
        return kBadInput;
    }
    const contest::EdiOutput edi =
        contest::writeEdi(logs, arguments.ediBand, station, arguments.options.bandFactors);
    for (std::size_t i = 0; i < edi.leftOut.size(); ++i) {
        err << "score: " << arguments.files[edi.leftOutLogs[i]] << ':' << edi.leftOut[i].line
            << ": not in the EDI file: " << edi.leftOut[i].reason << '\n';
    }
    if (edi.records == 0) {
        err << "score: nothing to write on " << contest::adifName(arguments.ediBand) << "; "
            << arguments.ediFile << " not written\n";
        return kBadInput;
    }
    if (!contest::saveEdi(arguments.ediFile, edi)) {
        err << "score: could not save " << arguments.ediFile << '\n';
        return kBadInput;
    }
    if (!arguments.json)
        out << "\nWrote " << arguments.ediFile << ": " << edi.records << " records\n";
    return kOk;
}

}  // namespace

int runScore(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
             std::ostream& err) {
    const auto arguments = parseArguments(args, err);
    if (!arguments) {
        err << kScoreUsage;
        return kUsage;
    }
    std::vector<contest::Log> logs;
    for (const std::string& file : arguments->files) {
        logs.push_back(contest::readLogFile(file));
        if (!logs.back().error.empty()) {
            err << "score: " << file << ": " << logs.back().error << '\n';
            return kBadInput;
        }
    }
    const contest::Score score = contest::score(logs, arguments->options);
    const auto differences = contest::checkClaims(logs, score, arguments->options);
    const auto preferences = openPreferences();
    const calls::CheckPartial list = calls::CheckPartial::read(
        callsDataFile(arguments->scpFile ? &*arguments->scpFile : nullptr,
                      preferences ? preferences->root.get() : nullptr,
                      preference_keys::kCheckPartialFile, calls::kDebianScpFile),
        calls::CheckPartial::Answers::KnowsOnly);
    if (!list.error().empty()) err << "score: " << list.error() << '\n';
    const auto hints = contest::notInCheckPartial(logs, list);
    if (arguments->json) {
        writeJson(out, *arguments, logs, score, differences, hints);
    } else {
        writeText(out, *arguments, logs, score, differences, hints);
    }
    return arguments->ediFile.empty() ? kOk : writeEdiFile(*arguments, logs, out, err);
}

}  // namespace cli
