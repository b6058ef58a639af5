// Import and export in the windows, and the command line beside them: what the import window
// shows before anything changes, what an import stores, that a cancelled import leaves the
// file byte for byte, that the command line shows the calculator's texts, and that it leaves
// the preferences file alone while the program runs.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "UiTest.h"
#include "exchange/StoredList.h"
#include "plist/plist.h"
#include "ui/ListBox.h"
#include "ui/exchange/FileMenu.h"
#include "ui/exchange/ImportDialog.h"
#include "ui/main/Main.h"
#include "ui/stations/StationsList.h"

namespace {

using ui::exchange_ui::ImportDialog;
using uitest::UiTest;

const QString kData = QStringLiteral(LOXALON_EXCHANGE_DATA);

struct CliRun {
    int status = -1;
    QString out, err;
};

// Runs the command line as a user would, in this test's Preferences folder.
CliRun cli(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(LOXALON_CLI), args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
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
    auto* dialog = new ImportDialog(main);
    dialog->show();
    dialog->readFiles({kData + "/rover-222.log", kData + "/stations.csv"});

    // Nothing stored yet; the rover's last grid differs from the stored one.
    EXPECT_EQ(dialog->preview->text(),
              "Records with a grid: 5\nNew calls: 3\n"
              "Calls already stored with a different grid: 1\nUnusable records: 3");
    EXPECT_EQ(dialog->refusedLines->toPlainText(), kData + "/rover-222.log:9: no grid\n" + kData +
                                                       "/rover-222.log:10: bad grid EN6\n" + kData +
                                                       "/stations.csv:5: no call");
    EXPECT_EQ(rowsOnDisk().size(), 1u);

    dialog->updateExisting->setChecked(true);
    click(dialog->importButton);
    EXPECT_EQ(dialog->summary->text(), "Added 3, updated 1, kept 0, refused 3");
    // Told to a screen reader too, with the focus left where it was.
    EXPECT_EQ(announced(dialog->window()), dialog->summary->text());

    const std::vector<exchange::Row> expected = {
        {"K1ABC/R", "EN51xr", "-88.041674", "41.729164", "rover"},
        {"W2DEF", "EN62ad", "-87.958333", "42.145833", ""},
        {"K1ABC", "FN42ll", "-71.041670", "42.479165", "Ann, \"the\" op"},
        {"W1XYZ", "FN31", "-73.041670", "41.479165", "two lines"},
    };
    EXPECT_EQ(rowsOnDisk(), expected);
    const ui::ListBoxModel& shown = stations->StoredStations->rows();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.cell(0, 1), "EN51xr");
    EXPECT_EQ(shown.cell(3, 0), "W1XYZ");
    // Closing the window stores what it shows: the import stays.
    stations->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rowsOnDisk(), expected);
}

TEST_F(ExchangeWindowTest, CancelledImportLeavesTheFileByteForByte) {
    // Enough stations for several parts, so Cancel is seen before the first is merged.
    QByteArray adif;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray call = "T" + QByteArray::number(i) + "AA";
        adif +=
            "<CALL:" + QByteArray::number(call.size()) + ">" + call + "<GRIDSQUARE:4>JO01<EOR>\n";
    }
    const QString log = config.path() + "/many.adi";
    writeFile(log, adif);
    const QByteArray before = readFile(preferencesPath());

    auto* dialog = new ImportDialog(main);
    dialog->show();
    dialog->readFiles({log});
    EXPECT_TRUE(dialog->preview->text().startsWith("Records with a grid: 3000\n"));
    QTimer::singleShot(0, dialog, [dialog] {
        if (auto* progress = dialog->findChild<QProgressDialog*>("progress")) progress->cancel();
    });
    dialog->runImport();

    EXPECT_EQ(dialog->summary->text(), "Import cancelled; nothing was changed.");
    EXPECT_EQ(readFile(preferencesPath()), before);
    // The open tree did not take the import either: the next close saves the old list.
    StationsList::open()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(rowsOnDisk().size(), 1u);
}

TEST_F(ExchangeWindowTest, ExportWritesWhatTheOpenWindowShows) {
    StationsList* stations = StationsList::open();
    stations->StoredStations->rows().appendRow({"G4ABC", "IO91wm", "-.125007", "51.520831", "Ann"});
    const QString csv = config.path() + "/out.csv";
    ASSERT_TRUE(ui::exchange_ui::exportList(exchange::ListKind::Stations, csv));
    EXPECT_EQ(readFile(csv),
              "Call,Grid,Lon,Lat,Notes\r\nK1ABC/R,EN50,-89.041670,40.479165,rover\r\n"
              "G4ABC,IO91wm,-.125007,51.520831,Ann\r\n");
    EXPECT_FALSE(ui::exchange_ui::exportList(exchange::ListKind::Stations,
                                             config.path() + "/missing/folder/out.adi"));
    EXPECT_EQ(messages.size(), 1);
}

// The command line gives the texts the calculator shows for the same stations.
TEST_F(ExchangeWindowTest, CommandLineShowsTheCalculatorsTexts) {
    const char* farGrids[] = {"JO01bm", "QF56pm", "FN42ll", "AA00aa", "RR99xx", "JJ00"};
    main->MyLATdd->setText("42.479165");  // FN42, as the calculator computes it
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
