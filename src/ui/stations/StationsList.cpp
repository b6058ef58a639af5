#include "ui/stations/StationsList.h"

#include <algorithm>

#include "calls/CallText.h"
#include "geo/NumberText.h"
#include "plist/preferences/Keys.h"
#include "ui/Accessibility.h"
#include "ui/CallFiles.h"
#include "ui/ControlAdapters.h"
#include "ui/GridText.h"
#include "ui/ListBox.h"
#include "ui/MessageBox.h"
#include "ui/OpenWindow.h"
#include "ui/PositionInput.h"
#include "ui/Widgets.h"
#include "ui/WindowPlace.h"
#include "ui/main/Main.h"
#include "ui/stations/CallMatcher.h"
#include "ui/stations/MatchText.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Open = ui::OpenWindow<StationsList>;

const QColor kMatchText(0xd5, 0x07, 0x0e);
const QColor kMatchBackground(0xbe, 0xbb, 0xc1);

}  // namespace

StationsList* StationsList::instance() { return Open::get(); }

StationsList* StationsList::open() {
    return Open::open([] { return new StationsList; }, ui::OpenOrder::ShowFirst);
}

void StationsList::forgetInstance() { Open::forget(this); }

// The window is taller than the stored-stations window always was by the call information at
// its foot; everything above it stands where it stood.
StationsList::StationsList() : ListWindow(QStringLiteral("Stored Stations"), 559, 560) {
    ui::keepPlace(this, std::string(preference_keys::kStationsPlace));
    setObjectName(QStringLiteral("StationsList"));
    GroupBox1 = new QGroupBox(area());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(23, 0, 518, 150);
    StaticText1 =
        ui::namedLabel(area(), "StaticText1", {34, 0, 110, 30}, QStringLiteral("Station Call"));
    Station = ui::limitedField(area(), "Station", {34, 28, 110, 22}, 16);
    StaticText4 = ui::namedLabel(area(), "StaticText4", {165, 0, 119, 30},
                                 QStringLiteral("GRID (4 or 6 Digit)"));
    GRID = ui::plainField(area(), "GRID", {165, 28, 121, 22});
    StaticText2 =
        ui::namedLabel(area(), "StaticText2", {298, 0, 110, 30}, QStringLiteral("LON (Decimal)"));
    LON = ui::plainField(area(), "LON", {298, 28, 110, 22});
    StaticText3 =
        ui::namedLabel(area(), "StaticText3", {414, 0, 110, 30}, QStringLiteral("LAT (Decimal)"));
    LAT = ui::plainField(area(), "LAT", {414, 28, 110, 22});
    StaticText5 = ui::namedLabel(area(), "StaticText5", {33, 55, 170, 21}, QStringLiteral("Notes"));
    NotesText = ui::plainField(area(), "NotesText", {33, 76, 497, 24});
    AddStation =
        ui::boldButton(area(), "AddStation", {33, 106, 110, 35}, QStringLiteral("Add Station"));
    CalcfronGrid =
        ui::boldButton(area(), "CalcfronGrid", {170, 106, 110, 35}, QStringLiteral("Calc LON/LAT"));
    CalcfronLATLON =
        ui::boldButton(area(), "CalcfronLATLON", {356, 106, 110, 35}, QStringLiteral("Calc Grid"));

    CallMatch = new ui::MatchText(area());
    CallMatch->setObjectName(QStringLiteral("CallMatch"));
    CallMatch->setGeometry(23, 155, 521, 68);
    CallMatch->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CallMatch->setFocusPolicy(Qt::ClickFocus);
    QPalette colours = CallMatch->palette();
    colours.setColor(QPalette::Text, kMatchText);
    colours.setColor(QPalette::Base, kMatchBackground);
    // The list keeps the focus, so a picked call shows no selection of its own.
    colours.setColor(QPalette::Inactive, QPalette::Highlight, kMatchBackground);
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, kMatchText);
    CallMatch->setPalette(colours);
    // Calls are plain Latin text: no kerning or shaping to work out.
    QFont plainLatin = CallMatch->font();
    plainLatin.setKerning(false);
    plainLatin.setStyleStrategy(QFont::PreferNoShaping);
    CallMatch->setFont(plainLatin);

    StoredStations = new ui::ListBox(5, area());
    StoredStations->setObjectName(QStringLiteral("StoredStations"));
    StoredStations->setGeometry(23, 233, 518, 149);
    StoredStations->setFocusPolicy(Qt::ClickFocus);

    EditEntry =
        ui::boldButton(area(), "EditEntry", {23, 389, 125, 35}, QStringLiteral("Edit Entry"));
    SaveEntry =
        ui::boldButton(area(), "SaveEntry", {152, 389, 125, 35}, QStringLiteral("Save Entry"));
    DeleteEntry =
        ui::boldButton(area(), "DeleteEntry", {283, 389, 125, 35}, QStringLiteral("Delete Entry"));
    SelectEntry =
        ui::boldButton(area(), "SelectEntry", {414, 389, 125, 35}, QStringLiteral("Select Entry"));
    BevelButton1 =
        ui::boldButton(area(), "BevelButton1", {414, 429, 125, 22}, QStringLiteral("Cancel"));
    CallInfo = new QPlainTextEdit(area());
    CallInfo->setObjectName(QStringLiteral("CallInfo"));
    CallInfo->setGeometry(23, 458, 518, 96);
    CallInfo->setReadOnly(true);
    CallInfo->setTabChangesFocus(true);
    CallInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    CallInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    setTabOrder(Station, GRID);
    setTabOrder(GRID, LON);
    setTabOrder(LON, LAT);
    setTabOrder(LAT, NotesText);
    setTabOrder(NotesText, CallInfo);

    attach(Station, AddStation, StoredStations, {Station, GRID, LON, LAT, NotesText});
    connect(StoredStations, &ui::ListBox::cellClicked, this,
            [this](int row, int column) { StoredStations_CellClick(row, column); });
    connect(StoredStations, &ui::ListBox::focusLost, this, [this] { StoredStations_LostFocus(); });
    connect(AddStation, &QPushButton::clicked, this, [this] { AddStation_Action(); });
    connect(EditEntry, &QPushButton::clicked, this, [this] { EditEntry_Action(); });
    connect(SaveEntry, &QPushButton::clicked, this, [this] { SaveEntry_Action(); });
    connect(DeleteEntry, &QPushButton::clicked, this, [this] { DeleteEntry_Action(); });
    connect(SelectEntry, &QPushButton::clicked, this, [this] { SelectEntry_Action(); });
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(Station, &QLineEdit::textChanged, this, [this] { Station_TextChange(); });
    connect(Station, &QLineEdit::selectionChanged, this, [this] { Station_SelChange(); });
    connect(CallMatch, &ui::MatchText::selectionChanged, this, [this] { CallMatch_SelChange(); });
    Station->installEventFilter(this);
    CallMatch->installEventFilter(this);
    AddMenuHandlers();
    ui::makeAccessible(this);
}

bool StationsList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Station && keyUps_.isKeyUp(Station, event)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) Station_KeyUp(key->text());
    } else if (watched == CallMatch && ui::isGotFocus(event)) {
        CallMatch_GotFocus();
    }
    return ListWindow::eventFilter(watched, event);
}

void StationsList::Event_Open() {
    QHeaderView* header = StoredStations->horizontalHeader();
    const int widths[] = {100, 80, 100, 100, 400};
    const char* headings[] = {"Station Call", "Grid Square", "LON", "LAT", "Notes"};
    StoredStations->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header->setSectionResizeMode(QHeaderView::Interactive);
    for (int column = 0; column < 5; ++column) {
        header->resizeSection(column, widths[column]);
        StoredStations->rows().setHeading(column, QString::fromLatin1(headings[column]));
    }
    loadList();
    StoredStations->setListIndex(-1);
    showCallInfo();
    Station->setFocus();
}

bool StationsList::StoredStations_CellClick(int, int) {
    rowButtonsOn();
    return false;
}

void StationsList::StoredStations_LostFocus() { rowButtonsOff(); }

void StationsList::AddStation_Action() {
    addRowFromFields(true);
    CallMatch->clear();
}

void StationsList::EditEntry_Action() {
    if (editCurrentRow()) CallMatch->clear();
}

void StationsList::SaveEntry_Action() { saveCurrentRow(); }

void StationsList::DeleteEntry_Action() {
    if (StoredStations->listIndex() < 0) return;
    CallMatch->clear();
    deleteCurrentRow();
}

void StationsList::BevelButton1_Action() { close(); }

void StationsList::Station_TextChange() { ui::upperCaseCall(Station); }

void StationsList::Station_KeyUp(const QString&) {
    showCallInfo();
    if (Station->text().isEmpty()) {
        CallMatch->clear();
        return;
    }
    matchCalls();
}

void StationsList::showCallInfo() {
    // The answer stays short enough to read: the first calls of a long list and their count.
    constexpr std::size_t kShown = 24;
    const ui::CallFiles& files = ui::callFiles();
    const QString typed = Station->text().trimmed();
    QStringList lines;
    if (!typed.isEmpty()) {
        const std::string call = ui::toStd(typed);
        if (files.countries.error().empty()) {
            const calls::Country country = files.countries.lookup(call);
            lines << typed + QStringLiteral(": ") + ui::countryText(country);
            bool gridStored = false;
            const ui::ListBoxModel& rows = StoredStations->rows();
            // Compared as Qt's texts: no copy a row, for a list of 100,000 stations.
            for (int row = 0; row < rows.size() && !gridStored; ++row)
                gridStored = !rows.cell(row, 1).isEmpty() &&
                             rows.cell(row, 0).compare(typed, Qt::CaseInsensitive) == 0;
            if (!gridStored) {
                if (const auto path = ui::centrePath(country, ui::myPosition()))
                    lines << ui::centreText(*path) + QStringLiteral(" (no grid stored)");
            }
        }
        // A pattern of the stored-call matching ("DL1*") is no key of the list.
        const bool key = std::all_of(call.begin(), call.end(),
                                     [](char c) { return calls::isCallChar(c) || c == '?'; });
        if (files.list.error().empty() && typed.size() >= 2 && key) {
            const auto listed = [](const std::vector<std::string_view>& found) {
                QStringList shown;
                for (std::size_t i = 0; i < found.size() && i < kShown; ++i)
                    shown << ui::toQt(std::string(found[i]));
                QString text = shown.join(QLatin1Char(' '));
                if (found.size() > kShown)
                    text += QStringLiteral(" and %1 more").arg(found.size() - kShown);
                return text;
            };
            const auto partial = files.list.partial(call);
            const auto near = files.list.nPlusOne(call);
            if (partial.empty() && near.empty()) {
                lines << QStringLiteral("Check partial: unique");
            } else {
                lines << QStringLiteral("Check partial: ") +
                             (partial.empty() ? QStringLiteral("none") : listed(partial));
                lines << QStringLiteral("N+1: ") +
                             (near.empty() ? QStringLiteral("none") : listed(near));
            }
        }
    }
    lines << ui::callFilesVersions();
    CallInfo->setPlainText(lines.join(QLatin1Char('\n')));
}

void StationsList::matchCalls() {
    const ui::CallMatcher matcher(ui::toQt(number_text::Uppercase(ui::toStd(Station->text()))));
    const ui::CallMatcher::Matches found = matcher.matchList(StoredStations->rows());
    // A rejected pattern leaves the list as it was; a search the engine gave up keeps the
    // calls found before it.
    if (matcher.isValid()) CallMatch->setPlainText(found.calls);
    if (!found.error.isEmpty()) ui::showMessage(found.error, ui::MessageIcon::Plain);
}

void StationsList::Station_SelChange() {}

void StationsList::CallMatch_GotFocus() {
    StoredStations->setFocus();
    rowButtonsOn();
}

void StationsList::CallMatch_SelChange() {
    const QString picked = CallMatch->selectedText();
    if (picked.isEmpty()) return;
    const std::string wanted = ui::toStd(picked);
    const ui::ListBoxModel& rows = StoredStations->rows();
    // With the same call on several rows the last one is taken.
    int found = -1;
    for (int row = 0; row < rows.size(); ++row) {
        if (number_text::equalsIgnoringCase(ui::toStd(rows.cell(row, 0)), wanted)) found = row;
    }
    if (found < 0) return;
    StoredStations->setFocus();
    StoredStations->setListIndex(found);
}

void StationsList::SelectEntry_Action() {
    const int row = StoredStations->listIndex();
    Main* main = Main::instance();
    if (row < 0 || main == nullptr) return;
    const ui::ListBoxModel& rows = StoredStations->rows();
    const ui::RowPosition position =
        ui::rowPosition(rows.cell(row, 1), rows.cell(row, 2), rows.cell(row, 3));
    if (!position.refusal.isEmpty()) {
        ui::showMessage(position.refusal);
        return;
    }
    CallMatch->clear();
    Station->clear();
    handToCalculator(*main, rows.cell(row, 0), rows.cell(row, 1), position.lon, position.lat);
}

void StationsList::handToCalculator(Main& main, const QString& call, const QString& grid,
                                    const QString& lon, const QString& lat) {
    main.StationCall->setText(call);
    main.FarGRID->setText(grid);
    main.FarLONdd->setText(lon);
    main.FarLATdd->setText(lat);
    ui::setLatitudeDms(main.FarLATdms, ui::valueOf(main.FarLATdd));
    ui::setLongitudeDms(main.FarLONdms, ui::valueOf(main.FarLONdd));
    main.calculatePath();
    main.focusFarEntry();
}
