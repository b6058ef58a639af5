#include "ui/station/MyStation.h"

#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include "station/GpsFix.h"
#include "ui/Text.h"
#include "ui/main/Main.h"

namespace ui {

namespace {

// Whether "Calculate" would take the far station without asking for it: a message box that
// pops up by itself while the user is typing would be worse than no bearing.
bool farStationComplete(const Main& main) {
    if (main.FarCalcFrom[0]->isChecked()) {
        const auto length = main.FarGRID->text().size();
        return length == 4 || length == 6;
    }
    if (main.FarCalcFrom[1]->isChecked()) {
        return !main.FarLONdd->text().isEmpty() && !main.FarLATdd->text().isEmpty();
    }
    if (main.FarCalcFrom[2]->isChecked()) {
        for (const auto* group : {&main.FarLONdms, &main.FarLATdms}) {
            for (const QLineEdit* edit : *group) {
                if (edit->text().isEmpty()) return false;
            }
        }
        return true;
    }
    return false;
}

}  // namespace

void makeMyStation(double latitude, double longitude, bool keepFocus) {
    Main* main = Main::instance();
    if (main == nullptr) return;
    // The calculator's own focus, whether or not it is the active window: the calculations
    // move it to the far station's field.
    QPointer<QWidget> focused = main->focusWidget();
    auto* edit = qobject_cast<QLineEdit*>(focused.data());
    const int cursor = edit ? edit->cursorPosition() : 0;
    const int selectionStart = edit ? edit->selectionStart() : -1;
    const int selectionLength = edit ? static_cast<int>(edit->selectedText().size()) : 0;

    const station::PositionTexts texts = station::positionTexts(latitude, longitude);
    Main::setValue(main->NearCalcFrom, 1, true);
    main->MyLATdd->setText(ui::toQt(texts.latitudeDecimal));
    main->MyLONdd->setText(ui::toQt(texts.longitudeDecimal));
    main->ReCalcMyData_Action();
    if (farStationComplete(*main)) main->CalcButton_Action();

    if (!keepFocus || focused.isNull()) return;
    focused->setFocus(Qt::OtherFocusReason);
    if (edit) {
        if (selectionStart >= 0) {
            edit->setSelection(selectionStart, selectionLength);
        } else {
            edit->deselect();
            edit->setCursorPosition(cursor);
        }
    }
}

}  // namespace ui
