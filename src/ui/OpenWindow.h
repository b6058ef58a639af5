// The one open window of a kind: the calculator, each list window and the About window exist
// at most once, and other windows reach that one through its class's instance(). A window is
// remembered when it is made and forgotten when it closes (or, at the latest, when it is
// destroyed), so a closing window is no longer found while it waits for its deletion.
#pragma once

#include <QPointer>

namespace ui {

template <typename Window>
class OpenWindow {
  public:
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
