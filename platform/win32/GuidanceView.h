// The format hints and required marks of one dialog's edits, the Windows way:
// the hint as a cue banner (drawn here in a multi-line edit, which has none)
// and, with the required note, as the edit's tooltip; a required edit on a
// tinted background. None of it is the edit's text.
#pragma once

#include <map>
#include <string>

#include "platform/Dialog.h"
#include "platform/win32/Win32.h"

namespace quarnet {

class GuidanceView {
  public:
    GuidanceView() = default;
    ~GuidanceView();
    GuidanceView(const GuidanceView&) = delete;
    GuidanceView& operator=(const GuidanceView&) = delete;

    // Shows `guidance` on `edit`, a control of `dialog`.
    void Show(HWND dialog, HWND edit, const FieldGuidance& guidance);
    // The answer to the dialog's WM_CTLCOLOREDIT for `edit`: the tint of a
    // required edit, or nullptr for the system's colours.
    HBRUSH EditColour(HWND edit, HDC dc);
    // What the edit shows now (tests).
    const FieldGuidance* Of(HWND edit) const;

  private:
    void ShowTooltip(HWND dialog, HWND edit, const FieldGuidance& guidance, bool known);

    std::map<HWND, FieldGuidance> shown_;
    std::map<HWND, std::wstring> drawnHints_;  // of multi-line edits, which have no cue banner
    HWND tooltip_ = nullptr;                   // owned by the dialog, destroyed with it
    HBRUSH tint_ = nullptr;
};

// The colour of a required edit's background.
inline constexpr COLORREF kRequiredTint = RGB(255, 224, 224);

}  // namespace quarnet
