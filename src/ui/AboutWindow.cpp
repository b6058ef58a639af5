#include "ui/AboutWindow.h"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

#include "geo/NumberText.h"
#include "plist/preferences/Keys.h"
#include "ui/Accessibility.h"
#include "ui/OpenWindow.h"
#include "ui/Resources.h"
#include "ui/Text.h"
#include "ui/Version.h"
#include "ui/Widgets.h"
#include "ui/WindowPlace.h"

namespace {

using Open = ui::OpenWindow<AboutWindow>;

const QString kAddress = QStringLiteral("loxalon@example.org");
const QString kSubject = QStringLiteral("Comments on Tarv's Loxalon");
const QString kWebPage = QStringLiteral("https://www.example.org/loxalon/");
const QString kPhotograph = QStringLiteral("Tarv.jpg");
const QString kCrystal = QStringLiteral("Crystal_Project1d.png");

// Lines end with carriage returns, as the release notes always have.
const QString kReleaseNotes = QStringLiteral(
    "14-MAR-2026\r"
    "Version 2.0.0\r"
    "\r"
    "Loxalon turns a Maidenhead grid square, decimal degrees or degrees, minutes and seconds "
    "into the other two notations and gives the beam heading each way and the great-circle "
    "distance between your station and the far station in kilometres, statute miles and "
    "nautical miles.\r"
    "\r"
    "This release keeps a list of your own locations and a list of known stations. Type the "
    "first letters of a call sign and the stored calls that begin with them are listed; "
    "choose one and its bearings and distance are shown at once. Both lists, your station "
    "and the input modes are kept between runs.\r"
    "\r"
    "02-JUN-2024\r"
    "Version 1.0.0\r"
    "\r"
    "First release: grid square, decimal degree and DMS conversion, bearings and distance, "
    "and a UTC clock for the log.\r"
    "\r"
    "For amateur-radio, non-commercial use only.\r"
    "\r"
    "73 and good luck in the contest,\r"
    "the Loxalon team - loxalon@example.org - www.example.org");

}  // namespace

AboutWindow* AboutWindow::open() {
    return Open::open([] { return new AboutWindow; }, ui::OpenOrder::EventOpenFirst);
}

AboutWindow* AboutWindow::instance() { return Open::get(); }

QUrl AboutWindow::webPage() { return QUrl(kWebPage); }

QUrl AboutWindow::mailMessage() {
    QUrl url(QStringLiteral("mailto:") + kAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), kSubject);
    url.setQuery(query);
    return url;
}

AboutWindow::AboutWindow() {
    ui::keepPlace(this, std::string(preference_keys::kAboutPlace));
    setObjectName(QStringLiteral("AboutWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Loxalon"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    // The menu bar above the window's area, so that its Edit items act here too.
    QWidget* area = ui::areaBelowMenuBar(this, 604, 417);

    ImageWell1 = ui::well(area, "ImageWell1", {9, 6, 586, 366});
    // The inner controls stand in window coordinates like everything else.
    ImageWell2 = ui::well(area, "ImageWell2", {26, 20, 162, 166}, ui::picture(kPhotograph));
    ImageWell2->setAccessibleName(QStringLiteral("Photograph: a portable station at dusk"));
    PushButton1 = ui::boldButton(area, "PushButton1", {200, 26, 206, 55},
                                 QStringLiteral("Send Email to Tarv"));
    PushButton2 = ui::boldButton(area, "PushButton2", {200, 113, 204, 55},
                                 QStringLiteral("Visit www.example.org"));
    ImageWell3 = ui::well(area, "ImageWell3", {416, 20, 162, 166}, ui::picture(kCrystal));
    ImageWell3->setAccessibleName(QStringLiteral("Picture: a blue crystal"));
    EditField1 = new QPlainTextEdit(area);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(26, 198, 552, 166);
    EditField1->setReadOnly(true);
    EditField1->setFrameStyle(QFrame::NoFrame);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    EditField1->setPlainText(kReleaseNotes);
    AboutCancel = new QPushButton(QStringLiteral("Cancel"), area);
    AboutCancel->setObjectName(QStringLiteral("AboutCancel"));
    AboutCancel->setGeometry(515, 384, 80, 20);
    AboutCancel->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, &AboutWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &AboutWindow::PushButton2_Action);
    connect(AboutCancel, &QPushButton::clicked, this, &AboutWindow::AboutCancel_Action);
    ui::makeAccessible(this);
}

AboutWindow::~AboutWindow() { Open::forget(this); }

void AboutWindow::closeEvent(QCloseEvent* event) {
    Open::forget(this);
    QWidget::closeEvent(event);
}

void AboutWindow::Event_Open() {
    setWindowTitle(windowTitle() + QLatin1Char(' ') + ui::toQt(number_text::Str(version::kMajor)) +
                   QLatin1Char('.') + ui::toQt(number_text::Str(version::kMinor)) +
                   QLatin1Char('.') + ui::toQt(number_text::Str(version::kBug)));
}

void AboutWindow::PushButton1_Action() { QDesktopServices::openUrl(mailMessage()); }

void AboutWindow::PushButton2_Action() { QDesktopServices::openUrl(webPage()); }

void AboutWindow::AboutCancel_Action() { close(); }

// Return presses the default button and Escape the cancel button; both are AboutCancel.
void AboutWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            AboutCancel->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}
