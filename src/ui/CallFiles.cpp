#include "ui/CallFiles.h"

#include <cmath>
#include <memory>

#include <QLineEdit>

#include "exchange/Grid.h"
#include "geo/Convertions.h"

#include "plist/plist.h"
#include "plist/preferences/Keys.h"
#include "plist/preferences/plist_code.h"
#include "ui/Text.h"
#include "ui/main/Main.h"

namespace ui {

namespace {

std::unique_ptr<CallFiles>& loaded() {
    static std::unique_ptr<CallFiles> files;
    return files;
}

std::string pathOf(std::string_view key, std::string_view debianPath) {
    const std::string saved =
        plist_code::plistFile ? plist_code::plistFile->root->GetData(std::string(key)) : "";
    return saved.empty() ? std::string(debianPath) : saved;
}

}  // namespace

const CallFiles& callFiles() {
    std::unique_ptr<CallFiles>& files = loaded();
    if (!files) {
        files = std::make_unique<CallFiles>();
        files->countries =
            calls::CountryFile::read(pathOf(preference_keys::kCountryFile, calls::kDebianCtyFile));
        files->list = calls::CheckPartial::read(
            pathOf(preference_keys::kCheckPartialFile, calls::kDebianScpFile));
    }
    return *files;
}

void reloadCallFiles() { loaded().reset(); }

QString callFilesVersions() {
    const CallFiles& files = callFiles();
    const auto release = [](const std::string& version) {
        return version.empty() ? QStringLiteral("release not named") : toQt(version);
    };
    const QString countries = files.countries.error().empty()
                                  ? QStringLiteral("Country file: release %1, %2 entities")
                                        .arg(release(files.countries.version()))
                                        .arg(files.countries.entityCount())
                                  : toQt(files.countries.error());
    const QString list = files.list.error().empty()
                             ? QStringLiteral("Check partial: release %1, %2 calls")
                                   .arg(release(files.list.version()))
                                   .arg(files.list.size())
                             : toQt(files.list.error());
    QString lines = countries + QLatin1Char('\n') + list;
    // Repeats are kept once; the first of them names where to look.
    for (const auto* repeats : {&files.countries.repeats(), &files.list.repeats()}) {
        if (repeats->empty()) continue;
        lines += QStringLiteral("\n%1 repeated entries, the first: %2")
                     .arg(repeats->size())
                     .arg(toQt(repeats->front()));
    }
    return lines;
}

std::optional<Position> myPosition() {
    const Main* main = Main::instance();
    if (!main) return std::nullopt;
    const auto lat = exchange::parseDecimal(toStd(main->MyLATdd->text().trimmed()));
    const auto lon = exchange::parseDecimal(toStd(main->MyLONdd->text().trimmed()));
    if (!lat || !lon || std::abs(*lat) > 90 || std::abs(*lon) > 180) return std::nullopt;
    return Position{*lat, *lon};
}

std::optional<CentrePath> centrePath(const calls::Country& country,
                                     const std::optional<Position>& my) {
    if (!country.entity || !my) return std::nullopt;
    return CentrePath{Convertions::Heading(my->lat, my->lon, country.lat, country.lon),
                      Convertions::Distance(my->lat, my->lon, country.lat, country.lon)};
}

QString countryText(const calls::Country& country) {
    if (!country.entity) return QStringLiteral("no country");
    return QStringLiteral("%1 (%2), %3, CQ %4, ITU %5")
        .arg(toQt(country.entity->name), toQt(country.entity->prefix), toQt(country.continent))
        .arg(country.cq)
        .arg(country.itu);
}

QString centreText(const CentrePath& path) {
    return QStringLiteral("%1\u00b0 %2 km to the country's centre")
        .arg(path.bearing)
        .arg(toQt(Convertions::distanceTexts(path.km).km));
}

}  // namespace ui
