#include "ui/WindowPlace.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "plist/plist.h"
#include "plist/plistDict.h"
#include "plist/preferences/plist_code.h"
#include "ui/ControlAdapters.h"
#include "ui/main/Main.h"

namespace ui {

namespace {

constexpr int kGap = 8;  // pixels between the calculator and a window beside it

plistDict* preferences() {
    return plist_code::plistFile ? plist_code::plistFile->root.get() : nullptr;
}

// A stored place read without touching a window: GetWindow would also give the window the
// stored title.
class StoredPlace : public controls::Window {
  public:
    std::string title() const override { return {}; }
    void setTitle(const std::string&) override {}
    int32_t left() const override { return rect.left(); }
    int32_t top() const override { return rect.top(); }
    int32_t width() const override { return rect.width(); }
    int32_t height() const override { return rect.height(); }
    void setLeft(int32_t left) override { rect.moveLeft(left); }
    void setTop(int32_t top) override { rect.moveTop(top); }
    void setWidth(int32_t width) override { rect.setWidth(width); }
    void setHeight(int32_t height) override { rect.setHeight(height); }

    QRect rect;
};

// The frame's extra size around the inner area: the window's own once the windowing system
// knows it, else the calculator's, whose frame is of the same kind.
QSize frameExtra(const QWidget& window, const QWidget* calculator) {
    const QSize own = window.frameGeometry().size() - window.geometry().size();
    if (!own.isEmpty() || calculator == nullptr) return own;
    return calculator->frameGeometry().size() - calculator->geometry().size();
}

QRect availableArea(const QRect& frame) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(frame)) return screen->availableGeometry();
    }
    return {};
}

// The stored frame rectangle of the window, when there is one on a screen now; a place on no
// screen is dropped, and one partly off its screen is moved onto it.
std::optional<QRect> rememberedFrame(plistDict& root, const std::string& key, const QSize& extra) {
    if (!root.Exists(key)) return std::nullopt;
    StoredPlace place;
    root.GetWindow(key, place);
    const QRect frame(place.rect.topLeft(), place.rect.size() + extra);
    const QRect screen = availableArea(frame);
    if (screen.isEmpty() || frame.width() <= 0 || frame.height() <= 0) return std::nullopt;
    const QSize size = frame.size().boundedTo(screen.size());
    const int x = std::clamp(frame.left(), screen.left(), screen.right() - size.width() + 1);
    const int y = std::clamp(frame.top(), screen.top(), screen.bottom() - size.height() + 1);
    return QRect(QPoint(x, y), size);
}

// Places its window when it is first shown and stores its place whenever it is hidden.
class PlaceKeeper : public QObject {
  public:
    PlaceKeeper(QWidget* window, std::string key) : QObject(window), key_(std::move(key)) {
        setObjectName(QStringLiteral("PlaceKeeper"));
        window->installEventFilter(this);
    }

    void store() const {
        auto* window = static_cast<QWidget*>(parent());
        if (plistDict* root = preferences()) root->SetWindow(key_, WindowAdapter(*window));
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            // The show event comes before the window is mapped, so the place is its first.
            if (event->type() == QEvent::Show && !placed_) {
                placed_ = true;
                place(*static_cast<QWidget*>(watched));
            } else if ((event->type() == QEvent::Close || event->type() == QEvent::Hide) &&
                       placed_) {
                // Before the window's own close handler, which may save the file; and on a
                // hide, as a dialog dismissed is hidden without a close.
                store();
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void place(QWidget& window) const {
        plistDict* root = preferences();
        if (root == nullptr) return;
        const Main* calculator = Main::instance();
        if (calculator != nullptr && !calculator->isVisible()) calculator = nullptr;
        const QSize extra = frameExtra(window, calculator);
        std::optional<QRect> frame = rememberedFrame(*root, key_, extra);
        if (!frame && calculator != nullptr) {
            const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
            frame = besideCalculator(calculator->frameGeometry(), window.size() + extra,
                                     minimum + extra, calculator->screen()->availableGeometry());
        }
        if (!frame) return;
        window.resize(frame->size() - extra);
        window.move(frame->topLeft());
    }

    std::string key_;
    bool placed_ = false;
};

}  // namespace

void keepPlace(QWidget* window, const std::string& key) { new PlaceKeeper(window, key); }

void storePlaces() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        const auto* keeper = window->findChild<PlaceKeeper*>(QStringLiteral("PlaceKeeper"),
                                                             Qt::FindDirectChildrenOnly);
        if (keeper != nullptr) keeper->store();
    }
}

QRect besideCalculator(const QRect& calculator, const QSize& frame, const QSize& minimum,
                       const QRect& screen) {
    const std::array<QRect, 4> strips = {
        QRect(QPoint(calculator.right() + 1 + kGap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(calculator.left() - 1 - kGap, screen.bottom())),
        QRect(QPoint(screen.left(), calculator.bottom() + 1 + kGap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), calculator.top() - 1 - kGap)),
    };
    // Next to the calculator: the strip's point nearest to the calculator's top-left corner.
    const auto within = [&calculator](const QRect& strip, const QSize& size) {
        const int x = std::clamp(calculator.left(), strip.left(), strip.right() - size.width() + 1);
        const int y = std::clamp(calculator.top(), strip.top(), strip.bottom() - size.height() + 1);
        return QRect(QPoint(x, y), size);
    };
    const auto holds = [](const QRect& strip, const QSize& size) {
        return strip.width() >= size.width() && strip.height() >= size.height();
    };
    for (const QRect& strip : strips) {
        if (holds(strip, frame)) return within(strip, frame);
    }
    const QRect* largest = nullptr;
    for (const QRect& strip : strips) {
        if (!holds(strip, minimum)) continue;
        const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
        if (largest == nullptr || area(strip) > area(*largest)) largest = &strip;
    }
    if (largest != nullptr) return within(*largest, frame.boundedTo(largest->size()));
    return QRect(screen.topLeft(), frame.boundedTo(screen.size()));
}

}  // namespace ui
