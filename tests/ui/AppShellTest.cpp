// The application shell: the menu bar's structure and routing, the Edit items on the focused
// field, and the About window.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <utility>

#include "UiTest.h"
#include "ui/AboutWindow.h"
#include "ui/MenuBar1.h"
#include "ui/Resources.h"
#include "ui/Version.h"
#include "ui/locations/EditWindow.h"
#include "ui/main/Main.h"
#include "ui/stations/StationsList.h"

namespace {

using ui_test::UiTest;

// Records the URLs handed to the desktop in place of a browser or mail program.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    UrlRecorder() {
        for (const char* scheme : {"http", "https", "mailto"}) {
            QDesktopServices::setUrlHandler(scheme, this, "record");
        }
    }
    ~UrlRecorder() override {
        for (const char* scheme : {"http", "https", "mailto"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    QList<QUrl> urls;
  public Q_SLOTS:
    void record(const QUrl& url) { urls << url; }
};

class AppShellTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        window = Main::open();
        ASSERT_NE(window, nullptr);
        activate(window);
        bar = window->findChild<MenuBar1*>();
        ASSERT_NE(bar, nullptr);
    }

    void choose(const char* itemName) {
        QAction* item = bar->item(itemName);
        ASSERT_NE(item, nullptr) << itemName;
        item->trigger();
    }

    Main* window = nullptr;
    MenuBar1* bar = nullptr;
};

TEST_F(AppShellTest, MenuBarHasEveryMenuAndItemInOrder) {
    struct Entry {
        QString name;
        QString text;
        QKeySequence shortcut;
    };
    const struct {
        Entry menu;
        std::vector<Entry> items;
    } expected[] = {
        {{"FileMenu", "&File", {}},
         {{"FileImportStations", "&Import Stations...", {}},
          {"FileExportStations", "&Export Stations...", {}},
          {"FileExportLocations", "Export &Locations...", {}},
          {"FileScoreLog", "&Score Log…", {}},
          {"FileSeparator", "", {}},
          {"FileQuit", "&Quit", QKeySequence::Quit}}},
        {{"EditMenu", "&Edit", {}},
         {{"EditUndo", "&Undo", QKeySequence::Undo},
          {"UntitledMenu1", "", {}},
          {"EditCut", "Cu&t", QKeySequence::Cut},
          {"EditCopy", "&Copy", QKeySequence::Copy},
          {"EditPaste", "&Paste", QKeySequence::Paste},
          {"EditClear", "&Delete", {}},
          {"UntitledMenu0", "", {}},
          {"EditSelectAll", "Select &All", QKeySequence::SelectAll}}},
        {{"WindowMenu", "Window", {}},
         {{"MainWindowItem", "Main Form", {}},
          {"LocationItem", "Locations List", {}},
          {"WindowStationsList", "Stations List", {}},
          {"WindowMap", "Map", QKeySequence(Qt::CTRL | Qt::Key_M)}}},
        {{"StationMenu", "&Station", {}},
         {{"StationGps", "&GPS...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
          {"StationRotator", "&Rotator...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
          {"StationWsjtx", "&WSJT-X...", {}},
          {"StationSunMoon", "Sun && &Moon...", {}},
          {"StationPlanes", "&Aircraft Scatter...", {}},
          {"StationSpots", "S&pots...", {}}}},
        {{"AboutMenu", "About", {}},
         {{"AboutAboutLoxalon", "About Loxalon", {}},
          {"UntitledSeparator", "", {}},
          {"AboutVisitTarvWebPage", "Visit Tarv Web Page", {}}}},
    };
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), static_cast<int>(std::size(expected)));
    for (int m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(menus[m]->objectName(), expected[m].menu.name);
        EXPECT_EQ(menus[m]->text(), expected[m].menu.text);
        EXPECT_TRUE(menus[m]->shortcut().isEmpty());
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<int>(expected[m].items.size()));
        for (int i = 0; i < items.size(); ++i) {
            const Entry& entry = expected[m].items[i];
            EXPECT_EQ(items[i]->objectName(), entry.name);
            EXPECT_EQ(items[i]->isSeparator(), entry.text.isEmpty()) << entry.name.toStdString();
            if (!entry.text.isEmpty()) {
                EXPECT_EQ(items[i]->text(), entry.text);
            }
            EXPECT_EQ(items[i]->shortcut(), entry.shortcut) << entry.name.toStdString();
        }
    }
    EXPECT_EQ(QKeySequence(QKeySequence::Copy), QKeySequence("Ctrl+C"));
}

TEST_F(AppShellTest, EditItemsActOnTheFocusedField) {
    window->MyLocation->setText("Home QTH");
    window->MyLocation->setFocus();
    choose("EditSelectAll");
    EXPECT_EQ(window->MyLocation->selectedText(), "Home QTH");
    choose("EditCut");
    EXPECT_EQ(window->MyLocation->text(), "");
    window->FarGRID->setFocus();
    choose("EditPaste");
    EXPECT_EQ(window->FarGRID->text(), "HOME q");  // the grid field's own rules still apply
    choose("EditSelectAll");
    choose("EditClear");
    EXPECT_EQ(window->FarGRID->text(), "");

    // A read-only result can be copied but not changed.
    window->DistanceKM->setText("5271.2");
    window->DistanceKM->setFocus();
    choose("EditSelectAll");
    choose("EditCopy");
    choose("EditCut");
    EXPECT_EQ(window->DistanceKM->text(), "5271.2");
    window->MyLocation->setFocus();
    choose("EditPaste");
    EXPECT_EQ(window->MyLocation->text(), "5271.2");
}

TEST_F(AppShellTest, MainFormDoesNothingWithTheMainWindowInFront) {
    window->FarGRID->setText("JO01bm");
    choose("MainWindowItem");
    EXPECT_EQ(Main::instance(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->FarGRID->text(), "JO01bm");
}

TEST_F(AppShellTest, WebPageItemOpensTheAuthorsPage) {
    UrlRecorder recorder;
    choose("AboutVisitTarvWebPage");
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0].host(), "www.example.org");
}

TEST_F(AppShellTest, AboutTitleShowsTheVersionOncePerOpening) {
    const QString title = QStringLiteral("About Loxalon %1.%2.%3")
                              .arg(version::kMajor)
                              .arg(version::kMinor)
                              .arg(version::kBug);
    EXPECT_EQ(title, "About Loxalon 2.0.0");
    choose("AboutAboutLoxalon");
    AboutWindow* about = AboutWindow::instance();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->windowTitle(), title);

    choose("AboutAboutLoxalon");  // while open: the same window, the title untouched
    EXPECT_EQ(AboutWindow::instance(), about);
    EXPECT_EQ(about->windowTitle(), title);

    click(about->AboutCancel);
    EXPECT_EQ(AboutWindow::instance(), nullptr);
    choose("AboutAboutLoxalon");
    ASSERT_NE(AboutWindow::instance(), nullptr);
    EXPECT_EQ(AboutWindow::instance()->windowTitle(), title);
}

TEST_F(AppShellTest, ReturnAndEscapeCloseTheAboutWindow) {
    for (const Qt::Key pressed : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
        choose("AboutAboutLoxalon");
        AboutWindow* about = AboutWindow::instance();
        ASSERT_NE(about, nullptr);
        activate(about);
        key(about, pressed);
        EXPECT_EQ(AboutWindow::instance(), nullptr) << pressed;
        EXPECT_FALSE(about->isVisible());
    }
}

TEST_F(AppShellTest, AboutShowsBothPicturesFromTheResourcesFolder) {
    EXPECT_TRUE(ui::resourcesFolder().endsWith("/resources"));
    choose("AboutAboutLoxalon");
    AboutWindow* about = AboutWindow::instance();
    ASSERT_NE(about, nullptr);
    for (const QLabel* well : {about->ImageWell2, about->ImageWell3}) {
        EXPECT_EQ(well->pixmap().size(), QSize(162, 166)) << well->objectName().toStdString();
        EXPECT_FALSE(well->accessibleName().isEmpty());
    }
}

// The About window shows the menu bar: its Edit items act on the release notes, and the
// items only the calculator answers do nothing there.
TEST_F(AppShellTest, AboutWindowsEditItemsActAndOthersDoNothing) {
    choose("AboutAboutLoxalon");
    AboutWindow* about = AboutWindow::instance();
    ASSERT_NE(about, nullptr);
    activate(about);
    auto* aboutBar = about->findChild<MenuBar1*>();
    ASSERT_NE(aboutBar, nullptr);
    about->EditField1->setFocus();
    QGuiApplication::clipboard()->clear();
    aboutBar->item("EditSelectAll")->trigger();
    aboutBar->item("EditCopy")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), about->EditField1->toPlainText());
    aboutBar->item("LocationItem")->trigger();
    aboutBar->item("WindowStationsList")->trigger();
    EXPECT_EQ(EditWindow::instance(), nullptr);
    EXPECT_EQ(StationsList::instance(), nullptr);
}

// A list window already open behind the calculator comes to the front when chosen again.
TEST_F(AppShellTest, WindowItemsBringAnOpenListWindowToTheFront) {
    const std::pair<const char*, std::function<QWidget*()>> items[] = {
        {"LocationItem", [] { return EditWindow::instance(); }},
        {"WindowStationsList", [] { return StationsList::instance(); }},
    };
    for (const auto& [item, instance] : items) {
        choose(item);
        QWidget* list = instance();
        ASSERT_NE(list, nullptr) << item;
        activate(window);
        choose(item);
        EXPECT_TRUE(QTest::qWaitForWindowActive(list)) << item;
        EXPECT_EQ(QApplication::activeWindow(), list) << item;
        activate(window);
    }
}

TEST_F(AppShellTest, AboutButtonsOpenMailAndWeb) {
    UrlRecorder recorder;
    choose("AboutAboutLoxalon");
    AboutWindow* about = AboutWindow::instance();
    ASSERT_NE(about, nullptr);
    click(about->PushButton1);
    click(about->PushButton2);
    ASSERT_EQ(recorder.urls.size(), 2);
    EXPECT_EQ(recorder.urls[0].scheme(), "mailto");
    EXPECT_TRUE(recorder.urls[0].path().endsWith("@example.org"));
    EXPECT_TRUE(recorder.urls[0].query().startsWith("subject="));
    EXPECT_EQ(recorder.urls[1], AboutWindow::webPage());
    EXPECT_TRUE(about->PushButton2->text().contains(AboutWindow::webPage().host()));
    EXPECT_TRUE(about->EditField1->isReadOnly());
    EXPECT_TRUE(about->EditField1->toPlainText().contains("2.0.0"));
}

}  // namespace

#include "AppShellTest.moc"
