#include "platform/win32/MaskedEdit.h"

#include <algorithm>

#include "platform/win32/SystemText.h"
#include "text/CharClass.h"

namespace quarnet {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr wchar_t kCtrlC = 0x03;
constexpr wchar_t kCtrlV = 0x16;
constexpr wchar_t kCtrlX = 0x18;
constexpr wchar_t kCtrlZ = 0x1A;

bool IsLineBreak(wchar_t c) {
    return c == L'\r' || c == L'\n';
}

bool IsPressed(int key) {
    return GetKeyState(key) < 0;
}

std::wstring Masked(std::wstring_view text) {
    std::wstring mask(text);
    for (wchar_t& c : mask) {
        if (!IsLineBreak(c)) c = MaskedEdit::kMask;
    }
    return mask;
}

template <class T>
LPARAM AsLParam(T* pointer) {
    return reinterpret_cast<LPARAM>(pointer);
}

}  // namespace

MaskedEdit::MaskedEdit(HWND edit) : edit_(edit) {
    ImmAssociateContext(edit, nullptr);
    const std::wstring text = WindowText(edit);
    SetWindowSubclass(edit, Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    SetWindowTextW(edit, text.c_str());
}

MaskedEdit::~MaskedEdit() {
    if (edit_ != nullptr) Detach();
}

bool MaskedEdit::HoldsChange() {
    if (depth_ == 0) return false;
    changes_.held = true;
    return true;
}

LRESULT CALLBACK MaskedEdit::Proc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
    return reinterpret_cast<MaskedEdit*>(self)->Receive(message, wParam, lParam);
}

LRESULT MaskedEdit::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_GETTEXT:
            if (InSendMessage()) break;
            return CopyText(wParam, reinterpret_cast<wchar_t*>(lParam));
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(text_.size());
        case WM_SETTEXT:
            return SetText(reinterpret_cast<const wchar_t*>(lParam));
        case WM_CHAR:
            return OnChar(static_cast<wchar_t>(wParam), lParam);
        case WM_IME_CHAR:
            return SendMessageW(edit_, WM_CHAR, wParam, lParam);
        case WM_KEYDOWN:
            return OnKeyDown(wParam, lParam);
        case WM_PASTE:
            return Paste();
        case EM_REPLACESEL:
            return lParam == 0 ? 0 : Replace(reinterpret_cast<const wchar_t*>(lParam));
        case WM_COPY:
        case WM_CUT:
        case WM_UNDO:
        case EM_UNDO:
        case EM_CANUNDO:
            return 0;
        case WM_NCDESTROY: {
            const HWND edit = edit_;
            Detach();
            return DefSubclassProc(edit, message, wParam, lParam);
        }
    }
    if (depth_ > 0) return DefSubclassProc(edit_, message, wParam, lParam);
    return Edit(message, wParam, lParam, {});
}

// Enter is the control's own, CR LF being no mask; a keystroke of text goes
// in as one mask character.
LRESULT MaskedEdit::OnChar(wchar_t c, LPARAM lParam) {
    switch (c) {
        case kCtrlV:
            return SendMessageW(edit_, WM_PASTE, 0, 0);
        case kCtrlC:
        case kCtrlX:
        case kCtrlZ:
            return 0;
    }
    if (IsLineBreak(c)) return Edit(WM_CHAR, c, lParam, L"\r\n");
    if (IsControlChar(c)) return Edit(WM_CHAR, c, lParam, {});
    return Edit(WM_CHAR, kMask, lParam, std::wstring_view(&c, 1));
}

LRESULT MaskedEdit::OnKeyDown(WPARAM key, LPARAM lParam) {
    const bool shift = IsPressed(VK_SHIFT);
    const bool control = IsPressed(VK_CONTROL);
    if (key == VK_INSERT && shift && !control) return SendMessageW(edit_, WM_PASTE, 0, 0);
    if ((key == VK_INSERT && control) || (key == VK_DELETE && shift)) return 0;
    return Edit(WM_KEYDOWN, key, lParam, {});
}

LRESULT MaskedEdit::Paste() {
    if (GetWindowLongPtrW(edit_, GWL_STYLE) & ES_READONLY) return 0;
    const std::wstring text = ClipboardText(edit_);
    return text.empty() ? 0 : Replace(text);
}

LRESULT MaskedEdit::Replace(std::wstring_view text) {
    const std::wstring mask = Masked(text);
    return Edit(EM_REPLACESEL, FALSE, AsLParam(mask.c_str()), text);
}

LRESULT MaskedEdit::SetText(const wchar_t* text) {
    const std::wstring wanted = text != nullptr ? text : L"";
    const std::wstring mask = Masked(wanted);
    const auto [result, changes] = Forward(WM_SETTEXT, 0, AsLParam(mask.c_str()));
    if (result) text_ = wanted;
    if (changes.held || changes.settled) RaiseChange();
    return result;
}

LRESULT MaskedEdit::CopyText(WPARAM size, wchar_t* buffer) const {
    if (size == 0 || buffer == nullptr) return 0;
    const std::size_t count = std::min<std::size_t>(size - 1, text_.size());
    std::copy_n(text_.data(), count, buffer);
    buffer[count] = L'\0';
    return static_cast<LRESULT>(count);
}

// `message` as the control takes it, where `inserted` is the text that the
// control is given the mask of, in place of its selection.
LRESULT MaskedEdit::Edit(UINT message, WPARAM wParam, LPARAM lParam, std::wstring_view inserted) {
    const Selection before = NativeSelection();
    const auto [result, changes] = Forward(message, wParam, lParam);
    Settle(before, inserted, changes);
    return result;
}

std::pair<LRESULT, MaskedEdit::Changes> MaskedEdit::Forward(UINT message, WPARAM wParam,
                                                            LPARAM lParam) {
    const Changes outer = std::exchange(changes_, {});
    ++depth_;
    const LRESULT result = DefSubclassProc(edit_, message, wParam, lParam);
    --depth_;
    return {result, std::exchange(changes_, outer)};
}

// Edits settled within the message (a paste from the context menu) raised
// their EN_CHANGE into `changes`, to be raised once this one is settled too.
void MaskedEdit::Settle(Selection before, std::wstring_view inserted, Changes changes) {
    if (edit_ == nullptr) return;
    const std::wstring shown = NativeText();
    std::optional<std::wstring> text = Edited(before, inserted, shown);
    if (text) {
        text_ = std::move(*text);
    } else if (shown != Masked(text_)) {
        Restore(before);
    }
    if ((text && changes.held) || changes.settled) RaiseChange();
}

// The first reading of the control's change that its mask bears out: the
// insertion, cut short as the control may, or a removal that ends at the
// caret.
std::optional<std::wstring> MaskedEdit::Edited(Selection before, std::wstring_view inserted,
                                               const std::wstring& shown) const {
    const DWORD caret = NativeSelection().end;
    for (std::optional<std::wstring> text :
         {Inserted(before, inserted, shown.size(), caret), Removed(shown.size(), caret)}) {
        if (text && Masked(*text) == shown) return text;
    }
    return std::nullopt;
}

std::optional<std::wstring> MaskedEdit::Inserted(Selection before, std::wstring_view inserted,
                                                 std::size_t shownLength, DWORD caret) const {
    if (before.start > before.end || before.end > text_.size()) return std::nullopt;
    const std::size_t kept = text_.size() - (before.end - before.start);
    if (shownLength < kept) return std::nullopt;
    const std::size_t count = shownLength - kept;
    if (count == 0 && before.start == before.end) return std::nullopt;
    if (count > inserted.size() || caret != before.start + count) return std::nullopt;
    std::wstring text = text_;
    return text.replace(before.start, before.end - before.start, inserted.substr(0, count));
}

std::optional<std::wstring> MaskedEdit::Removed(std::size_t shownLength, DWORD caret) const {
    if (shownLength >= text_.size() || caret > shownLength) return std::nullopt;
    std::wstring text = text_;
    return text.erase(caret, text_.size() - shownLength);
}

void MaskedEdit::Restore(Selection selection) {
    const std::wstring mask = Masked(text_);
    Forward(WM_SETTEXT, 0, AsLParam(mask.c_str()));
    DefSubclassProc(edit_, EM_SETSEL, selection.start, selection.end);
}

void MaskedEdit::RaiseChange() {
    if (depth_ > 0) {
        changes_.settled = true;
        return;
    }
    const WPARAM code = MAKEWPARAM(GetDlgCtrlID(edit_), EN_CHANGE);
    SendMessageW(GetParent(edit_), WM_COMMAND, code, AsLParam(edit_));
}

void MaskedEdit::Detach() {
    RemoveWindowSubclass(edit_, Proc, kSubclassId);
    edit_ = nullptr;
}

std::wstring MaskedEdit::NativeText() const {
    const auto length = DefSubclassProc(edit_, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        DefSubclassProc(edit_, WM_GETTEXT, text.size(), AsLParam(text.data()))));
    return text;
}

MaskedEdit::Selection MaskedEdit::NativeSelection() const {
    Selection selection;
    DefSubclassProc(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
                    AsLParam(&selection.end));
    return selection;
}

}  // namespace quarnet
