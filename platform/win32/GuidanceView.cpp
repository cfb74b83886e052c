#include "platform/win32/GuidanceView.h"

#include <string>

#include "platform/FieldMarks.h"
#include "platform/TextFit.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

constexpr UINT_PTR kHintSubclassId = 3;

std::wstring Wide(const std::string& gbk) {
    return std::wstring(AsWide(GbkToUtf16(gbk)));
}

bool IsMultiLineEdit(HWND edit) {
    return (GetWindowLongPtrW(edit, GWL_STYLE) & ES_MULTILINE) != 0;
}

// A multi-line edit has no cue banner: the hint is drawn over its empty area
// after the edit has painted itself.
void PaintHint(HWND edit, const std::wstring& hint) {
    if (hint.empty() || GetWindowTextLengthW(edit) != 0) return;
    RECT area;
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    HDC dc = GetDC(edit);
    const HGDIOBJ font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, hint.c_str(), static_cast<int>(hint.size()), &area,
              DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, font);
    ReleaseDC(edit, dc);
}

// `data` is the hint, kept by the GuidanceView, which outlives the dialog's
// controls.
LRESULT CALLBACK HintProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(edit, HintProc, kHintSubclassId);
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    if (message == WM_PAINT) PaintHint(edit, *reinterpret_cast<const std::wstring*>(data));
    // Typing and removing repaint only what changed; the hint goes or comes whole.
    if (message == WM_CHAR || message == WM_KEYDOWN || message == WM_SETTEXT ||
        message == WM_PASTE || message == WM_CUT || message == WM_CLEAR) {
        InvalidateRect(edit, nullptr, TRUE);
    }
    return result;
}

// The hint as the cue banner shows it: whole where it fits the edit's text
// area, else shortened with an ellipsis (FitHint).
std::wstring FittedCue(HWND edit, const std::wstring& hint) {
    RECT area{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const int room = area.right - area.left - 2;
    HDC dc = GetDC(edit);
    const HGDIOBJ font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    const std::u16string fitted = FitHint(AsUtf16(hint), [&](std::u16string_view text) {
        SIZE size{};
        const std::wstring_view wide = AsWide(text);
        GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
        return size.cx <= room;
    });
    SelectObject(dc, font);
    ReleaseDC(edit, dc);
    return std::wstring(AsWide(fitted));
}

}  // namespace

GuidanceView::~GuidanceView() {
    if (tint_ != nullptr) DeleteObject(tint_);
}

void GuidanceView::Show(HWND edit, const FieldGuidance& guidance) {
    if (edit == nullptr) return;
    shown_[edit] = guidance;
    const std::wstring hint = Wide(guidance.hint);
    if (IsMultiLineEdit(edit)) {
        const auto [drawn, added] = drawnHints_.try_emplace(edit, hint);
        drawn->second = hint;
        if (added) {
            SetWindowSubclass(edit, HintProc, kHintSubclassId,
                              reinterpret_cast<DWORD_PTR>(&drawn->second));
        }
    } else {
        // Shown also while the edit has the focus: the operator reads it
        // when starting to type.
        const std::wstring cue = FittedCue(edit, hint);
        SendMessageW(edit, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(cue.c_str()));
    }
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

HBRUSH GuidanceView::EditColour(HWND edit, HDC dc) {
    const auto shown = shown_.find(edit);
    if (shown == shown_.end() || !shown->second.required) return nullptr;
    if (tint_ == nullptr) tint_ = CreateSolidBrush(kRequiredTint);
    SetBkColor(dc, kRequiredTint);
    return tint_;
}

const FieldGuidance* GuidanceView::Of(HWND edit) const {
    const auto shown = shown_.find(edit);
    return shown == shown_.end() ? nullptr : &shown->second;
}

}  // namespace quarnet
