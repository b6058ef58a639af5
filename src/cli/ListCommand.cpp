#include "cli/ListCommand.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "cli/Commands.h"
#include "cli/Options.h"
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

bool isAdifName(const std::string& fileName) {
    const std::string extension =
        number_text::Lowercase(std::filesystem::path(fileName).extension().string());
    return extension == ".adi" || extension == ".adif";
}

// What the user sees of a file name or a text that came from outside: no control character
// reaches the terminal as such.
std::string shown(std::string_view text) { return exchange::shownText(text); }

// The preferences file as the application opens it; false with a message when there is none
// to use or it cannot be read (an unreadable file is never written over from here). Commands
// that only read leave nothing behind: the XML copy the library makes of a binary file is
// removed again when this run made it.
bool openPreferences(std::ostream& err, bool readOnly) {
    installPreferencesPlatform(err);
    const std::filesystem::path file = plist_code::PreferencesFilePath();
    std::error_code error;
    if (!file.empty() && std::filesystem::exists(file, error) &&
        !std::filesystem::is_regular_file(file, error)) {
        err << "loxalon-cli: " << shown(file.string())
            << ": is not a file; nothing was read or changed\n";
        return false;
    }
    bool opened = false;
    const auto open = [&] {
        opened = plist_code::Open_plistfile();
        return opened && plist_code::plistFile->isBinary;
    };
    if (readOnly && !file.empty())
        readOnlyOpen(file, open);
    else
        open();
    if (!opened) return false;
    if (plist_code::plistFile->error && plist_code::plistFile->errorMessage == "Not a plist file") {
        err << "loxalon-cli: " << shown(file.string()) << ": not a property list; left as it is\n";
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
    if (!openPreferences(err, true)) return kBadInput;
    const auto rows = exchange::loadRows(*plist_code::plistFile->root, kind);
    out << (adif ? exchange::writeAdif(rows) : exchange::writeCsv(rows, kind));
    return kOk;
}

int exportRows(ListKind kind, const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 1 || args[0].starts_with("--"))
        return usage(err, std::string(listName(kind)) + " export needs one FILE");
    const bool adif = isAdifName(args[0]);
    // Locations are names, not calls: ADIF has no place for them.
    if (adif && kind == ListKind::Locations)
        return usage(err,
                     "locations export writes CSV only; name the file .csv: " + shown(args[0]));
    if (!openPreferences(err, true)) return kBadInput;
    const auto rows = exchange::loadRows(*plist_code::plistFile->root, kind);
    const std::string text = adif ? exchange::writeAdif(rows) : exchange::writeCsv(rows, kind);
    if (!safe_save::writeFile(args[0], text)) {
        err << "loxalon-cli: " << shown(args[0]) << ": could not be written\n";
        return kBadInput;
    }
    return kOk;
}

struct ImportOptions {
    exchange::Existing existing = exchange::Existing::Update;
    bool dryRun = false;
    bool strict = false;
    std::vector<std::string> files;
};

// The options of import, or the usage status after a message.
std::optional<ImportOptions> importOptions(ListKind kind, const std::vector<std::string>& args,
                                           std::ostream& err, int& status) {
    ImportOptions options;
    status = kUsage;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dry-run") {
            options.dryRun = true;
        } else if (args[i] == "--strict") {
            options.strict = true;
        } else if (args[i] == "--existing") {
            const std::string choice = i + 1 < args.size() ? args[++i] : std::string();
            if (choice == "update")
                options.existing = exchange::Existing::Update;
            else if (choice == "keep")
                options.existing = exchange::Existing::Keep;
            else if (choice == "add")
                options.existing = exchange::Existing::Add;
            else {
                usage(err, "--existing takes update, keep or add");
                return std::nullopt;
            }
        } else if (args[i].starts_with("--")) {
            usage(err, std::string(listName(kind)) + " import: unknown option " + shown(args[i]));
            return std::nullopt;
        } else {
            options.files.push_back(args[i]);
        }
    }
    if (options.files.empty()) {
        usage(err, std::string(listName(kind)) + " import needs a FILE");
        return std::nullopt;
    }
    return options;
}

int importFiles(ListKind kind, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
    int status = kOk;
    const std::optional<ImportOptions> options = importOptions(kind, args, err, status);
    if (!options) return status;

    std::vector<exchange::Station> stations;
    std::size_t refused = 0;
    std::vector<std::string> empty;  // files that give no station at all
    for (const std::string& file : options->files) {
        exchange::ReadResult result = exchange::readFile(file, kind);
        for (const exchange::Problem& problem : result.problems) {
            err << shown(file);
            if (problem.line > 0) err << ':' << problem.line;
            err << ": ";
            if (!problem.call.empty()) err << problem.call << ": ";
            err << problem.reason << '\n';
        }
        // A problem of the whole file is no refused record; the file is named below.
        refused += static_cast<std::size_t>(
            std::count_if(result.problems.begin(), result.problems.end(),
                          [](const exchange::Problem& problem) { return problem.line > 0; }));
        if (result.stations.empty()) empty.push_back(file);
        if (stations.empty())
            stations = std::move(result.stations);
        else
            stations.insert(stations.end(), std::make_move_iterator(result.stations.begin()),
                            std::make_move_iterator(result.stations.end()));
    }
    if (refused > 0) err << refused << (refused == 1 ? " record" : " records") << " refused\n";
    for (const std::string& file : empty)
        err << "loxalon-cli: " << shown(file) << ": no station to import; nothing was changed\n";
    if (!empty.empty()) return kBadInput;
    if (options->strict && refused > 0) {
        err << "loxalon-cli: --strict and refused records; nothing was changed\n";
        return kBadInput;
    }

    // The running application writes its own copy of the lists back when it closes, which
    // would undo this import; so the import is refused until the application is closed. The
    // lock comes before the reading, so no save can slip in between.
    std::unique_ptr<plist_code::PreferencesLock> lock;
    if (!options->dryRun) {
        installPreferencesPlatform(err);
        const std::filesystem::path file = plist_code::PreferencesFilePath();
        lock = plist_code::PreferencesLock::acquire(file);
        if (!lock) {
            err << "loxalon-cli: " << plist_code::PreferencesLock::refusal(file)
                << "; close it and import again. Nothing was changed.\n";
            return kBadInput;
        }
    }
    if (!openPreferences(err, options->dryRun)) return kBadInput;
    std::vector<exchange::Row> rows = exchange::loadRows(*plist_code::plistFile->root, kind);
    if (options->dryRun) {
        const exchange::MergeCounts counts =
            exchange::preview(rows, stations, options->existing, kind);
        out << "Records with a grid: " << stations.size()
            << "\nRepeated calls merged: " << counts.repeated << "\nWould add: " << counts.added
            << "\nWould update: " << counts.updated << "\nWould keep: " << counts.kept
            << "\nRefused: " << refused << '\n';
        return kOk;
    }
    const exchange::MergeCounts counts = exchange::merge(rows, stations, options->existing, kind);
    exchange::storeRows(*plist_code::plistFile->root, kind, rows);
    plist_code::plistFile->error = false;
    plist_code::plistFile->Save();
    if (plist_code::plistFile->error) {
        err << "loxalon-cli: " << shown(plist_code::PreferencesFilePath().string()) << ": "
            << plist_code::plistFile->errorMessage << "; nothing was changed\n";
        return kBadInput;
    }
    out << "Added " << counts.added << ", updated " << counts.updated << ", kept " << counts.kept
        << ", refused " << refused;
    if (counts.repeated > 0) out << ", " << counts.repeated << " repeated calls merged";
    out << '\n';
    return kOk;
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
