// The one open window of a kind: the calculator, each list window, the About, GPS, rotator
// and map windows exist at most once, and other windows reach that one through its class's
// instance(). A window is remembered when it is made and forgotten when it closes (or, at the
// latest, when it is destroyed), so a closing window is no longer found while it waits for its
// deletion.
#pragma once

#include <QPointer>

namespace ui {

// When a new window's Event_Open runs: before it is shown (a window that puts its settings and
// place in its controls first), or once it is on screen (a list window fills its list there).
enum class OpenOrder { EventOpenFirst, ShowFirst };

template <typename Window>
class OpenWindow {
  public:
    // The window of the kind, on screen. An open one is shown and raised. Otherwise make()
    // makes one, which is remembered, opened by its Event_Open and shown in the order given;
    // nullptr when its Event_Open closed it (the calculator without a preferences file it may
    // use).
    template <typename Make>
    static Window* open(Make make, OpenOrder order) {
        if (Window* window = get()) {
            window->show();
            window->raise();
            return window;
        }
        Window* window = make();
        set(window);
        if (order == OpenOrder::ShowFirst) window->show();
        window->Event_Open();
        if (get() != window) return nullptr;
        if (order == OpenOrder::EventOpenFirst) window->show();
        return window;
    }

    // The open window, or nullptr.
    static Window* get() { return slot().data(); }
    static void set(Window* window) { slot() = window; }
    // Forgets window when it is the one remembered; another one stays.
    static void forget(const Window* window) {
        if (slot() == window) slot() = nullptr;
    }

  private:
    static QPointer<Window>& slot() {
        static QPointer<Window> open;
        return open;
    }
};

}  // namespace ui
