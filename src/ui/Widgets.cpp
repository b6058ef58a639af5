#include "ui/Widgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>
#include <QWidget>

#include <algorithm>

#include "ui/MenuBar1.h"

namespace ui {

namespace {

// Limits what is typed or pasted, never what code sets (maxLength would cut a longer stored
// call or name being edited): an edit may not make the text longer than maxTyped characters or
// than it already was, and what overflows is dropped from the end of the inserted text, so a
// long paste keeps its first characters.
class TypedLengthValidator : public QValidator {
  public:
    TypedLengthValidator(QLineEdit* field, int maxTyped)
        : QValidator(field), field_(field), maxTyped_(maxTyped), room_(maxTyped) {
        // Runs after each change is validated: the room is that of the text before the edit.
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
            room_ = std::max<qsizetype>(maxTyped_, text.size());
        });
    }

    State validate(QString& input, int& pos) const override {
        // Text set from code clears the modified flag before it is validated.
        if (!field_->isModified() || input.size() <= room_) return Acceptable;
        qsizetype cut = input.size() - room_;
        qsizetype from = std::max<qsizetype>(0, pos - cut);
        if (from > 0 && input[from].isLowSurrogate()) {
            --from;
            ++cut;
        }
        input.remove(from, cut);
        pos = static_cast<int>(from);
        return Acceptable;
    }

  private:
    QLineEdit* field_;
    qsizetype maxTyped_;
    qsizetype room_;
};

}  // namespace

void bringToFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* areaBelowMenuBar(QWidget* window, int width, int height) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(new MenuBar1(window));
    auto* area = new QWidget(window);
    area->setFixedSize(width, height);
    layout->addWidget(area);
    return area;
}

// The calculator's font sizes were set on a 72 dpi screen, where a point is a pixel; pixel
// sizes keep the layout the same at every screen resolution and scale with the display.
QFont systemFont(int pixels, bool bold) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// family where the system has it, otherwise fallback. Resolved once: a missing family would
// otherwise send every font lookup through the system's substitution rules.
QString familyOr(const QString& family, QFontDatabase::SystemFont fallback) {
    return QFontDatabase::hasFamily(family) ? family : QFontDatabase::systemFont(fallback).family();
}

QFont monospaceFont(int pixels) {
    static const QString family = familyOr(QStringLiteral("Monaco"), QFontDatabase::FixedFont);
    QFont font(family);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The largest size up to font's own at which every text fits width, so that a wider fallback
// font never clips a caption. The first guess scales by the overshoot, so hardly any size in
// between is loaded (each costs a font of its own at start-up).
QFont fitting(QFont font, std::initializer_list<QString> texts, int width) {
    const auto widest = [&texts](const QFont& candidate) {
        int advance = 0;
        for (const QString& text : texts) {
            advance = std::max(advance, QFontMetrics(candidate).horizontalAdvance(text));
        }
        return advance;
    };
    const int advance = widest(font);
    if (advance <= width) return font;
    for (int pixels = std::max(8, font.pixelSize() * width / advance);; --pixels) {
        font.setPixelSize(pixels);
        if (pixels == 8 || widest(font) <= width) return font;
    }
}

void fitFont(QWidget* widget, const QString& text, int width) {
    widget->setFont(fitting(widget->font(), {text}, width));
}

QLabel* label(QWidget* parent, const QRect& rect, const QString& text, const QFont& font,
              const QColor& colour, Qt::Alignment horizontal) {
    auto* caption = new QLabel(text, parent);
    caption->setGeometry(rect);
    caption->setFont(font);
    caption->setAlignment(horizontal | Qt::AlignVCenter);
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    caption->setPalette(palette);
    if (!text.isEmpty()) fitFont(caption, text, rect.width());
    return caption;
}

namespace {

// An image well without a picture: a bordered, lighter rectangle on which controls stand.
// Painted directly rather than through a style sheet, which would slow down every widget of
// the window at start-up.
class Panel : public QFrame {
  public:
    Panel(QWidget* parent, bool inner) : QFrame(parent), inner(inner) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(inner ? QColor(0x9a, 0xa7, 0xb4) : QColor(0x02, 0x1f, 0x38));
        painter.setBrush(inner ? QColor(0xf8, 0xf9, 0xfa) : QColor(0xe9, 0xed, 0xf1));
        const qreal radius = inner ? 4 : 6;
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }

  private:
    bool inner;
};

}  // namespace

QFrame* panel(QWidget* parent, const char* name, const QRect& rect, bool inner) {
    auto* well = new Panel(parent, inner);
    well->setObjectName(QString::fromLatin1(name));
    well->setGeometry(rect);
    return well;
}

namespace {

// A text field with a thin border: the platform frame takes so much room that four digits
// of seconds would not fit a 36-pixel field.
class Field : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        painter.setPen(hasFocus() ? QColor(0x2f, 0x6f, 0xba) : QColor(0x8d, 0x99, 0xa6));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

}  // namespace

QLineEdit* field(QWidget* parent, const QString& name, const QRect& rect, FieldKind kind) {
    auto* edit = new Field(parent);
    edit->setObjectName(name);
    edit->setFrame(false);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);
    edit->setGeometry(rect);
    switch (kind) {
        case FieldKind::Coordinate:
            edit->setFont(monospaceFont(12));
            edit->setAlignment(Qt::AlignCenter);
            break;
        case FieldKind::Hemisphere:
            edit->setFont(systemFont(12, true));
            edit->setAlignment(Qt::AlignCenter);
            break;
        case FieldKind::Name:
            edit->setFont(systemFont(12, false));
            edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            break;
        case FieldKind::Result:
            edit->setFont(systemFont(12, false));
            edit->setAlignment(Qt::AlignCenter);
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::ClickFocus);
            break;
    }
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const QRect& rect, const QString& text,
                    const QFont& font, Qt::FocusPolicy focus) {
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QString::fromLatin1(name));
    push->setGeometry(rect);
    push->setFont(font);
    push->setFocusPolicy(focus);
    fitFont(push, text, rect.width() - 8);
    return push;
}

QLabel* namedLabel(QWidget* parent, const char* name, const QRect& rect, const QString& caption) {
    auto* text = new QLabel(caption, parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setGeometry(rect);
    return text;
}

QLabel* well(QWidget* parent, const char* name, const QRect& rect, const QPixmap& picture) {
    auto* frame = new QLabel(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(rect);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    frame->setAlignment(Qt::AlignCenter);
    frame->setPixmap(picture);
    return frame;
}

QLineEdit* plainField(QWidget* parent, const char* name, const QRect& rect) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(rect);
    return edit;
}

QLineEdit* limitedField(QWidget* parent, const char* name, const QRect& rect, int maxTyped) {
    QLineEdit* edit = plainField(parent, name, rect);
    edit->setValidator(new TypedLengthValidator(edit, maxTyped));
    return edit;
}

QPushButton* boldButton(QWidget* parent, const char* name, const QRect& rect,
                        const QString& caption) {
    auto* push = new QPushButton(caption, parent);
    push->setObjectName(QString::fromLatin1(name));
    push->setGeometry(rect);
    push->setFocusPolicy(Qt::NoFocus);
    push->setAutoDefault(false);
    QFont bold = push->font();
    bold.setBold(true);
    push->setFont(bold);
    return push;
}

}  // namespace ui
