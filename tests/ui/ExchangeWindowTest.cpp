// Import and export in the windows, and the command line beside them: what the import window
// shows before anything changes, what an import stores, that a cancelled import leaves the
// file byte for byte, that the command line shows the calculator's texts, and that it leaves
// the preferences file alone while the program runs.
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "CliRun.h"
#include "UiTest.h"
#include "exchange/StoredList.h"
#include "plist/plist.h"
#include "plist/preferences/PreferencesLock.h"
#include "ui/ListBox.h"
#include "ui/exchange/FileMenu.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/main/Main.h"
#include "ui/stations/StationsList.h"

namespace {

using ui::exchange_ui::ImportDialog;
using ui_test::UiTest;

const QString kData = QStringLiteral(LOXALON_EXCHANGE_DATA);

struct CliRun {
    int status = -1;
    QString out, err;
};

// Runs the command line as a user would, in this test's Preferences folder (the test's
// XDG_CONFIG_HOME, which the command line inherits).
CliRun cli(const QStringList& args) {
    std::vector<std::string> words;
    for (const QString& arg : args) words.push_back(arg.toStdString());
    const cli_test::CliRun run = cli_test::runCli(LOXALON_CLI, words);
    return {run.status, QString::fromStdString(run.out), QString::fromStdString(run.err)};
}

// The refused-records table as "file|line|call|reason" rows.
QStringList tableRows(const QTableWidget* table) {
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Reads files in dialog and waits for the worker to finish.
void readAndWait(ImportDialog* dialog, const QStringList& files) {
    dialog->readFiles(files);
    EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->reading(); }, 60000));
    QCoreApplication::processEvents();
}

// "Key: value" lines of the command line's output.
QString field(const QString& output, const QString& key) {
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.startsWith(key + QStringLiteral(": "))) return line.mid(key.size() + 2);
    return QStringLiteral("<missing %1>").arg(key);
}

class ExchangeWindowTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // One stored station, which the rover log moves to another grid.
        writeFile(preferencesPath(),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                  "<plist version=\"1.0\">\n<dict>\n"
                  "\t<key>StoredStations.-2147483648</key>\n\t<dict>\n"
                  "\t\t<key>default</key>\n\t\t<string></string>\n"
                  "\t\t<key>elements</key>\n\t\t<array>\n\t\t\t<array>\n"
                  "\t\t\t\t<string>K1ABC/R</string>\n\t\t\t\t<string>EN50</string>\n"
                  "\t\t\t\t<string>-89.041670</string>\n\t\t\t\t<string>40.479165</string>\n"
                  "\t\t\t\t<string>rover</string>\n"
                  "\t\t\t</array>\n\t\t</array>\n\t</dict>\n</dict>\n</plist>\n");
        main = Main::open();
        ASSERT_NE(main, nullptr);
    }

    std::vector<exchange::Row> rowsOnDisk() {
        plist file(preferencesPath().toStdString());
        return exchange::loadRows(*file.root, exchange::ListKind::Stations);
    }

    Main* main = nullptr;
};

TEST_F(ExchangeWindowTest, PreviewThenImportIntoTheOpenStationsWindowAndTheFile) {
    StationsList* stations = StationsList::open();
    ui::exchange_ui::openImport(main);
    ImportDialog* dialog = ImportDialog::instance();
    ASSERT_NE(dialog, nullptr);
    // One Import window at a time: asking again brings the same one.
    ui::exchange_ui::openImport(main);
    EXPECT_EQ(ImportDialog::instance(), dialog);
    EXPECT_EQ(main->findChildren<ImportDialog*>().size(), 1);
    readAndWait(dialog, {kData + "/rover-222.log", kData + "/stations.csv"});

    // Nothing stored yet; the preview counts what the import will do, for each choice, and a
    // screen reader hears the counts.
    const QString updating =
        "Records with a grid: 5\nRepeated calls merged: 1\nWould add: 3\nWould update: 1\n"
        "Would keep: 0\nUnusable records: 3";
    EXPECT_EQ(dialog->preview->text(), updating);
    EXPECT_EQ(dialog->preview->accessibleName(), updating);
    dialog->keepExisting->setChecked(true);
    EXPECT_TRUE(dialog->preview->text().contains("Would update: 0\nWould keep: 1"));
    dialog->updateExisting->setChecked(true);
    // The refused records as a table, each file named once by its name, its path in the
    // tooltip.
    EXPECT_EQ(tableRows(dialog->refusedTable),
              (QStringList{"rover-222.log|9|W3GHI|no grid", "|10|W4JKL|bad grid EN6",
                           "stations.csv|5||no call"}));
    EXPECT_EQ(dialog->refusedTable->item(0, 0)->toolTip(), kData + "/rover-222.log");
    EXPECT_EQ(rowsOnDisk().size(), 1u);

    click(dialog->importButton);
    const QString result = "Added 3, updated 1, kept 0, refused 3, 1 repeated calls merged";
    EXPECT_EQ(dialog->summary->text(), result);
    EXPECT_EQ(dialog->summary->accessibleName(), result);
    // Told to a screen reader too, with the focus left where it was.
    EXPECT_EQ(announced(dialog->window()), result);
    // The preview counts against the list as it is now.
    EXPECT_TRUE(dialog->preview->text().contains("Would add: 0\n"))
        << dialog->preview->text().toStdString();

    const std::vector<exchange::Row> expected = {
        {"K1ABC/R", "EN51xr", "-88.041674", "41.729164", "rover"},
        {"W2DEF", "EN62ad", "-87.958333", "42.145833", ""},
        {"K1ABC", "FN42ll", "-71.041670", "42.479165", "Ann, \"the\" op"},
        {"w1xyz", "fn31", "", "", "two lines"},
    };
    EXPECT_EQ(rowsOnDisk(), expected);
    const ui::ListBoxModel& shown = stations->StoredStations->rows();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.cell(0, 1), "EN51xr");
    EXPECT_EQ(shown.cell(3, 0), "w1xyz");
    // Closing the window stores what it shows: the import stays.
    stations->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rowsOnDisk(), expected);
}

// The reading runs beside the window: the bar shows at once, Cancel stops it at once and
// nothing is left to import; a file that is no log blocks the import and says why.
TEST_F(ExchangeWindowTest, ReadingShowsProgressAndCancelsAtOnce) {
    QByteArray adif;
    for (int i = 0; i < 20000; ++i) {
        const QByteArray call = "T" + QByteArray::number(i) + "AA";
        adif +=
            "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<GRIDSQUARE:4>JO01<EOR>\n";
    }
    const QString log = config.path() + "/many.adi";
    writeFile(log, adif);
    const QByteArray before = readFile(preferencesPath());

    auto* dialog = new ImportDialog(main);
    dialog->show();
    dialog->readFiles({log, log, log, log, log});
    EXPECT_TRUE(dialog->progressBar->isVisible());
    EXPECT_TRUE(dialog->cancelButton->isVisible());
    EXPECT_FALSE(dialog->importButton->isEnabled());
    click(dialog->cancelButton);
    EXPECT_FALSE(dialog->reading());
    EXPECT_FALSE(dialog->progressBar->isVisible());
    EXPECT_EQ(dialog->preview->text(), "Reading cancelled; no files chosen.");
    EXPECT_FALSE(dialog->importButton->isEnabled());
    click(dialog->importButton);
    EXPECT_EQ(readFile(preferencesPath()), before);

    readAndWait(dialog, {log});
    EXPECT_TRUE(dialog->preview->text().startsWith("Records with a grid: 20000\n"));
    EXPECT_TRUE(dialog->importButton->isEnabled());
    readAndWait(dialog, {log, config.path()});
    EXPECT_EQ(tableRows(dialog->refusedTable),
              QStringList{QFileInfo(config.path()).fileName() + "|||is a folder, not a file"});
    EXPECT_FALSE(dialog->importButton->isEnabled());
}

TEST_F(ExchangeWindowTest, ExportWritesTheChosenTypeAndSaysWhatItWrote) {
    StationsList* stations = StationsList::open();
    stations->StoredStations->rows().appendRow({"G4ABC", "IO91wm", "-.125007", "51.520831", "Ann"});
    const QString csv = config.path() + "/out.csv";
    ASSERT_TRUE(ui::exchange_ui::exportList(exchange::ListKind::Stations, csv));
    EXPECT_EQ(readFile(csv),
              "Call,Grid,Lon,Lat,Notes\r\nK1ABC/R,EN50,-89.041670,40.479165,rover\r\n"
              "G4ABC,IO91wm,-.125007,51.520831,Ann\r\n");
    EXPECT_EQ(messages.value(0), "Exported 2 stations as CSV to " + csv);
    // A name typed without an extension takes the chosen type's.
    using ui::exchange_ui::exportPath;
    EXPECT_EQ(exportPath("/x/list", "ADIF (*.adi)"), "/x/list.adi");
    EXPECT_EQ(exportPath("/x/list", "CSV (*.csv)"), "/x/list.csv");
    EXPECT_EQ(exportPath("/x/list.csv", "ADIF (*.adi)"), "/x/list.csv");
    const QString adi = exportPath(config.path() + "/out", "ADIF (*.adi)");
    ASSERT_TRUE(ui::exchange_ui::exportList(exchange::ListKind::Stations, adi));
    EXPECT_TRUE(readFile(adi).contains("<CALL:5>G4ABC "));
    // Nothing written: a failed save, and locations as ADIF.
    EXPECT_FALSE(ui::exchange_ui::exportList(exchange::ListKind::Stations,
                                             config.path() + "/missing/folder/out.adi"));
    EXPECT_FALSE(
        ui::exchange_ui::exportList(exchange::ListKind::Locations, config.path() + "/l.adi"));
    EXPECT_FALSE(QFileInfo::exists(config.path() + "/l.adi"));
    ASSERT_EQ(messages.size(), 4);
    EXPECT_TRUE(messages[2].startsWith("Could not write"));
    EXPECT_TRUE(messages[3].startsWith("Locations are exported as CSV only"));
}

// The command line gives the texts the calculator shows for the same stations.
TEST_F(ExchangeWindowTest, CommandLineShowsTheCalculatorsTexts) {
    const char* farGrids[] = {"JO01bm", "QF56pm", "FN42ll", "AA00aa", "RR99xx", "JJ00"};
    Main::setValue(main->NearCalcFrom, 1, true);  // my station typed in decimal degrees
    main->MyLATdd->setText("42.479165");          // FN42, as the calculator computes it
    main->MyLONdd->setText("-71.041670");
    Main::setValue(main->FarCalcFrom, 0, true);
    for (const char* far : farGrids) {
        SCOPED_TRACE(far);
        main->FarGRID->setText(far);
        click(main->CalcButton);
        const CliRun path = cli({"path", "FN42", far});
        ASSERT_EQ(path.status, 0) << path.err.toStdString();
        EXPECT_EQ(field(path.out, "Bearing"), main->MyBearing->text());
        EXPECT_EQ(field(path.out, "Return bearing"), main->FarBearing->text());
        EXPECT_EQ(field(path.out, "Distance"), main->DistanceKM->text() + " km  " +
                                                   main->DistanceSM->text() + " mi  " +
                                                   main->DistanceNM->text() + " nmi");
        const CliRun position = cli({"position", far});
        EXPECT_EQ(field(position.out, "LAT"), main->FarLATdd->text());
        EXPECT_EQ(field(position.out, "LON"), main->FarLONdd->text());
        QStringList lat, lon;
        for (int i = 0; i < 4; ++i) {
            lat << main->FarLATdms[i]->text();
            lon << main->FarLONdms[i]->text();
        }
        EXPECT_EQ(field(position.out, "LAT DMS"), lat.join(':'));
        EXPECT_EQ(field(position.out, "LON DMS"), lon.join(':'));
    }
    // Decimal degrees in: the grid the calculator writes.
    Main::setValue(main->FarCalcFrom, 1, true);
    main->FarLATdd->setText("-33.5");
    main->FarLONdd->setText("151.25");
    click(main->CalcButton);
    EXPECT_EQ(cli({"grid", "-33.5", "151.25"}).out, main->FarGRID->text() + "\n");
    const CliRun dms = cli({"dms", "-33.5", "151.25"});
    QStringList lat;
    for (QLineEdit* part : main->FarLATdms) lat << part->text();
    EXPECT_EQ(field(dms.out, "LAT"), lat.join(':'));
}

TEST_F(ExchangeWindowTest, CommandLineLeavesThePreferencesAloneWhileTheProgramRuns) {
    // The program's main() holds the lock of its preferences file from before it reads it.
    const auto lock = plist_code::PreferencesLock::acquire(preferencesPath().toStdU16String());
    ASSERT_NE(lock, nullptr);
    const QByteArray before = readFile(preferencesPath());
    const CliRun import = cli({"stations", "import", kData + "/stations.csv"});
    EXPECT_EQ(import.status, 1);
    EXPECT_TRUE(import.err.contains(
        QString("the program is running (process %1)").arg(QCoreApplication::applicationPid())))
        << import.err.toStdString();
    EXPECT_EQ(readFile(preferencesPath()), before);
    // Reading is no write: the list can be looked at meanwhile.
    const CliRun list = cli({"stations", "list"});
    EXPECT_EQ(list.status, 0);
    EXPECT_TRUE(list.out.contains("K1ABC/R,EN50"));
}

}  // namespace
