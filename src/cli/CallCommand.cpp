// loxalon-cli call CALL... | call -: who and where each call is by the country file, the
// bearing and distance from my station to its country's centre, and what the check-partial
// list knows of it.
#include <QJsonArray>
#include <QJsonObject>
#include <optional>
#include <string>
#include <vector>

#include "calls/CallText.h"
#include "calls/CheckPartial.h"
#include "calls/Country.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Support.h"
#include "exchange/Readers.h"
#include "geo/Convertions.h"
#include "geo/NumberText.h"
#include "plist/plist.h"
#include "plist/preferences/Keys.h"

namespace cli {

namespace {

struct Sources {
    calls::CountryFile countries;
    calls::CheckPartial list;
    std::optional<Point> mine;
    bool wae = false;
};

struct Answer {
    std::string call;  // as the files write it, or as given when it is no call
    calls::Country country;
    std::optional<int32_t> bearing;
    std::optional<double> km;
    std::optional<bool> inScp;  // nothing without a list
    std::vector<std::string_view> nPlusOne;
};

Answer answer(const Sources& sources, const std::string& text) {
    Answer a;
    a.call = calls::normalCall(text);
    if (a.call.empty()) a.call = text;
    a.country = sources.countries.lookup(text, sources.wae);
    if (a.country.entity && sources.mine) {
        const Point& my = *sources.mine;
        a.bearing = Convertions::Heading(my.lat, my.lon, a.country.lat, a.country.lon);
        a.km = Convertions::Distance(my.lat, my.lon, a.country.lat, a.country.lon);
    }
    if (sources.list.size() > 0) {
        a.inScp = sources.list.knows(a.call);
        a.nPlusOne = sources.list.nPlusOne(calls::baseCall(a.call));
    }
    return a;
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void writeJson(std::ostream& out, const Answer& a) {
    const calls::Entity* e = a.country.entity;
    QJsonArray near;
    for (std::string_view call : a.nPlusOne) near.append(qs(call));
    writeJsonLine(out, QJsonObject{
                           {"call", qs(exchange::shownText(a.call))},
                           {"entity", e ? QJsonValue(qs(e->name)) : QJsonValue()},
                           {"prefix", e ? QJsonValue(qs(e->prefix)) : QJsonValue()},
                           {"dxcc", e ? QJsonValue(e->dxcc) : QJsonValue()},
                           {"wae", e ? QJsonValue(a.country.wae) : QJsonValue()},
                           {"continent", jsonTextOrNull(a.country.continent)},
                           {"cq", e ? QJsonValue(a.country.cq) : QJsonValue()},
                           {"itu", e ? QJsonValue(a.country.itu) : QJsonValue()},
                           {"lat", e ? jsonNumber(a.country.lat, 2) : QJsonValue()},
                           {"lon", e ? jsonNumber(a.country.lon, 2) : QJsonValue()},
                           {"bearing", a.bearing ? QJsonValue(*a.bearing) : QJsonValue()},
                           {"km", a.km ? jsonNumber(*a.km, 1) : QJsonValue()},
                           {"inScp", a.inScp ? QJsonValue(*a.inScp) : QJsonValue()},
                           {"nPlusOne", near},
                       });
}

void writeText(std::ostream& out, const Answer& a) {
    out << "Call: " << exchange::shownText(a.call) << '\n';
    if (const calls::Entity* e = a.country.entity) {
        out << "Entity: " << e->name << " (" << e->prefix << "), DXCC " << e->dxcc;
        if (a.country.wae && e->parent) out << ", WAE entity of " << e->parent->name;
        out << "\nContinent: " << a.country.continent << "\nCQ zone: " << a.country.cq
            << "\nITU zone: " << a.country.itu
            << "\nCountry centre: " << number_text::Format(a.country.lat, "-0.00") << ", "
            << number_text::Format(a.country.lon, "-0.00") << '\n';
        if (a.bearing && a.km)
            out << "Bearing to the country centre: " << *a.bearing
                << "\nDistance to the country centre: " << Convertions::distanceTexts(*a.km).km
                << " km\n";
    } else {
        out << "Entity: none\n";
    }
    if (a.inScp) {
        out << "In MASTER.SCP: " << (*a.inScp ? "yes" : "no") << "\nN+1:";
        for (std::string_view call : a.nPlusOne) out << ' ' << call;
        out << (a.nPlusOne.empty() ? " none\n" : "\n");
    }
}

const char* const kUsageText =
    "usage: loxalon-cli call CALL... [--from MY] [--wae] [--json] [--cty FILE] [--scp FILE]\n"
    "       loxalon-cli call - ...   (one call a line of standard input)\n";

}  // namespace

int runCall(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
            std::ostream& err) {
    bool json = false;
    Sources sources;
    std::vector<std::string> rest;
    for (const std::string& arg : args) {
        if (arg == "--json")
            json = true;
        else if (arg == "--wae")
            sources.wae = true;
        else
            rest.push_back(arg);
    }
    std::string problem;
    const auto options = parseOptions(rest, {"--from", "--cty", "--scp"}, problem);
    if (!options || options->words.empty()) {
        err << "call: " << (options ? "no call given" : problem) << '\n' << kUsageText;
        return kUsage;
    }
    const bool fromInput = options->words.size() == 1 && options->words[0] == "-";
    const auto named = [&](const char* name) { return options->value(name); };

    const std::unique_ptr<plist> preferences = openPreferences();
    plistDict* root = preferences ? preferences->root.get() : nullptr;
    if (const std::string* from = named("--from")) {
        std::string why;
        sources.mine = parsePoint(*from, why);
        for (const auto* repeats : {&sources.countries.repeats(), &sources.list.repeats()})
            for (const std::string& repeat : *repeats)
                err << "call: " << exchange::shownText(repeat) << '\n';
        if (!sources.mine) {
            err << "call: " << exchange::shownText(why) << '\n';
            return kBadInput;
        }
    } else if (preferences) {
        sources.mine = savedMyStation(*preferences->root);
    }

    int status = kOk;
    sources.countries = calls::CountryFile::read(
        callsDataFile(named("--cty"), root, preference_keys::kCountryFile, calls::kDebianCtyFile));
    sources.list = calls::CheckPartial::read(callsDataFile(
        named("--scp"), root, preference_keys::kCheckPartialFile, calls::kDebianScpFile));
    for (const std::string& message : {sources.countries.error(), sources.list.error()}) {
        if (message.empty()) continue;
        err << "call: " << exchange::shownText(message) << '\n';
        status = kBadInput;
    }
    if (!sources.mine)
        err << "call: no station of mine is saved; give it with --from for bearings\n";

    const auto write = [&](const std::string& call) {
        const Answer a = answer(sources, call);
        if (json)
            writeJson(out, a);
        else
            writeText(out, a);
    };
    if (fromInput) {
        bool first = true;
        for (std::string line; std::getline(in, line);) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (!json && !first) out << '\n';
            first = false;
            write(line);
        }
        return status;
    }
    for (std::size_t i = 0; i < options->words.size(); ++i) {
        if (!json && i > 0) out << '\n';
        write(options->words[i]);
    }
    return status;
}

}  // namespace cli
