#include "platform/win32/FieldExtras.h"

#include <algorithm>

namespace quarnet {
namespace {

constexpr UINT_PTR kListEditSubclassId = 3;
constexpr UINT_PTR kListSubclassId = 4;

std::wstring EditText(HWND edit) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

RECT PlaceIn(HWND parent, HWND control) {
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

LRESULT CALLBACK ListEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR data) {
    auto& list = *reinterpret_cast<CompletionList*>(data);
    switch (message) {
        case WM_GETDLGCODE:
            // Enter goes to the edit only while it picks a choice.
            if (lParam != 0 && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
                reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN && list.WantsEnter()) {
                return DLGC_WANTALLKEYS | DefSubclassProc(edit, message, wParam, lParam);
            }
            break;
        case WM_KEYDOWN:
            if (list.OnEditKey(message, wParam)) return 0;
            break;
        case WM_CHAR:
            if (wParam == L'\r' && list.WantsEnter()) return 0;
            break;
        case WM_KILLFOCUS:
            list.Hide();
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, ListEditProc, kListEditSubclassId);
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

// A click picks without the list box taking the focus, which would run the
// edit's focus-loss check on a half-typed code.
LRESULT CALLBACK ListProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            reinterpret_cast<CompletionList*>(data)->PickAt(lParam);
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(box, ListProc, kListSubclassId);
            break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

FieldNote::FieldNote(HWND dialog, HWND edit) : dialog_(dialog), edit_(edit) {
    note_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_RIGHT | SS_NOPREFIX | SS_CENTERIMAGE,
                            0, 0, 0, 0, dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(note_, WM_SETFONT, SendMessageW(edit, WM_GETFONT, 0, 0), FALSE);
    SetWindowLongPtrW(edit, GWL_STYLE, GetWindowLongPtrW(edit, GWL_STYLE) | WS_CLIPSIBLINGS);
    SetWindowPos(note_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

FieldNote::~FieldNote() {
    if (IsWindow(note_)) DestroyWindow(note_);
}

// At most three fifths of the edit, the rest of the words cut with an
// ellipsis: the code must stay readable.
void FieldNote::SetText(const std::wstring& text) {
    if (text.empty()) {
        ShowWindow(note_, SW_HIDE);
        SendMessageW(edit_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 0));
        return;
    }
    const RECT field = PlaceIn(dialog_, edit_);
    RECT inner;
    GetClientRect(edit_, &inner);
    const int room = (field.right - field.left) * 3 / 5;
    const HDC dc = GetDC(note_);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(note_, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(note_, dc);
    const int width = std::min(room, static_cast<int>(size.cx) + 2);
    const int border = ((field.right - field.left) - (inner.right - inner.left)) / 2;
    SetWindowLongPtrW(note_, GWL_STYLE,
                      (GetWindowLongPtrW(note_, GWL_STYLE) & ~SS_ENDELLIPSIS) |
                          (width == room ? SS_ENDELLIPSIS : 0));
    SetWindowTextW(note_, text.c_str());
    SetWindowPos(note_, HWND_TOP, field.right - border - width - 2, field.top + border, width,
                 inner.bottom - inner.top, SWP_NOACTIVATE);
    SendMessageW(edit_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width + 4));
    ShowWindow(note_, SW_SHOWNA);
    InvalidateRect(edit_, nullptr, TRUE);
}

INT_PTR FieldNote::Colour(HDC dc) const {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
}

CompletionList::CompletionList(HWND dialog, HWND edit) : dialog_(dialog), edit_(edit) {
    list_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"LISTBOX", L"",
                            WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                            0, 0, 0, 0, dialog, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(list_, WM_SETFONT, SendMessageW(edit, WM_GETFONT, 0, 0), FALSE);
    SetWindowSubclass(list_, ListProc, kListSubclassId, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(edit, ListEditProc, kListEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

CompletionList::~CompletionList() {
    if (IsWindow(edit_)) RemoveWindowSubclass(edit_, ListEditProc, kListEditSubclassId);
    if (IsWindow(list_)) DestroyWindow(list_);
}

void CompletionList::SetChoices(std::vector<Choice> choices) {
    choices_ = std::move(choices);
    if (IsWindowVisible(list_)) Update();
}

void CompletionList::Update() {
    Fill(false);
}

// The matching choices, or all of them when `all`; shown under the edit while
// it has the focus and something matches that is not already the whole text.
void CompletionList::Fill(bool all) {
    const std::wstring typed = EditText(edit_);
    SendMessageW(list_, LB_RESETCONTENT, 0, 0);
    shown_.clear();
    for (const Choice& choice : choices_) {
        if (!all && (typed.empty() || !choice.value.starts_with(typed) || choice.value == typed)) {
            continue;
        }
        const std::wstring row = choice.value + L' ' + choice.label;
        SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        shown_.push_back(choice.value);
    }
    if (shown_.empty() || GetFocus() != edit_) {
        Hide();
        return;
    }
    RECT field;
    GetWindowRect(edit_, &field);
    const int rowHeight = static_cast<int>(SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
    const int rows = std::min<int>(static_cast<int>(shown_.size()), 10);
    const int width = std::max<int>(field.right - field.left, rowHeight * 9);
    SetWindowPos(list_, HWND_TOPMOST, field.left, field.bottom, width,
                 rowHeight * rows + 2 * GetSystemMetrics(SM_CYBORDER), SWP_NOACTIVATE);
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ShowWindow(list_, SW_SHOWNA);
}

void CompletionList::Hide() {
    ShowWindow(list_, SW_HIDE);
}

bool CompletionList::WantsEnter() const {
    return IsWindowVisible(list_) && SendMessageW(list_, LB_GETCURSEL, 0, 0) != LB_ERR;
}

void CompletionList::Pick(int row) {
    if (row < 0 || row >= static_cast<int>(shown_.size())) return;
    const std::wstring value = shown_[static_cast<std::size_t>(row)];
    Hide();
    // As the operator's paste over the whole text: one change, the checks run.
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SendMessageW(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

void CompletionList::PickAt(LPARAM point) {
    const LRESULT hit = SendMessageW(list_, LB_ITEMFROMPOINT, 0, point);
    if (HIWORD(hit) == 0) Pick(LOWORD(hit));
}

void CompletionList::Step(int by) {
    if (!IsWindowVisible(list_)) Fill(GetWindowTextLengthW(edit_) == 0);
    if (!IsWindowVisible(list_)) return;
    const int count = static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    const int now = static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0));
    const int row = std::clamp(now + by, 0, count - 1);
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

bool CompletionList::OnEditKey(UINT, WPARAM key) {
    if (choices_.empty()) return false;
    switch (key) {
        case VK_DOWN:
            Step(1);
            return true;
        case VK_UP:
            Step(-1);
            return true;
        case VK_RETURN:
            if (!WantsEnter()) return false;
            Pick(static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)));
            return true;
        case VK_ESCAPE:
            Hide();
            return false;
        default:
            return false;
    }
}

}  // namespace quarnet
