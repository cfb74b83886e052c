// The format hints and required marks of one dialog's edits, the Windows way:
// the hint as a cue banner (drawn here in a multi-line edit, which has none),
// shortened with an ellipsis where the edit is too narrow for it, a
// required edit on a tinted background. None of it is the edit's text; the
// dialog puts both into the edit's tooltip as well.
#pragma once

#include <map>
#include <string>

#include "platform/Dialog.h"
#include "platform/FieldMarks.h"
#include "platform/win32/Win32.h"

namespace quarnet {

class GuidanceView {
  public:
    GuidanceView() = default;
    ~GuidanceView();
    GuidanceView(const GuidanceView&) = delete;
    GuidanceView& operator=(const GuidanceView&) = delete;

    // Shows `guidance` on `edit`.
    void Show(HWND edit, const FieldGuidance& guidance);
    // The answer to the dialog's WM_CTLCOLOREDIT for `edit`: the tint of a
    // required edit, or nullptr for the system's colours.
    HBRUSH EditColour(HWND edit, HDC dc);
    // What the edit shows now (tests).
    const FieldGuidance* Of(HWND edit) const;

  private:
    std::map<HWND, FieldGuidance> shown_;
    std::map<HWND, std::wstring> drawnHints_;  // of multi-line edits, which have no cue banner
    HBRUSH tint_ = nullptr;
};

// The colour of a required edit's background (kRequiredTintRgb).
inline constexpr COLORREF kRequiredTint =
    RGB((kRequiredTintRgb >> 16) & 0xFF, (kRequiredTintRgb >> 8) & 0xFF, kRequiredTintRgb & 0xFF);

}  // namespace quarnet
