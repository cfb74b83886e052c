// A dialog larger than the screen's work area: cut to the work area, with
// scroll bars that move its controls, so that every control can be reached
// with the mouse. A dialog that fits is left alone.
#pragma once

#include "platform/win32/Win32.h"

namespace quarnet {

class DialogScroller {
  public:
    // Fits the dialog, which must not have scrolled yet, into `workArea`
    // (screen coordinates) and moves it inside it.
    void Fit(HWND dialog, const RECT& workArea);
    bool Scrolls() const { return across_ || down_; }

    // WM_HSCROLL, WM_VSCROLL and WM_MOUSEWHEEL of the dialog; false for
    // every other message.
    bool OnMessage(UINT message, WPARAM wParam);
    // Scrolls `control` into view, as far as it fits.
    void Show(HWND control);
    // Scrolls `place` (client coordinates) into view; where it does not fit,
    // its top left.
    void ShowPlace(const RECT& place);

  private:
    void ScrollTo(int bar, int position);
    void Step(int bar, int request);
    int Position(int bar) const;

    HWND dialog_ = nullptr;
    bool across_ = false;
    bool down_ = false;
};

// The work area of the monitor that holds most of the window.
RECT WorkAreaOf(HWND window);

}  // namespace quarnet
