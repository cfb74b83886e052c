#include "platform/win32/Win32Backend.h"

#include <utility>

#include "platform/PickerFormat.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/StdStreams.h"
#include "platform/win32/SystemText.h"
#include "text/CharClass.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

constexpr UINT kStepMessage = WM_APP + 1;
constexpr UINT_PTR kEditSubclassId = 1;
constexpr UINT_PTR kFocusSubclassId = 2;
constexpr UINT_PTR kAnswerTimer = 1;
constexpr UINT kAnswerTimeout = 250;  // milliseconds
// Dark red, as the system's warnings: it reads on the light face of a dialog.
constexpr COLORREF kWarningColor = RGB(0xC0, 0x00, 0x00);

class ScopedFlag {
  public:
    explicit ScopedFlag(bool& flag) : flag_(flag), previous_(std::exchange(flag, true)) {}
    ~ScopedFlag() { flag_ = previous_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

  private:
    bool& flag_;
    bool previous_;
};

// The user's short date format, which a picker shows until it is given one.
std::string ShortDateFormat() {
    wchar_t format[80] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTDATE, format, 80);
    return GbkDroppingOthers(format);
}

TOOLINFOW ToolInfo(HWND owner, HWND tool) {
    TOOLINFOW info{};
    // The size that every version of the common controls takes.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    return info;
}

void CaretToEnd(HWND edit) {
    const int length = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, length, length);
}

// Shared, so never destroyed; none in a program without the icon resource.
LPARAM ApplicationIcon(int icon, int widthMetric, int heightMetric) {
    return reinterpret_cast<LPARAM>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon),
                                               IMAGE_ICON, GetSystemMetrics(widthMetric),
                                               GetSystemMetrics(heightMetric), LR_SHARED));
}

SYSTEMTIME SystemTimeOf(const CalendarDate& date) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(date.year);
    st.wMonth = static_cast<WORD>(date.month);
    st.wDay = static_cast<WORD>(date.day);
    return st;
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return window == nullptr ? FALSE : window->Receive(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    auto& window = *reinterpret_cast<Win32Window*>(data);
    switch (message) {
        case WM_CHAR:
            if (!window.AcceptChar(edit, static_cast<wchar_t>(wParam))) return 0;
            break;
        case WM_PASTE:
            if (!window.AcceptText(ClipboardText(edit))) return 0;
            break;
        case EM_REPLACESEL:
            if (lParam != 0 && !window.AcceptText(reinterpret_cast<const wchar_t*>(lParam))) {
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            window.NoteFocusLoss(reinterpret_cast<HWND>(wParam));
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, EditProc, kEditSubclassId);
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK FocusProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) {
    if (message == WM_SETFOCUS) {
        reinterpret_cast<Win32Window*>(data)->NoteFocus(control, reinterpret_cast<HWND>(wParam));
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(control, FocusProc, kFocusSubclassId);
    return DefSubclassProc(control, message, wParam, lParam);
}

bool IsOurDialog(HWND hwnd) {
    return GetWindowLongPtrW(hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc);
}

bool IsStatic(HWND hwnd) {
    wchar_t name[16] = {};
    return GetClassNameW(hwnd, name, 16) > 0 && std::wstring_view(name) == L"Static";
}

bool IsDialogClass(HWND hwnd) {
    wchar_t name[16] = {};
    return GetClassNameW(hwnd, name, 16) > 0 && std::wstring_view(name) == L"#32770";
}

// A message box of this thread: the hook also hears of other programs'
// windows becoming active.
bool IsOurMessageBox(HWND hwnd) {
    return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId() && IsDialogClass(hwnd) &&
           !IsOurDialog(hwnd);
}

void PressOk(HWND box) {
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Answers a message box with OK the moment it becomes active.
LRESULT CALLBACK AnswerProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto box = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && IsOurMessageBox(box)) PressOk(box);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// For a box that never becomes active (another program keeps the foreground).
BOOL CALLBACK AnswerIfMessageBox(HWND hwnd, LPARAM) {
    if (IsOurMessageBox(hwnd) && IsWindowVisible(hwnd)) PressOk(hwnd);
    return TRUE;
}

}  // namespace

// ------------------------------------------------------------------ window

Win32Window::Win32Window(Win32Backend& backend, CDialogEx& dialog, const DialogResource& resource)
    : backend_(backend), dialog_(dialog), resource_(resource) {}

HWND Win32Window::Control(int id) const {
    return GetDlgItem(hwnd_, id);
}

const ControlDef& Win32Window::Def(int id) const {
    return *FindControl(resource_, id);
}

bool Win32Window::HasControl(int id) const {
    return FindControl(resource_, id) != nullptr;
}

std::string Win32Window::GetWindowText(int id) const {
    const auto masked = maskedEdits_.find(id);
    const std::wstring text =
        masked != maskedEdits_.end() ? masked->second->Text() : WindowText(Control(id));
    if (text.empty() && Def(id).kind == ControlKind::DatePicker) return PickerText(id);
    if (const auto given = givenTexts_.find(id);
        given != givenTexts_.end() && given->second.first == text) {
        return given->second.second;
    }
    return GbkDroppingOthers(text);
}

// What the picker shows, for a picker that does not answer WM_GETTEXT (Wine).
std::string Win32Window::PickerText(int id) const {
    const auto format = pickerFormats_.find(id);
    return FormatPickerDate(format != pickerFormats_.end() ? format->second : ShortDateFormat(),
                            GetDate(id));
}

// Setting an edit's text puts its caret at the start, where the operator's
// next keystrokes would land in front of the text. Not only for the edit that
// has the focus now: while the system is slow to activate the dialog, the
// edit being typed in need not have it yet, and an edit that gets the focus
// later places its caret anew anyway.
void Win32Window::SetWindowText(int id, const std::string& text) {
    const HWND control = Control(id);
    const std::wstring wide(AsWide(GbkToUtf16(text)));
    // Recorded first: the set raises the edit-change handler, which reads it.
    givenTexts_[id] = {wide, text};
    SetWindowTextW(control, wide.c_str());
    if (IsEdit(Def(id))) CaretToEnd(control);
}

void Win32Window::ShowGuidance(int id, const FieldGuidance& guidance) {
    guidance_.Show(Control(id), guidance);
    ComposeToolTip(id);
}

void Win32Window::ShowWithLabel(HWND control) {
    if (control == nullptr || !IsChild(hwnd_, control)) return;
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
    const ControlDef* def = FindControl(resource_, GetDlgCtrlID(control));
    const ControlDef* label = def != nullptr ? LabelOf(resource_, *def) : nullptr;
    if (label != nullptr) {
        // Where the label stands now: as far from the control as the layout
        // puts it, wherever the dialog has scrolled to.
        RECT at{def->x, def->y, def->x + def->cx, def->y + def->cy};
        RECT labelAt{label->x, label->y, label->x + label->cx, label->y + label->cy};
        MapDialogRect(hwnd_, &at);
        MapDialogRect(hwnd_, &labelAt);
        OffsetRect(&labelAt, place.left - at.left, place.top - at.top);
        UnionRect(&place, &place, &labelAt);
    }
    scroller_.ShowPlace(place);
}

std::string Win32Window::AccessibleName(int id) const {
    const ControlDef* def = FindControl(resource_, id);
    if (def == nullptr) return {};
    if (!IsField(*def)) return GbkDroppingOthers(WindowText(Control(id)));
    const HWND before = GetWindow(Control(id), GW_HWNDPREV);
    if (before == nullptr || !IsStatic(before)) return {};
    return NameFromLabel(GbkDroppingOthers(WindowText(before)));
}

void Win32Window::MarkNotSaved(bool notSaved) {
    SetWindowTextW(hwnd_, AsWide(GbkToUtf16(DialogTitle(resource_, notSaved))).data());
}

void Win32Window::SetWarningColor(int id, bool warning) {
    if (warning) {
        warningLabels_.insert(id);
    } else {
        warningLabels_.erase(id);
    }
    InvalidateRect(Control(id), nullptr, TRUE);
}

HWND Win32Window::CreateAdviceMark(HWND field) {
    RECT place;
    GetWindowRect(field, &place);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
    // In the gap between the field and its label, which every layout leaves.
    RECT gap{0, 0, 4, 0};
    MapDialogRect(hwnd_, &gap);
    const HWND mark = CreateWindowExW(
        0, L"STATIC", L"!", WS_CHILD | SS_CENTER | SS_NOTIFY, place.left - gap.right, place.top,
        gap.right, place.bottom - place.top, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(mark, WM_SETFONT, SendMessageW(hwnd_, WM_GETFONT, 0, 0), FALSE);
    // Last among the children, so that the controls keep their order.
    SetWindowPos(mark, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return mark;
}

void Win32Window::SetFieldAdvice(int id, const std::string& advice) {
    const HWND field = Control(id);
    if (field == nullptr || !IsWindow(hwnd_)) return;
    HWND& mark = adviceMarks_[id];
    if (mark == nullptr) mark = CreateAdviceMark(field);
    const std::u16string text = GbkToUtf16(advice);
    advice_[id] = std::wstring(AsWide(text));
    SetToolTip(mark, advice_[id]);
    ShowWindow(mark, advice.empty() ? SW_HIDE : SW_SHOWNA);
    ComposeToolTip(id);
}

void Win32Window::SetFieldNote(int id, const std::string& note) {
    const HWND field = Control(id);
    if (field == nullptr || !IsEdit(Def(id)) || IsMultiLine(Def(id))) return;
    std::unique_ptr<FieldNote>& shown = notes_[id];
    if (shown == nullptr) shown = std::make_unique<FieldNote>(hwnd_, field);
    shown->SetText(std::wstring(AsWide(GbkToUtf16(note))));
}

void Win32Window::SetCompletions(int id, const std::vector<Completion>& choices) {
    const HWND field = Control(id);
    if (field == nullptr || !IsEdit(Def(id)) || IsMultiLine(Def(id))) return;
    std::unique_ptr<CompletionList>& list = completions_[id];
    if (list == nullptr) list = std::make_unique<CompletionList>(hwnd_, field);
    std::vector<CompletionList::Choice> shown;
    for (const Completion& choice : choices) {
        shown.push_back({std::wstring(AsWide(GbkToUtf16(choice.value))),
                         std::wstring(AsWide(GbkToUtf16(choice.label)))});
    }
    list->SetChoices(std::move(shown));
}

const FieldNote* Win32Window::Note(int id) const {
    const auto it = notes_.find(id);
    return it == notes_.end() ? nullptr : it->second.get();
}

CompletionList* Win32Window::Completions(int id) const {
    const auto it = completions_.find(id);
    return it == completions_.end() ? nullptr : it->second.get();
}

HWND Win32Window::AdviceMark(int id) const {
    const auto it = adviceMarks_.find(id);
    return it == adviceMarks_.end() ? nullptr : it->second;
}

// The one place a field's tooltip is made: its advice, on a line of its own
// after whatever else the tooltip says.
void Win32Window::ComposeToolTip(int id) {
    const auto advice = advice_.find(id);
    const FieldGuidance* guidance = guidance_.Of(Control(id));
    const std::string text =
        TooltipText(guidance != nullptr ? *guidance : FieldGuidance{},
                    advice == advice_.end() ? std::string() : GbkDroppingOthers(advice->second));
    // A tooltip breaks its lines at CR LF.
    const std::u16string wide = GbkToUtf16(text);
    std::wstring lines;
    for (wchar_t c : AsWide(wide)) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    SetToolTip(Control(id), lines);
}

void Win32Window::SetToolTip(HWND tool, const std::wstring& text) {
    if (toolTip_ == nullptr && text.empty()) return;
    if (toolTip_ == nullptr) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
        InitCommonControlsEx(&classes);
        toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TOOLINFOW info = ToolInfo(hwnd_, tool);
    SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    if (text.empty()) return;
    std::wstring copy = text;  // the control copies it
    info.lpszText = copy.data();
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring Win32Window::ToolTipText(HWND tool) const {
    if (toolTip_ == nullptr) return {};
    TOOLINFOW info = ToolInfo(hwnd_, tool);
    if (!SendMessageW(toolTip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return {};
    wchar_t text[512] = {};
    info.lpszText = text;
    SendMessageW(toolTip_, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
    return text;
}

INT_PTR Win32Window::ColorAdviceMark(HDC dc, HWND control) const {
    for (const auto& [id, mark] : adviceMarks_) {
        if (mark != control) continue;
        // Amber, not red: the value may be right, and nothing was refused.
        SetTextColor(dc, RGB(0xB3, 0x6B, 0x00));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_3DFACE));
    }
    return FALSE;
}

void Win32Window::ShowMessage(const std::string& text) {
    backend_.MessageBoxOpening(text);
    const HWND focus = GetFocus();
    const std::u16string body = GbkToUtf16(text);
    const std::u16string caption = GbkToUtf16(ApplicationName());
    if (backend_.AnswersMessageBoxes()) SetTimer(hwnd_, kAnswerTimer, kAnswerTimeout, nullptr);
    MessageBoxW(hwnd_, AsWide(body).data(), AsWide(caption).data(), MB_OK);
    KillTimer(hwnd_, kAnswerTimer);
    RestoreFocus(focus);
    backend_.MessageBoxClosed();
}

// The system gives the focus back when the dialog is active again; another
// program that took the foreground meanwhile can keep it from doing so.
void Win32Window::RestoreFocus(HWND focus) {
    if (focus == nullptr || GetFocus() == focus || !IsChild(hwnd_, focus)) return;
    ScopedFlag quiet(quietFocus_);
    SetFocus(focus);
}

void Win32Window::SetDateFormat(int id, const std::string& format) {
    pickerFormats_[id] = format;
    // The W message by name: DateTime_SetFormat is the ANSI one in this build,
    // which took the first character only. The text stays for as long as the
    // picker, which need not copy it.
    const std::u16string& wide = pickerFormatsWide_[id] = GbkToUtf16(format);
    SendMessageW(Control(id), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Win32Window::SetDate(int id, const CalendarDate& date) {
    ScopedFlag quiet(quietPicker_);
    SYSTEMTIME st = SystemTimeOf(date);
    DateTime_SetSystemtime(Control(id), GDT_VALID, &st);
}

CalendarDate Win32Window::GetDate(int id) const {
    SYSTEMTIME st{};
    DateTime_GetSystemtime(Control(id), &st);
    return {st.wYear, st.wMonth, st.wDay};
}

void Win32Window::EndDialog(int result) {
    closing_ = true;
    ::EndDialog(hwnd_, result);
}

void Win32Window::Focus(int id) {
    const HWND target = Control(id);
    if (GetFocus() == target) return;
    SetFocus(target);
    if (GetFocus() == target) return;
    ScopedFlag quiet(quietFocus_);
    SetFocus(target);
}

void Win32Window::TypeChar(int id, std::string_view utf8Char) {
    if (IsDigitsOnly(Def(id)) && !IsAsciiDigit(utf8Char)) return;
    const HWND edit = Control(id);
    const std::wstring units = WideFromUtf8(utf8Char);
    CaretToEnd(edit);
    if (units.size() == 1 && IsControlChar(units[0])) {
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(units.c_str()));
        return;
    }
    for (wchar_t unit : units) SendMessageW(edit, WM_CHAR, unit, 1);
}

void Win32Window::Paste(int id, std::string_view utf8, bool overAll) {
    const HWND edit = Control(id);
    if (utf8.empty() && (!overAll || GetWindowTextLengthW(edit) == 0)) return;
    const std::wstring text = WideFromUtf8(utf8);
    if (overAll) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
    } else {
        CaretToEnd(edit);
    }
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32Window::Backspace(int id) {
    const HWND edit = Control(id);
    if (GetWindowTextLengthW(edit) == 0) return;
    CaretToEnd(edit);
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
}

void Win32Window::Enter(int id) {
    if (!IsMultiLine(Def(id))) return Command(IDOK);
    const HWND edit = Control(id);
    CaretToEnd(edit);
    SendMessageW(edit, WM_CHAR, VK_RETURN, 1);
}

void Win32Window::Click(int id) {
    SendMessageW(Control(id), BM_CLICK, 0, 0);
}

void Win32Window::PickDate(int id, const CalendarDate& date) {
    SetDate(id, date);
    NMDATETIMECHANGE change{};
    change.nmhdr.hwndFrom = Control(id);
    change.nmhdr.idFrom = static_cast<UINT_PTR>(id);
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.dwFlags = GDT_VALID;
    DateTime_GetSystemtime(Control(id), &change.st);
    SendMessageW(hwnd_, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&change));
}

void Win32Window::Command(int id) {
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

INT_PTR Win32Window::Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (message == WM_INITDIALOG) return Initialize(hwnd);
        return OnMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        backend_.Fail(e.what());
    } catch (...) {
        backend_.Fail("unknown exception");
    }
    return FALSE;
}

bool Win32Window::Initialize(HWND hwnd) {
    hwnd_ = hwnd;
    SubclassControls();
    SetIcons();
    scroller_.Fit(hwnd_, backend_.WorkArea(hwnd_));
    const bool focusFirstTabStop = dialog_.InitDialog();
    backend_.PostStep();
    return focusFirstTabStop;
}

// The input checks go on last, so that they run first and see the real text
// of a masked edit.
void Win32Window::SubclassControls() {
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SetWindowSubclass(child, FocusProc, kFocusSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    for (const ControlDef& def : resource_.controls) {
        if (!IsEdit(def)) continue;
        const HWND edit = Control(def.id);
        if (IsMasked(def) && IsMultiLine(def)) {
            maskedEdits_.emplace(def.id, std::make_unique<MaskedEdit>(edit));
        }
        SetWindowSubclass(edit, EditProc, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
}

void Win32Window::SetIcons() {
    if (resource_.icon == 0) return;
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG,
                 ApplicationIcon(resource_.icon, SM_CXICON, SM_CYICON));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
                 ApplicationIcon(resource_.icon, SM_CXSMICON, SM_CYSMICON));
}

INT_PTR Win32Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (scroller_.OnMessage(message, wParam)) return TRUE;
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CTLCOLORSTATIC:
            if (const INT_PTR brush =
                    OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
                return brush;
            }
            return ColorAdviceMark(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case kStepMessage:
            backend_.RunStep(*this);
            return TRUE;
        case WM_CTLCOLOREDIT:
            return reinterpret_cast<INT_PTR>(guidance_.EditColour(reinterpret_cast<HWND>(lParam),
                                                                  reinterpret_cast<HDC>(wParam)));
        case WM_TIMER:
            if (wParam != kAnswerTimer) return FALSE;
            EnumThreadWindows(GetCurrentThreadId(), AnswerIfMessageBox, 0);
            return TRUE;
        case WM_DESTROY:
            closing_ = true;
            return FALSE;
        default:
            return FALSE;
    }
}

void Win32Window::OnCommand(int id, int code) {
    switch (code) {
        case EN_CHANGE:
            if (!HeldByMaskedEdit(id)) dialog_.Dispatch(Notify::EnChange, id);
            if (const auto list = completions_.find(id); list != completions_.end()) {
                list->second->Update();
            }
            return;
        case EN_KILLFOCUS:
            if (std::exchange(focusLossToSibling_, false))
                dialog_.Dispatch(Notify::EnKillFocus, id);
            return;
        case BN_CLICKED:
            dialog_.Command(id);
            return;
        default:
            return;
    }
}

bool Win32Window::HeldByMaskedEdit(int id) {
    const auto masked = maskedEdits_.find(id);
    return masked != maskedEdits_.end() && masked->second->HoldsChange();
}

INT_PTR Win32Window::OnNotify(const NMHDR& header) {
    if (header.code != DTN_DATETIMECHANGE) return FALSE;
    if (!quietPicker_) dialog_.Dispatch(Notify::DtnDateTimeChange, static_cast<int>(header.idFrom));
    SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 0);
    return TRUE;
}

// Other labels keep the system's colours: FALSE lets the dialog choose them.
INT_PTR Win32Window::OnColorStatic(HDC dc, HWND control) {
    for (const auto& [id, note] : notes_) {
        if (note->Handle() == control) return note->Colour(dc);
    }
    if (warningLabels_.count(GetDlgCtrlID(control)) == 0) return FALSE;
    SetTextColor(dc, kWarningColor);
    SetBkColor(dc, GetSysColor(COLOR_3DFACE));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_3DFACE));
}

bool Win32Window::AcceptChar(HWND edit, wchar_t c) {
    const wchar_t high = std::exchange(pendingHighSurrogate_, 0);
    if (IsControlChar(c)) return true;
    const bool digitsOnly = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_NUMBER) != 0;
    if (digitsOnly && c >= 0x80) return false;
    if (IsHighSurrogate(c)) {
        pendingHighSurrogate_ = c;
        return false;
    }
    if (IsLowSurrogate(c) && high != 0) return AcceptText(std::wstring{high, c});
    return AcceptText(std::wstring(1, c));
}

bool Win32Window::AcceptText(std::wstring_view text) {
    if (Utf16ToGbk(AsUtf16(text))) return true;
    ShowMessage(kCharacterRefusedMessage);
    return false;
}

void Win32Window::NoteFocusLoss(HWND newFocus) {
    focusLossToSibling_ =
        !quietFocus_ && !closing_ && newFocus != nullptr && IsChild(hwnd_, newFocus);
}

// ----------------------------------------------------------------- backend

int Win32Backend::RunModal(CDialogEx& dialog, const DialogResource& resource) {
    const DialogTemplate dialogTemplate(resource);
    Win32Window window(*this, dialog, resource);
    const HWND owner = stack_.empty() ? nullptr : Top().Handle();
    stack_.push_back(Entry{&window});
    dialog.Attach(&window);
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.get(), owner, DialogProc,
                                reinterpret_cast<LPARAM>(&window));
    if (result == -1) createError_ = GetLastError();
    dialog.Attach(nullptr);
    stack_.pop_back();
    if (stepTarget_ == window.Handle()) stepTarget_ = nullptr;  // went with the window
    PostStep();
    return static_cast<int>(result);
}

Win32Backend::~Win32Backend() {
    if (answerHook_ != nullptr) UnhookWindowsHookEx(answerHook_);
}

void Win32Backend::AnswerMessageBoxes(Transcript& transcript) {
    transcript_ = &transcript;
    if (answerHook_ == nullptr) {
        answerHook_ = SetWindowsHookExW(WH_CBT, AnswerProc, nullptr, GetCurrentThreadId());
    }
}

void Win32Backend::SetDriver(Driver driver) {
    driver_ = std::move(driver);
    PostStep();
}

void Win32Backend::EndAll(int result) {
    driver_ = nullptr;
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (!it->window->IsClosing()) it->window->EndDialog(result);
    }
}

void Win32Backend::Fail(const std::string& what) {
    StandardError() << "Quarnet: " << what << '\n' << std::flush;
    failed_ = true;
    EndAll(IDABORT);
}

const DialogResource* Win32Backend::OpenRegion() const {
    return stack_.size() >= 2 ? &Top().Resource() : nullptr;
}

void Win32Backend::MessageBoxOpening(const std::string& text) {
    if (transcript_ != nullptr) transcript_->Message(text);
    ++openBoxes_;
}

void Win32Backend::MessageBoxClosed() {
    --openBoxes_;
    PostStep();
}

bool Win32Backend::IsIdle(const Entry& entry) const {
    const Win32Window& window = *entry.window;
    return window.Handle() != nullptr && !window.IsClosing() && !entry.stepping && openBoxes_ == 0;
}

void Win32Backend::PostStep() {
    if (!driver_ || stack_.empty() || !IsIdle(stack_.back())) return;
    const HWND top = Top().Handle();
    if (stepTarget_ != top && PostMessageW(top, kStepMessage, 0, 0)) stepTarget_ = top;
}

void Win32Backend::RunStep(Win32Window& window) {
    if (stepTarget_ == window.Handle()) stepTarget_ = nullptr;
    if (!driver_ || &window != &Top() || !IsIdle(stack_.back())) return PostStep();
    if (!IsWindowVisible(window.Handle())) ShowWindow(window.Handle(), SW_SHOWNORMAL);
    const std::size_t level = stack_.size() - 1;
    stack_[level].stepping = true;
    driver_();
    stack_[level].stepping = false;
    PostStep();
}

}  // namespace quarnet
