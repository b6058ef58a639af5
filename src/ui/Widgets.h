// The building blocks every window of the program is made of, so that the windows look and
// behave alike: fonts, panels, fields, labels, buttons and picture wells, each made at a fixed
// place (rect in the coordinates of parent, in device-independent pixels) and named by
// objectName where the window refers to it, and the area below a window's menu bar. Every
// factory takes its arguments in one order: parent, name (where it has one), rect, then what
// it shows and how.
#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <initializer_list>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// Shows window, raises it above the others and gives it the keyboard focus: what choosing a
// window from a menu does, also when it is already open behind another one.
void bringToFront(QWidget* window);

// Gives window the menu bar (MenuBar1) and below it a fixed area of width x height pixels,
// which is returned: the window's controls stand on it, and the window takes its size.
QWidget* areaBelowMenuBar(QWidget* window, int width, int height);

// The application's font at pixels pixel size.
QFont systemFont(int pixels, bool bold);
// family where the system has it, otherwise the system's fallback font family.
QString familyOr(const QString& family, QFontDatabase::SystemFont fallback);
// Monaco (or the system's fixed font), bold, at pixels pixel size.
QFont monospaceFont(int pixels);
// font at the largest size up to its own at which each of texts fits width pixels (8 at least).
QFont fitting(QFont font, std::initializer_list<QString> texts, int width);
// Gives widget the largest font up to its own in which text fits width pixels.
void fitFont(QWidget* widget, const QString& text, int width);

// A caption in colour, vertically centred, its font shrunk until text fits.
QLabel* label(QWidget* parent, const QRect& rect, const QString& text, const QFont& font,
              const QColor& colour = Qt::black, Qt::Alignment horizontal = Qt::AlignHCenter);
// A caption in the application's font, named.
QLabel* namedLabel(QWidget* parent, const char* name, const QRect& rect, const QString& caption);

// A bordered, lighter rectangle on which controls stand; inner ones are lighter still.
QFrame* panel(QWidget* parent, const char* name, const QRect& rect, bool inner = false);
// A sunken well showing picture centred; empty for a null picture.
QLabel* well(QWidget* parent, const char* name, const QRect& rect,
             const QPixmap& picture = QPixmap());

// The calculator's fields: black on white with a thin border.
enum class FieldKind {
    Coordinate,  // Monaco bold, centred
    Hemisphere,  // system font bold, centred
    Name,        // system font, left
    Result,      // system font, centred, read-only, focused by a click only
};
QLineEdit* field(QWidget* parent, const QString& name, const QRect& rect, FieldKind kind);
// A field in the platform's own look.
QLineEdit* plainField(QWidget* parent, const char* name, const QRect& rect);
// A plain field into which at most maxTyped characters can be typed or pasted (a longer paste
// keeps its first characters); text set from code is kept whole, so a longer stored text
// survives an edit, and typing into it cannot make it longer.
QLineEdit* limitedField(QWidget* parent, const char* name, const QRect& rect, int maxTyped);

// A button in font, its font shrunk until text fits, taking the focus as focus says.
QPushButton* button(QWidget* parent, const char* name, const QRect& rect, const QString& text,
                    const QFont& font, Qt::FocusPolicy focus);
// A bold button that takes no focus when clicked and is no default button.
QPushButton* boldButton(QWidget* parent, const char* name, const QRect& rect,
                        const QString& caption);

}  // namespace ui
