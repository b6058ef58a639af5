#include "cli/ListCommand.h"

#include <filesystem>

#include "cli/Commands.h"
#include "cli/Support.h"
#include "exchange/Merge.h"
#include "exchange/Readers.h"
#include "exchange/StoredList.h"
#include "geo/NumberText.h"
#include "plist/SafeSave.h"
#include "plist/preferences/PreferencesLock.h"
#include "plist/preferences/plist_code.h"

namespace cli {

namespace {

using exchange::ListKind;

const char* listName(ListKind kind) {
    return kind == ListKind::Stations ? "stations" : "locations";
}

// Locations are names, not calls, so they travel as CSV only.
bool wantsAdif(ListKind kind, const std::string& fileName) {
    if (kind == ListKind::Locations) return false;
    const std::string extension =
        NumberText::Lowercase(std::filesystem::path(fileName).extension().string());
    return extension == ".adi" || extension == ".adif";
}

// The preferences file as the application opens it; false with a message when there is none
// to use or it cannot be read (an unreadable file is never written over from here).
bool openPreferences(std::ostream& err) {
    installPreferencesPlatform(err);
    if (!plist_code::Open_plistfile()) return false;
    if (plist_code::plistFile->error && plist_code::plistFile->errorMessage == "Not a plist file") {
        err << "loxalon-cli: " << plist_code::PreferencesFilePath().string()
            << ": not a property list; left as it is\n";
        return false;
    }
    return true;
}

int listRows(ListKind kind, const std::vector<std::string>& args, std::ostream& out,
             std::ostream& err) {
    bool adif = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--format" && i + 1 < args.size() &&
            (args[i + 1] == "csv" || (args[i + 1] == "adif" && kind == ListKind::Stations))) {
            adif = args[++i] == "adif";
        } else {
            return usage(err, kind == ListKind::Stations ? "stations list takes --format csv|adif"
                                                         : "locations list takes --format csv");
        }
    }
    if (!openPreferences(err)) return kBadInput;
    const auto rows = exchange::loadRows(*plist_code::plistFile->root, kind);
    out << (adif ? exchange::writeAdif(rows) : exchange::writeCsv(rows, kind));
    return kOk;
}

int exportRows(ListKind kind, const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 1 || args[0].starts_with("--"))
        return usage(err, std::string(listName(kind)) + " export needs one FILE");
    if (!openPreferences(err)) return kBadInput;
    const auto rows = exchange::loadRows(*plist_code::plistFile->root, kind);
    const std::string text =
        wantsAdif(kind, args[0]) ? exchange::writeAdif(rows) : exchange::writeCsv(rows, kind);
    if (!SafeSave::writeFile(args[0], text)) {
        err << "loxalon-cli: " << args[0] << ": could not be written\n";
        return kBadInput;
    }
    return kOk;
}

int importFiles(ListKind kind, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
    exchange::Existing existing = exchange::Existing::Update;
    bool dryRun = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (args[i] == "--existing" && i + 1 < args.size()) {
            const std::string& choice = args[++i];
            if (choice == "update")
                existing = exchange::Existing::Update;
            else if (choice == "keep")
                existing = exchange::Existing::Keep;
            else if (choice == "add")
                existing = exchange::Existing::Add;
            else
                return usage(err, "--existing takes update, keep or add");
        } else if (args[i].starts_with("--")) {
            return usage(err, std::string(listName(kind)) + " import: unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty()) return usage(err, std::string(listName(kind)) + " import needs a FILE");

    std::vector<exchange::Station> stations;
    std::size_t refused = 0;
    for (const std::string& file : files) {
        exchange::ReadResult result = exchange::readFile(file);
        for (const exchange::Problem& problem : result.problems)
            err << file << ':' << problem.line << ": " << problem.reason << '\n';
        refused += result.problems.size();
        stations.insert(stations.end(), std::make_move_iterator(result.stations.begin()),
                        std::make_move_iterator(result.stations.end()));
    }
    const int status = refused > 0 ? kBadInput : kOk;

    // The running application writes its own copy of the lists back when it closes, which
    // would undo this import; so the import is refused until the application is closed. The
    // lock comes before the file is read, so that no writer can slip in between.
    installPreferencesPlatform(err);
    const std::filesystem::path preferences = plist_code::PreferencesFilePath();
    std::unique_ptr<plist_code::PreferencesLock> lock;
    if (!dryRun && !preferences.empty()) {
        lock = plist_code::PreferencesLock::acquire(preferences);
        if (!lock) {
            err << "loxalon-cli: " << plist_code::PreferencesLock::refusal(preferences)
                << "; close it and import again. Nothing was changed.\n";
            return kBadInput;
        }
    }
    if (!openPreferences(err)) return kBadInput;
    std::vector<exchange::Row> rows = exchange::loadRows(*plist_code::plistFile->root, kind);
    if (dryRun) {
        const exchange::Preview preview = exchange::preview(rows, stations);
        out << "Records with a grid: " << preview.usable << "\nNew: " << preview.newCalls
            << "\nAlready stored with a different grid: " << preview.differentGrid
            << "\nUnusable records: " << refused << '\n';
        return status;
    }
    const exchange::MergeCounts counts = exchange::merge(rows, stations, existing, kind);
    exchange::storeRows(*plist_code::plistFile->root, kind, rows);
    plist_code::plistFile->error = false;
    plist_code::plistFile->Save();
    if (plist_code::plistFile->error) {
        err << "loxalon-cli: " << preferences.string() << ": "
            << plist_code::plistFile->errorMessage << "; nothing was changed\n";
        return kBadInput;
    }
    out << "Added " << counts.added << ", updated " << counts.updated << ", kept " << counts.kept
        << ", refused " << refused << '\n';
    return status;
}

}  // namespace

int runList(ListKind kind, const std::vector<std::string>& args, std::ostream& out,
            std::ostream& err) {
    if (args.empty())
        return usage(err, std::string(listName(kind)) + " needs import, list or export");
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "import") return importFiles(kind, rest, out, err);
    if (args[0] == "list") return listRows(kind, rest, out, err);
    if (args[0] == "export") return exportRows(kind, rest, err);
    return usage(err, std::string(listName(kind)) + ": unknown action " + args[0]);
}

}  // namespace cli
