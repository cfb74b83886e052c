// A multi-line edit control that shows its text masked, as a password box
// does. The system's multi-line edit ignores ES_PASSWORD and would show a
// secret in clear.
//
// The control itself holds the mask: one kMask for each UTF-16 unit of the
// text (every character GBK can hold is one unit), with CR and LF kept, so
// the operator sees the lines. The real text lives beside it, in this object.
// So whatever the control draws, wraps, measures, limits to its visible area,
// copies or hands to another thread or program is the mask; only WM_GETTEXT
// sent from the control's own thread gets the real text (and Text() does).
// Drawing masks over a control that holds the real text was rejected: the
// control draws typed text at once, outside WM_PAINT, and would wrap, place
// the caret and limit the text by the widths of characters it does not show.
//
// Each edit reaches the control as the mask of its text: a typed character
// (WM_CHAR, and WM_IME_CHAR as one), Enter (CR LF), WM_PASTE, EM_REPLACESEL,
// WM_SETTEXT; Ctrl+V and Shift+Insert are sent on as WM_PASTE, so that every
// subclass sees the paste. Removals (Backspace, Delete, WM_CLEAR) are the
// control's own. After each message the text is settled from what the
// control then holds, its length and its caret: an insertion that the
// visible area refused or cut short is refused or cut short in the text as
// well. A change that cannot be explained so is undone in the control, so
// the control always holds the mask of the text. Copy, cut and undo do
// nothing (Ctrl+C, Ctrl+X, Ctrl+Z, Ctrl+Insert, Shift+Delete, the messages),
// and the input method is off for the control, whose composition window would
// show the text.
//
// EN_CHANGE: the control raises it in the middle of an edit, before the text
// is settled, so the parent must ask HoldsChange for every EN_CHANGE from the
// control and drop those it holds. Once the text is settled, the edit raises
// EN_CHANGE again itself, once for each edit that the control raised it for
// and took: each accepted keystroke, paste or removal; none for a keystroke
// that the visible area refused, nor for WM_SETTEXT (a multi-line edit raises
// none for it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/win32/Win32.h"

namespace quarnet {

class MaskedEdit {
  public:
    static constexpr wchar_t kMask = L'\u25CF';

    // Subclasses `edit`, a multi-line edit control, until it is destroyed; its
    // present text becomes the text and is masked at once. Subclasses that
    // must see the real text (input checks) go on after this one.
    explicit MaskedEdit(HWND edit);
    ~MaskedEdit();
    MaskedEdit(const MaskedEdit&) = delete;
    MaskedEdit& operator=(const MaskedEdit&) = delete;

    // The real text, for the control's own program whatever thread a message
    // to it came from.
    const std::wstring& Text() const { return text_; }

    // For the parent's WM_COMMAND with EN_CHANGE from the control: true when
    // the control raised it within an edit that this object raises it for
    // once the edit is settled.
    bool HoldsChange();

  private:
    struct Selection {
        DWORD start = 0;
        DWORD end = 0;
    };
    // The EN_CHANGE raised within one message of ours to the control.
    struct Changes {
        bool held = false;     // by the control
        bool settled = false;  // by an edit settled within the message
    };

    static LRESULT CALLBACK Proc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR self);
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(wchar_t c, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM key, LPARAM lParam);
    LRESULT Paste();
    LRESULT Replace(std::wstring_view text);
    LRESULT SetText(const wchar_t* text);
    LRESULT CopyText(WPARAM size, wchar_t* buffer) const;
    LRESULT Edit(UINT message, WPARAM wParam, LPARAM lParam, std::wstring_view inserted);
    std::pair<LRESULT, Changes> Forward(UINT message, WPARAM wParam, LPARAM lParam);
    void Settle(Selection before, std::wstring_view inserted, Changes changes);
    std::optional<std::wstring> Edited(Selection before, std::wstring_view inserted,
                                       const std::wstring& shown) const;
    std::optional<std::wstring> Inserted(Selection before, std::wstring_view inserted,
                                         std::size_t shownLength, DWORD caret) const;
    std::optional<std::wstring> Removed(std::size_t shownLength, DWORD caret) const;
    void Restore(Selection selection);
    void RaiseChange();
    void Detach();
    std::wstring NativeText() const;
    Selection NativeSelection() const;

    HWND edit_;
    std::wstring text_;
    int depth_ = 0;    // messages of ours under way in the control
    Changes changes_;  // within the innermost one
};

}  // namespace quarnet
