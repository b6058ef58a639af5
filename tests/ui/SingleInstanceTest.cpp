// One program per preferences file, with the real program as the one already running: a
// second start brings it to the front and ends without touching the file; when the running
// one does not answer (stopped with SIGSTOP), the user chooses between read-only and quit.
#include <signal.h>

#include <QProcess>

#include "UiTest.h"
#include "plist/preferences/PreferencesLock.h"
#include "plist/preferences/plist_code.h"
#include "ui/SingleInstance.h"

namespace {

class SingleInstanceTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        ui::setChoiceSink([this](const QString& text, const QStringList& choices) {
            asked << text;
            offered = choices;
            return answer;
        });
    }
    void TearDown() override {
        ui::setChoiceSink({});
        UiTest::TearDown();
    }

    // Starts the program on this test's Preferences folder, as a desktop would.
    void startProgram(QProcess& program) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", config.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(LOXALON_APP, {});
        ASSERT_TRUE(program.waitForStarted());
    }

    std::filesystem::path preferences() const { return preferencesPath().toStdString(); }

    QTemporaryDir runtime;  // the user's runtime folder, where the program listens
    QStringList asked;
    QStringList offered;
    int answer = 0;
};

TEST_F(SingleInstanceTest, ASecondStartHandsOverOrAsksWhenTheOwnerHangs) {
    const QByteArray saved =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
        "<dict>\n\t<key>Grid</key>\n\t<string>FN42ll</string>\n</dict>\n"
        "</plist>\n";
    writeFile(preferencesPath(), saved);
    QProcess first;
    startProgram(first);
    const auto lockFile = plist_code::PreferencesLock::lockFileOf(preferences());
    const QByteArray ownedByFirst = QByteArray::number(first.processId()) + "\n";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return readFile(QString::fromStdString(lockFile.string())).startsWith(ownedByFirst);
        },
        30000));
    const QByteArray lock = readFile(QString::fromStdString(lockFile.string()));
    EXPECT_EQ(ui::claimPreferences(preferences(), 10000), ui::StartAs::Handed);

    // A second real start ends at once with success and leaves the file and the lock alone.
    QProcess second;
    startProgram(second);
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(readFile(QString::fromStdString(lockFile.string())), lock);
    EXPECT_EQ(readFile(preferencesPath()), saved);
    EXPECT_TRUE(asked.isEmpty());

    // The owner hangs: its socket still takes the connection but nothing answers.
    ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);
    const struct {
        int answer;
        ui::StartAs expected;
    } choices[] = {{0, ui::StartAs::ReadOnly}, {1, ui::StartAs::Quit}};
    for (const auto& choice : choices) {
        answer = choice.answer;
        asked.clear();
        EXPECT_EQ(ui::claimPreferences(preferences(), 500), choice.expected);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QString("(process %1)").arg(first.processId())) &&
                    asked[0].contains(preferencesPath()) && asked[0].contains("does not answer"))
            << asked[0].toStdString();
        EXPECT_EQ(offered, (QStringList{"Open &Read-Only", "&Quit"}));
    }
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);

    // Closed, the first program gives the file up; the next start owns it.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_FALSE(std::filesystem::exists(lockFile));
    EXPECT_EQ(ui::claimPreferences(preferences(), 500), ui::StartAs::Owner);
    EXPECT_TRUE(readFile(QString::fromStdString(lockFile.string()))
                    .startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}

TEST_F(SingleInstanceTest, AReadOnlyFileIsNeverWritten) {
    const QByteArray saved =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
        "<dict>\n\t<key>Grid</key>\n\t<string>FN42ll</string>\n</dict>\n"
        "</plist>\n";
    writeFile(preferencesPath(), saved);
    plist_code::SetReadOnly(true);
    ASSERT_TRUE(plist_code::Open_plistfile());
    plist_code::plistFile->root->SetString("Grid", "JO01bm");
    plist_code::plistFile->Save(true);
    plist_code::OpenSecondFile()->Save();
    plist_code::SetReadOnly(false);
    EXPECT_EQ(readFile(preferencesPath()), saved);
}

}  // namespace
