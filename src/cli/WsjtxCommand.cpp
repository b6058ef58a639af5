// loxalon-cli wsjtx [--port P | --multicast GROUP [--interface IF]] [--from MY] [--json]
// [--count N] [--seconds S]: listens to WSJT-X's UDP traffic and prints one line per decode
// that names a call, with the bearing and distances from my station to its grid.
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <ostream>

#include "cli/Commands.h"
#include "cli/DeviceOpen.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "geo/Bands.h"
#include "geo/Convertions.h"
#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/Keys.h"
#include "wsjtx/DecodeText.h"
#include "wsjtx/Heard.h"
#include "wsjtx/Listener.h"

namespace {

constexpr const char* kUsageText =
    "usage: loxalon-cli wsjtx [--port P | --multicast GROUP [--interface IF]] [--from MY]\n"
    "                         [--json] [--count N] [--seconds S]\n"
    "       MY: a grid square (FN42, FN42ll) or lat,lon in decimal degrees\n";

std::string timeText(uint32_t msSinceMidnight) {
    const uint32_t seconds = msSinceMidnight / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

void writeLine(std::ostream& out, bool json, const wsjtx::HeardStation& row,
               const wsjtx::Decode& decode) {
    const std::string km = Convertions::distanceTexts(row.km).km;
    if (!json) {
        out << timeText(decode.msSinceMidnight) << '\t' << row.call.toStdString() << '\t'
            << row.grid.toStdString() << '\t';
        if (row.hasGrid()) out << row.bearing << '\t' << km << '\t' << row.contestKm;
        if (!row.hasGrid()) out << "\t\t";
        out << '\n';
        return;
    }
    QJsonObject line{{"time", QString::fromStdString(timeText(decode.msSinceMidnight))},
                     {"call", row.call},
                     {"grid", QJsonValue::Null},
                     {"bearing", QJsonValue::Null},
                     {"km", QJsonValue::Null},
                     {"contestKm", QJsonValue::Null},
                     {"snr", decode.snr},
                     {"mode", row.mode},
                     {"message", decode.message.trimmed()}};
    if (row.hasGrid()) {
        line["grid"] = row.grid;
        line["bearing"] = row.bearing;
        line["km"] = cli::jsonNumber(row.km, 1);
        line["contestKm"] = row.contestKm;
    }
    cli::writeJsonLine(out, line);
}

}  // namespace

namespace cli {

int runWsjtx(const std::vector<std::string>& args, std::istream& /*in*/, std::ostream& out,
             std::ostream& err) {
    std::vector<std::string> rest = args;
    const bool json = cli::takeFlag(rest, "--json");
    std::string problem;
    const auto options = cli::parseOptions(
        rest, {"--port", "--multicast", "--interface", "--from", "--count", "--seconds"}, problem);
    if (!options || !options->words.empty()) {
        err << "wsjtx: " << (options ? "unexpected " + options->words.front() : problem) << '\n'
            << kUsageText;
        return kUsage;
    }
    const auto named = [&](const char* name) { return options->value(name); };

    wsjtx::ListenOptions listen;
    if (const auto* port = named("--port")) {
        const auto number = cli::wholeNumber(*port, 1, 65535);
        if (!number) {
            err << "wsjtx: --port must be a port number from 1 to 65535, not \"" << *port << "\"\n";
            return kUsage;
        }
        listen.port = static_cast<uint16_t>(*number);
    }
    if (const auto* group = named("--multicast")) {
        listen.group = QHostAddress(QString::fromStdString(*group));
        if (listen.group.isNull()) {
            err << "wsjtx: --multicast must be a group address, not \"" << *group << "\"\n";
            return kUsage;
        }
    }
    if (const auto* device = named("--interface")) {
        if (listen.group.isNull()) {
            err << "wsjtx: --interface goes with --multicast\n" << kUsageText;
            return kUsage;
        }
        listen.interfaceName = QString::fromStdString(*device);
    }
    long count = 0;  // 0: no limit
    if (const auto* text = named("--count")) {
        const auto number = cli::wholeNumber(*text, 1, 1L << 30);
        if (!number) {
            err << "wsjtx: --count must be a whole number of decodes, not \"" << *text << "\"\n";
            return kUsage;
        }
        count = *number;
    }
    double seconds = -1;  // no limit
    if (const auto* text = named("--seconds")) {
        const auto value = cli::seconds(*text);
        if (!value) {
            err << "wsjtx: --seconds must be seconds from 0 to 86400, not \"" << *text << "\"\n";
            return kUsage;
        }
        seconds = *value;
    }

    const std::optional<cli::Point> mine = cli::myStation(named("--from"), "wsjtx", err);
    if (!mine) return kBadInput;

    const auto application = cli::coreApplication();
    wsjtx::Listener listener;
    if (const QString error = listener.listen(listen); !error.isEmpty()) {
        err << "wsjtx: " << error.toStdString() << '\n';
        return kBadInput;
    }
    wsjtx::HeardList heard;
    heard.setMyPosition(mine->lat, mine->lon, mine->contestLat, mine->contestLon);
    QEventLoop loop;
    long printed = 0;
    QObject::connect(&listener, &wsjtx::Listener::messageRead, [&](const wsjtx::Message& message) {
        const auto* decode = std::get_if<wsjtx::Decode>(&message.payload);
        if (!decode) return;
        const auto station = wsjtx::parseDecodeText(decode->message);
        const QString band =
            QString::fromLatin1(bands::bandName(listener.instances().value(message.id).dialHz));
        const qsizetype index = heard.merge(station, decode->msSinceMidnight, decode->snr,
                                            wsjtx::modeName(decode->mode), band);
        if (index < 0) return;
        // The grid printed is the one this decode carries, not one remembered from before.
        wsjtx::HeardStation row = heard.rows()[static_cast<std::size_t>(index)];
        if (station.grid.isEmpty()) row.grid.clear();
        writeLine(out, json, row, *decode);
        out.flush();
        if (count > 0 && ++printed >= count) loop.quit();
    });
    if (seconds >= 0) {
        QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    }
    if (count == 0 || printed < count) loop.exec();
    const uint64_t dropped = listener.droppedTotal();
    if (dropped > 0) {
        err << "wsjtx: " << dropped << " datagrams dropped:";
        for (int reason = 0; reason < wsjtx::kDropReasons; ++reason) {
            const auto why = static_cast<wsjtx::DropReason>(reason);
            if (listener.dropped(why) > 0) {
                err << ' ' << listener.dropped(why) << ' ' << wsjtx::dropReasonText(why);
            }
        }
        err << '\n';
    }
    return kOk;
}

}  // namespace cli
