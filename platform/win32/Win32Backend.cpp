/*
 * Runs the program's dialogs on Win32. Win32Backend opens each dialog modally from an in-memory
 * template and keeps a stack of the open windows, while Win32Window carries the dialog layer's
 * calls to the real controls and turns their notifications back into calls on the dialog. Every
 * dialog message goes through DialogProc to Receive, which turns an exception into a failure that
 * ends all dialogs. Edits and other children are subclassed, so characters outside GBK are
 * refused, focus moves are noticed and masked edits keep their real text. Fields carry painted
 * marks, a red frame or an amber advice sign, with tooltips that follow them. A driver callback
 * steps the top dialog through kStepMessage whenever it is idle, and message boxes can be answered
 * with OK by a hook and a timer.
 */
#include "platform/win32/Win32Backend.h"

#include <utility>

#include "platform/FieldMarks.h"
#include "platform/PickerFormat.h"
#include "platform/win32/DialogTemplate.h"
#include "platform/win32/StdStreams.h"
#include "platform/win32/SystemText.h"
#include "text/CharClass.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

// Posted to the top dialog to run one driver step; WM_APP + 1 stays clear of system and control
// messages.
constexpr UINT kStepMessage = WM_APP + 1;
// A control can carry both EditProc and FocusProc, and each removes only its own subclass by its
// id.
constexpr UINT_PTR kEditSubclassId = 1;
constexpr UINT_PTR kFocusSubclassId = 2;
// Id of the single tracked tool in the focus tooltip.
constexpr UINT_PTR kFocusTipId = 1;
constexpr UINT_PTR kAnswerTimer = 1;
// When the hook has not answered a message box, the timer looks for it among the thread's windows
// at this interval.
constexpr UINT kAnswerTimeout = 250;  // milliseconds
// Dark red, as the system's warnings: it reads on the light face of a dialog.
constexpr COLORREF kWarningColor = RGB(0xC0, 0x00, 0x00);

// Sets a flag for the life of a scope and then restores its earlier value, so a quiet section
// nested inside another leaves the outer one still set.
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

COLORREF ColorOf(std::uint32_t rgb) {
    // Unpacks 0xRRGGBB: for 0xC08000, red is 0xC0, green 0x80 and blue 0x00; RGB puts them in
    // COLORREF's own byte order.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

RECT RectOf(const MarkRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

MarkRect MarkRectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The tool of the advice sign beside field `id`: a rectangle of the dialog.
TOOLINFOW SignToolInfo(HWND dialog, int id) {
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_SUBCLASS without TTF_IDISHWND: the tool is a rectangle of the dialog, named by the field
    // id, and its place is set later from the sign.
    info.uFlags = TTF_SUBCLASS;
    info.hwnd = dialog;
    info.uId = static_cast<UINT_PTR>(id);
    return info;
}

SIZE TextExtent(HWND window, const std::wstring& text) {
    HDC dc = GetDC(window);
    // Measured in the window's own font, the one it draws with, so the width matches what is on
    // screen.
    const HGDIOBJ font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, font);
    ReleaseDC(window, dc);
    return size;
}

std::wstring WithCrLf(const std::wstring& text) {
    std::wstring lines;
    for (wchar_t c : text) {
        // A CR goes before every LF: "a\nb" becomes "a\r\nb".
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    return lines;
}

TOOLINFOW ToolInfo(HWND owner, HWND tool) {
    TOOLINFOW info{};
    // The size that every version of the common controls takes.
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND makes uId the control's handle, so the tool covers the whole control;
    // TTF_SUBCLASS lets the tooltip watch the mouse itself.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    return info;
}

void CaretToEnd(HWND edit) {
    // An empty selection at the text's length puts the caret after the last character.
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
    // DWLP_USER stays empty until WM_INITDIALOG brings the Win32Window pointer; messages that come
    // before it get FALSE, the default handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    return window == nullptr ? FALSE : window->Receive(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR data) {
    auto& window = *reinterpret_cast<Win32Window*>(data);
    switch (message) {
        // Returning 0 without calling DefSubclassProc swallows the message, so a refused character
        // never reaches the control or any subclass added before this one.
        case WM_CHAR:
            if (!window.AcceptChar(edit, static_cast<wchar_t>(wParam))) return 0;
            break;
        case WM_PASTE:
            // A paste is checked against the clipboard text as a whole, so one character that
            // cannot be held refuses all of it.
            if (!window.AcceptText(ClipboardText(edit))) return 0;
            break;
        case EM_REPLACESEL:
            // A null text inserts nothing, so it passes unchecked.
            if (lParam != 0 && !window.AcceptText(reinterpret_cast<const wchar_t*>(lParam))) {
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            // For WM_KILLFOCUS, wParam is the window taking the focus, which may be null.
            window.NoteFocusLoss(reinterpret_cast<HWND>(wParam));
            break;
        case WM_NCDESTROY:
            // Removed at WM_NCDESTROY, the last message the window gets, and still passed on so
            // that the other subclasses see it too.
            RemoveWindowSubclass(edit, EditProc, kEditSubclassId);
            break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK FocusProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data) {
    if (message == WM_SETFOCUS) {
        // For WM_SETFOCUS, wParam is the window that lost the focus.
        reinterpret_cast<Win32Window*>(data)->NoteFocus(control, reinterpret_cast<HWND>(wParam));
    }
    if (message == WM_KILLFOCUS) reinterpret_cast<Win32Window*>(data)->NoteFocusLeaving(control);
    if (message == WM_NCDESTROY) RemoveWindowSubclass(control, FocusProc, kFocusSubclassId);
    return DefSubclassProc(control, message, wParam, lParam);
}

bool IsOurDialog(HWND hwnd) {
    // All of this program's dialogs use DialogProc, which tells them apart from a message box of
    // the same window class.
    return GetWindowLongPtrW(hwnd, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(&DialogProc);
}

bool IsStatic(HWND hwnd) {
    wchar_t name[16] = {};
    // A class name that is longer is cut to fit the buffer and so never equals "Static".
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
    // Posted, not sent, so the box handles it from its own message loop after it has been
    // activated.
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
    // Only visible boxes are pressed; one that is still being created is left to the hook or to a
    // later tick.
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
    // Dereferenced without a check: callers must pass an id that the resource defines, and
    // HasControl is the test for any other id.
    return *FindControl(resource_, id);
}

bool Win32Window::HasControl(int id) const {
    return FindControl(resource_, id) != nullptr;
}

std::string Win32Window::GetWindowText(int id) const {
    const auto masked = maskedEdits_.find(id);
    // A masked edit's control holds only the mask, so its text comes from the MaskedEdit.
    const std::wstring text =
        masked != maskedEdits_.end() ? masked->second->Text() : WindowText(Control(id));
    // A date picker that gives no text is read through PickerText instead.
    if (text.empty() && Def(id).kind == ControlKind::DatePicker) return PickerText(id);
    // While the text still equals what SetWindowText put there, the GBK string given then is
    // returned as it was, so a value that is set and then read back compares equal.
    if (const auto given = givenTexts_.find(id);
        given != givenTexts_.end() && given->second.first == text) {
        return given->second.second;
    }
    return GbkDroppingOthers(text);
}

// What the picker shows, for a picker that does not answer WM_GETTEXT (Wine).
std::string Win32Window::PickerText(int id) const {
    const auto format = pickerFormats_.find(id);
    // Uses the format given by SetDateFormat, or else the user's short date format.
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

// Painted at once, not when the message loop gets round to it: after a
// refused trigger every empty field is marked in the same moment.
void Win32Window::ShowGuidance(int id, const FieldGuidance& guidance) {
    // The frame is read before and after the change, so both an old frame that disappears and a
    // new one get repainted.
    const RECT before = RequiredFrame(id);
    guidance_.Show(Control(id), guidance);
    ComposeToolTip(id);
    InvalidateMarks(id, RECT{}, before);
    InvalidateMarks(id, RECT{}, RequiredFrame(id));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW);
}

void Win32Window::ShowWithLabel(HWND control) {
    // A null window, or one that is not a child of this dialog, is ignored.
    if (control == nullptr || !IsChild(hwnd_, control)) return;
    RECT place;
    GetWindowRect(control, &place);
    // Converts screen coordinates to the dialog's client coordinates, the two points being the
    // rectangle's corners.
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
        // The label's layout place is moved by the control's actual offset from its own layout
        // place, which carries any scrolling.
        OffsetRect(&labelAt, place.left - at.left, place.top - at.top);
        UnionRect(&place, &place, &labelAt);
    }
    // The scroller brings the control and its label into view together.
    scroller_.ShowPlace(place);
}

std::string Win32Window::AccessibleName(int id) const {
    const ControlDef* def = FindControl(resource_, id);
    if (def == nullptr) return {};
    // A control that is not a field is named by its own text, such as a button's caption.
    if (!IsField(*def)) return GbkDroppingOthers(WindowText(Control(id)));
    // A name set on the control's annotations comes before the label.
    if (const Annotations::Set* set = annotations_.Of(Control(id)); set && !set->name.empty()) {
        return GbkDroppingOthers(set->name);
    }
    const HWND before = GetWindow(Control(id), GW_HWNDPREV);
    // Otherwise the window just before the field in z-order gives the name, but only when it is a
    // static control.
    if (before == nullptr || !IsStatic(before)) return {};
    return NameFromLabel(GbkDroppingOthers(WindowText(before)));
}

void Win32Window::MarkNotSaved(bool notSaved) {
    SetWindowTextW(hwnd_, AsWide(GbkToUtf16(DialogTitle(resource_, notSaved))).data());
}

void Win32Window::SetWarningColor(int id, bool warning) {
    if (warning) {
        // Ids are kept in a set, so marking one twice leaves a single entry.
        warningLabels_.insert(id);
    } else {
        warningLabels_.erase(id);
    }
    // Repainting the label makes the dialog ask OnColorStatic for its colours again.
    InvalidateRect(Control(id), nullptr, TRUE);
}

void Win32Window::SetFieldAdvice(int id, const std::string& advice) {
    const HWND field = Control(id);
    if (field == nullptr || !IsWindow(hwnd_)) return;
    // The sign's old place is taken before the advice changes; empty advice has no sign, so
    // clearing the advice only invalidates the old place.
    const RECT before = AdviceSign(id);
    advice_[id] = std::wstring(AsWide(GbkToUtf16(advice)));
    InvalidateMarks(id, before, RECT{});
    InvalidateMarks(id, AdviceSign(id), RECT{});
    SetSignToolTip(id);
    ComposeToolTip(id);
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW);
}

void Win32Window::SetFieldNote(int id, const std::string& note) {
    const HWND field = Control(id);
    // Notes go only on single-line edits; for any other control the call does nothing.
    if (field == nullptr || !IsEdit(Def(id)) || IsMultiLine(Def(id))) return;
    std::unique_ptr<FieldNote>& shown = notes_[id];
    // Made on first use and kept; later calls only change its text.
    if (shown == nullptr) shown = std::make_unique<FieldNote>(hwnd_, field);
    shown->SetText(std::wstring(AsWide(GbkToUtf16(note))));
}

void Win32Window::SetCompletions(int id, const std::vector<Completion>& choices) {
    const HWND field = Control(id);
    if (field == nullptr || !IsEdit(Def(id)) || IsMultiLine(Def(id))) return;
    std::unique_ptr<CompletionList>& list = completions_[id];
    // One list per field, made once and then given new choices on each call.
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
    // nullptr when the field never had a note.
    return it == notes_.end() ? nullptr : it->second.get();
}

CompletionList* Win32Window::Completions(int id) const {
    const auto it = completions_.find(id);
    return it == completions_.end() ? nullptr : it->second.get();
}

RECT Win32Window::PlaceOf(HWND control) const {
    RECT place{};
    GetWindowRect(control, &place);
    // The dialog's client coordinates, the same ones that painting and InvalidateRect on the
    // dialog use.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

int Win32Window::Dpi() const {
    HDC dc = GetDC(hwnd_);
    // Horizontal pixels per logical inch of the dialog's DC, 96 at 100% scaling.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(hwnd_, dc);
    return dpi;
}

HWND Win32Window::WindowOf(const ControlDef& def) const {
    // windows_ is filled in Initialize; before then, or for a definition it does not hold, the
    // answer is nullptr.
    const auto found = windows_.find(&def);
    return found == windows_.end() ? nullptr : found->second;
}

RECT Win32Window::AdviceSign(int id) const {
    const auto advice = advice_.find(id);
    const HWND field = Control(id);
    // No sign without advice text and a field window; the empty rectangle tells callers there is
    // nothing to paint or invalidate.
    if (advice == advice_.end() || advice->second.empty() || field == nullptr) return {};
    const RECT place = PlaceOf(field);
    // Beside the end of the label's text, which may leave the label's own
    // rectangle free at its right.
    int roomLeft = 0;
    const ControlDef* label = LabelOf(resource_, Def(id));
    if (const HWND labelWindow = label ? WindowOf(*label) : nullptr) {
        const RECT at = PlaceOf(labelWindow);
        const LONG text = TextExtent(labelWindow, WindowText(labelWindow)).cx;
        // The sign may begin where the label's text ends, or at the label's right edge when the
        // text is wider: a label at 10 that is 100 wide with 60 of text gives 70.
        roomLeft = at.left + std::min(text, at.right - at.left);
    }
    // The dialog may be scrolled: the room right of the field as far from
    // its right edge as the layout has it.
    const ControlDef& def = Def(id);
    // Only the width counts here: top and bottom stay zero, and MapDialogRect turns the gap
    // between the field's right edge and its right limit into pixels.
    RECT room{def.x + def.cx, 0, FieldRightLimit(resource_, def), 0};
    MapDialogRect(hwnd_, &room);
    // Added to the field's present right edge, so the room moves with any scrolling: a gap of 40
    // beside a field ending at 300 gives 340.
    const int roomRight = place.right + (room.right - room.left);
    return RectOf(AdviceSignPlace(MarkRectOf(place), roomLeft, roomRight, Em(), Dpi()));
}

int Win32Window::Em() const {
    TEXTMETRICW metrics{};
    HDC dc = GetDC(hwnd_);
    const HGDIOBJ font =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, font);
    ReleaseDC(hwnd_, dc);
    // The character height without the internal leading above it, passed as the em to the mark
    // layouts.
    return metrics.tmHeight - metrics.tmInternalLeading;
}

RECT Win32Window::RequiredFrame(int id) const {
    const FieldGuidance* guidance = guidance_.Of(Control(id));
    // No frame unless the field's guidance marks it as required.
    if (guidance == nullptr || !guidance->required) return {};
    return RectOf(quarnet::RequiredFrame(MarkRectOf(PlaceOf(Control(id))), Dpi()));
}

// Only the strips around the field: the dialog does not clip its children,
// and erasing the field's own area would wipe it out.
void Win32Window::InvalidateMarks(int id, const RECT& sign, const RECT& frame) {
    // An empty sign rectangle means there is no old or new sign to repaint.
    if (!IsRectEmpty(&sign)) InvalidateRect(hwnd_, &sign, TRUE);
    if (IsRectEmpty(&frame)) return;
    const RECT field = PlaceOf(Control(id));
    // The top and bottom strips span the frame's full width and the side strips only the field's
    // height, so the four meet without overlapping: a frame from 100 to 200 round a field from 104
    // to 196 gives strips 4 wide.
    const RECT strips[] = {{frame.left, frame.top, frame.right, field.top},
                           {frame.left, field.bottom, frame.right, frame.bottom},
                           {frame.left, field.top, field.left, field.bottom},
                           {field.right, field.top, frame.right, field.bottom}};
    for (const RECT& strip : strips) InvalidateRect(hwnd_, &strip, TRUE);
}

void Win32Window::PaintMarks(HDC dc) {
    // The brush is made for this one paint and deleted at its end.
    const HBRUSH red = CreateSolidBrush(ColorOf(kRequiredFrameRgb));
    for (const ControlDef& def : resource_.controls) {
        if (!IsField(def)) continue;
        const RECT frame = RequiredFrame(def.id);
        if (IsRectEmpty(&frame)) continue;
        const RECT field = PlaceOf(Control(def.id));
        const RECT strips[] = {{frame.left, frame.top, frame.right, field.top},
                               {frame.left, field.bottom, frame.right, frame.bottom},
                               {frame.left, field.top, field.left, field.bottom},
                               {field.right, field.top, frame.right, field.bottom}};
        for (const RECT& strip : strips) FillRect(dc, &strip, red);
    }
    DeleteObject(red);
    const HBRUSH amber = CreateSolidBrush(ColorOf(kAdviceRgb));
    const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    const HGDIOBJ oldBrush = SelectObject(dc, amber);
    // The null pen fills the triangle with amber and draws no outline.
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int dpi = Dpi();
    for (const auto& [id, advice] : advice_) {
        const RECT place = AdviceSign(id);
        if (IsRectEmpty(&place)) continue;
        const WarningSign sign = WarningSignIn(MarkRectOf(place), dpi);
        POINT triangle[3];
        for (int i = 0; i < 3; ++i) triangle[i] = {sign.triangle[i].x, sign.triangle[i].y};
        Polygon(dc, triangle, 3);
        const RECT bar = RectOf(sign.bar), dot = RectOf(sign.dot);
        FillRect(dc, &bar, white);
        FillRect(dc, &dot, white);
        // The sign's tooltip follows it as the dialog scrolls.
        if (toolTip_ != nullptr) {
            TOOLINFOW info = SignToolInfo(hwnd_, id);
            info.rect = place;
            SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(amber);
}

void Win32Window::SetSignToolTip(int id) {
    const RECT place = AdviceSign(id);
    // With no tooltip yet and no sign there is nothing to remove or add, so no tooltip window is
    // made.
    if (toolTip_ == nullptr && IsRectEmpty(&place)) return;
    EnsureToolTip();
    TOOLINFOW info = SignToolInfo(hwnd_, id);
    // Any earlier tool for this field is removed first, so that each call adds the tool anew with
    // its present text and place.
    SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    if (IsRectEmpty(&place)) return;
    std::wstring text = advice_[id];  // the control copies it
    info.lpszText = text.data();
    info.rect = place;
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring Win32Window::SignToolTip(int id) const {
    if (toolTip_ == nullptr) return {};
    TOOLINFOW info = SignToolInfo(hwnd_, id);
    // TTM_GETTOOLINFOW fails when the field has no sign tool, and the text is then empty.
    if (!SendMessageW(toolTip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info))) return {};
    wchar_t text[512] = {};
    info.lpszText = text;
    // At most 511 characters and a terminator; the buffer starts zeroed, so a text that is never
    // written reads as empty.
    SendMessageW(toolTip_, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&info));
    return text;
}

// The one place a field's tooltip is made: its advice, on a line of its own
// after whatever else the tooltip says. A screen reader hears the same text
// as the field's description.
void Win32Window::ComposeToolTip(int id) {
    const auto advice = advice_.find(id);
    const FieldGuidance* guidance = guidance_.Of(Control(id));
    const std::string text =
        TooltipText(guidance != nullptr ? *guidance : FieldGuidance{},
                    advice == advice_.end() ? std::string() : GbkDroppingOthers(advice->second));
    const std::wstring wide(AsWide(GbkToUtf16(text)));
    // The screen reader's description is set even when the text is empty.
    annotations_.SetDescription(Control(id), wide);
    // A tooltip breaks its lines at CR LF.
    SetToolTip(Control(id), WithCrLf(wide));
    // The focus tip is refreshed at once when the field being changed has the focus.
    if (GetFocus() == Control(id)) ShowFocusTip(Control(id));
}

void Win32Window::ShowFocusTip(HWND control) {
    // A control outside the dialog, or the dialog itself, gets no id and so no tip.
    const int id = IsChild(hwnd_, control) ? GetDlgCtrlID(control) : kNoId;
    const RECT sign = id != kNoId ? AdviceSign(id) : RECT{};
    const RECT frame = id != kNoId ? RequiredFrame(id) : RECT{};
    // Without a sign or a frame there is nothing to explain, so any tip showing for an earlier
    // field is hidden.
    if (IsRectEmpty(&sign) && IsRectEmpty(&frame)) {
        NoteFocusLeaving(focusTipField_ != kNoId ? Control(focusTipField_) : nullptr);
        return;
    }
    // One tracking tooltip per dialog, made the first time a field with marks gets the focus; its
    // single tool is placed in absolute screen coordinates.
    if (focusTip_ == nullptr) {
        focusTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                    WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        SendMessageW(focusTip_, TTM_SETMAXTIPWIDTH, 0, 400);
        TOOLINFOW info{};
        info.cbSize = TTTOOLINFOW_V2_SIZE;
        info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
        info.hwnd = hwnd_;
        info.uId = kFocusTipId;
        // Starts with an empty text; each showing puts in the control's tooltip text.
        info.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(focusTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    focusTipField_ = id;
    // The tip shows the same text as the control's hover tooltip, read back from toolTip_, and it
    // is empty when there is none.
    std::wstring text = ToolTipText(control);
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = hwnd_;
    info.uId = kFocusTipId;
    info.lpszText = text.data();
    SendMessageW(focusTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    // Below the field's left end, where neither its label nor its text is covered.
    RECT place;
    GetWindowRect(control, &place);
    // Screen coordinates, as TTF_ABSOLUTE takes them, 2 pixels below the field's bottom edge.
    SendMessageW(focusTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(place.left, place.bottom + 2));
    SendMessageW(focusTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
}

void Win32Window::NoteFocusLeaving(HWND control) {
    if (focusTip_ == nullptr || focusTipField_ == kNoId) return;
    // A null control hides whatever tip is showing; any other control that is not the tip's field
    // leaves it alone, so a late focus loss from an old field does not hide the new field's tip.
    if (control != nullptr && control != Control(focusTipField_)) return;
    focusTipField_ = kNoId;
    TOOLINFOW info{};
    info.cbSize = TTTOOLINFOW_V2_SIZE;
    info.hwnd = hwnd_;
    info.uId = kFocusTipId;
    SendMessageW(focusTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
}

HWND Win32Window::FocusTip() const {
    // nullptr unless the tip exists, belongs to a field and is on screen.
    return focusTip_ != nullptr && focusTipField_ != kNoId && IsWindowVisible(focusTip_) ? focusTip_
                                                                                         : nullptr;
}

void Win32Window::EnsureToolTip() {
    if (toolTip_ != nullptr) return;
    // Registers the tooltip class, among others, before the first tooltip is made.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // A maximum width makes the tooltip wrap long lines and break at the CR LF that ComposeToolTip
    // adds.
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 400);
}

void Win32Window::SetToolTip(HWND tool, const std::wstring& text) {
    if (toolTip_ == nullptr && text.empty()) return;
    EnsureToolTip();
    TOOLINFOW info = ToolInfo(hwnd_, tool);
    // The tool is deleted and added anew, so the same call covers a first text, a changed one and
    // a removal.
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

void Win32Window::ShowMessage(const std::string& text) {
    // The backend counts the open boxes, so no driver step runs while this one is up, and it
    // records the text in any transcript.
    backend_.MessageBoxOpening(text);
    const HWND focus = GetFocus();
    const std::u16string body = GbkToUtf16(text);
    const std::u16string caption = GbkToUtf16(ApplicationName());
    // The timer belongs to the dialog, and the box's modal loop still dispatches this thread's
    // messages, so WM_TIMER reaches OnMessage while MessageBoxW waits.
    if (backend_.AnswersMessageBoxes()) SetTimer(hwnd_, kAnswerTimer, kAnswerTimeout, nullptr);
    MessageBoxW(hwnd_, AsWide(body).data(), AsWide(caption).data(), MB_OK);
    KillTimer(hwnd_, kAnswerTimer);
    // The focus saved before the box is put back if the system has not done so.
    RestoreFocus(focus);
    // What the box covered shows again at once, before what the handler
    // marks next.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    backend_.MessageBoxClosed();
}

// The system gives the focus back when the dialog is active again; another
// program that took the foreground meanwhile can keep it from doing so.
void Win32Window::RestoreFocus(HWND focus) {
    // Only a control of this dialog that has lost the focus is given it back.
    if (focus == nullptr || GetFocus() == focus || !IsChild(hwnd_, focus)) return;
    // Quiet, so NoteFocusLoss does not report this move as the operator leaving a field.
    ScopedFlag quiet(quietFocus_);
    SetFocus(focus);
}

void Win32Window::SetDateFormat(int id, const std::string& format) {
    // The GBK format is kept for PickerText.
    pickerFormats_[id] = format;
    // The W message by name: DateTime_SetFormat is the ANSI one in this build,
    // which took the first character only. The text stays for as long as the
    // picker, which need not copy it.
    const std::u16string& wide = pickerFormatsWide_[id] = GbkToUtf16(format);
    SendMessageW(Control(id), DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void Win32Window::SetDate(int id, const CalendarDate& date) {
    // quietPicker_ keeps the DTN_DATETIMECHANGE that setting the date raises from reaching the
    // dialog.
    ScopedFlag quiet(quietPicker_);
    SYSTEMTIME st = SystemTimeOf(date);
    DateTime_SetSystemtime(Control(id), GDT_VALID, &st);
}

CalendarDate Win32Window::GetDate(int id) const {
    SYSTEMTIME st{};
    // Only the date parts are returned; the time parts are dropped.
    DateTime_GetSystemtime(Control(id), &st);
    return {st.wYear, st.wMonth, st.wDay};
}

void Win32Window::EndDialog(int result) {
    // Set before EndDialog, so focus changes made while closing are not reported and the backend
    // does not step this window.
    closing_ = true;
    ::EndDialog(hwnd_, result);
}

void Win32Window::Focus(int id) {
    const HWND target = Control(id);
    if (GetFocus() == target) return;
    SetFocus(target);
    if (GetFocus() == target) return;
    // The first move is reported like the operator's own; only the repeat, made when the first did
    // not take, is kept quiet.
    ScopedFlag quiet(quietFocus_);
    SetFocus(target);
}

void Win32Window::TypeChar(int id, std::string_view utf8Char) {
    // A non-digit for a digits-only field is dropped before anything reaches the control.
    if (IsDigitsOnly(Def(id)) && !IsAsciiDigit(utf8Char)) return;
    const HWND edit = Control(id);
    const std::wstring units = WideFromUtf8(utf8Char);
    // Typing always lands at the end of the text, as if the operator's caret were there.
    CaretToEnd(edit);
    // A single control character goes in as text through EM_REPLACESEL instead of as a keystroke.
    if (units.size() == 1 && IsControlChar(units[0])) {
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(units.c_str()));
        return;
    }
    // Each UTF-16 unit goes as its own WM_CHAR, so a surrogate pair becomes two messages, as
    // AcceptChar expects; lParam 1 is a repeat count of one.
    for (wchar_t unit : units) SendMessageW(edit, WM_CHAR, unit, 1);
}

void Win32Window::Paste(int id, std::string_view utf8, bool overAll) {
    const HWND edit = Control(id);
    // Nothing is done for an empty paste at the caret, or for an empty paste over a field that is
    // already empty.
    if (utf8.empty() && (!overAll || GetWindowTextLengthW(edit) == 0)) return;
    const std::wstring text = WideFromUtf8(utf8);
    if (overAll) {
        // Selecting from 0 to -1 covers the whole text, so the replacement takes its place.
        SendMessageW(edit, EM_SETSEL, 0, -1);
    } else {
        CaretToEnd(edit);
    }
    // TRUE makes the replacement one that can be undone.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32Window::Backspace(int id) {
    const HWND edit = Control(id);
    // A Backspace is not sent to an empty field.
    if (GetWindowTextLengthW(edit) == 0) return;
    CaretToEnd(edit);
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
}

void Win32Window::Enter(int id) {
    // In a single-line field, Enter presses the OK button.
    if (!IsMultiLine(Def(id))) return Command(IDOK);
    const HWND edit = Control(id);
    CaretToEnd(edit);
    SendMessageW(edit, WM_CHAR, VK_RETURN, 1);
}

void Win32Window::Click(int id) {
    SendMessageW(Control(id), BM_CLICK, 0, 0);
}

void Win32Window::PickDate(int id, const CalendarDate& date) {
    // SetDate is quiet, so the change notice is built and sent here as a picker sends it for the
    // operator; OnNotify dispatches it because quietPicker_ is no longer set.
    SetDate(id, date);
    NMDATETIMECHANGE change{};
    change.nmhdr.hwndFrom = Control(id);
    change.nmhdr.idFrom = static_cast<UINT_PTR>(id);
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.dwFlags = GDT_VALID;
    // The date is read back from the control, so the notice carries what the picker holds.
    DateTime_GetSystemtime(Control(id), &change.st);
    SendMessageW(hwnd_, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&change));
}

void Win32Window::Command(int id) {
    SendMessageW(hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

INT_PTR Win32Window::Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // An exception must not cross the system's callback; each one fails the backend, which ends
    // every dialog.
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
    // The children stand in the order in which they were created.
    HWND child = GetWindow(hwnd_, GW_CHILD);
    // Pairs each definition with a window by walking the children in step with the creation order;
    // when there are fewer windows, the remaining definitions stay unpaired.
    for (const ControlDef* def : CreationOrder(resource_)) {
        if (child == nullptr) break;
        windows_[def] = child;
        child = GetWindow(child, GW_HWNDNEXT);
    }
    // Runs after windows_ is filled, since FitLabels finds the labels' windows through it.
    FitLabels();
    // The system names a picker by its date; the operator knows it by its label.
    for (const ControlDef& def : resource_.controls) {
        if (def.kind == ControlKind::DatePicker && LabelOf(resource_, def) != nullptr) {
            annotations_.SetName(Control(def.id),
                                 std::wstring(AsWide(GbkToUtf16(FieldName(resource_, def)))));
        }
    }
    SubclassControls();
    SetIcons();
    // Fitted to the work area before the dialog's own initialisation runs.
    scroller_.Fit(hwnd_, backend_.WorkArea(hwnd_));
    // The dialog's answer is returned, so the system puts the focus on the first tab stop only
    // when the dialog asks for it.
    const bool focusFirstTabStop = dialog_.InitDialog();
    // A driver step is posted now that the window has a handle; it runs once the dialog's message
    // loop starts.
    backend_.PostStep();
    return focusFirstTabStop;
}

// The input checks go on last, so that they run first and see the real text
// of a masked edit.
void Win32Window::SubclassControls() {
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Every child, whether an edit or not, reports its focus moves.
        SetWindowSubclass(child, FocusProc, kFocusSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    for (const ControlDef& def : resource_.controls) {
        if (!IsEdit(def)) continue;
        const HWND edit = Control(def.id);
        // Only multi-line masked edits get a MaskedEdit.
        if (IsMasked(def) && IsMultiLine(def)) {
            maskedEdits_.emplace(def.id, std::make_unique<MaskedEdit>(edit));
        }
        SetWindowSubclass(edit, EditProc, kEditSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
}

// A label that names a field leaves room for the field's advice sign, and
// one whose text does not fit takes the free room at its left (FitLabel).
void Win32Window::FitLabels() {
    const int em = Em(), dpi = Dpi();
    for (const ControlDef& def : resource_.controls) {
        const HWND label = def.kind == ControlKind::Label ? WindowOf(def) : nullptr;
        if (label == nullptr) continue;
        RECT place = PlaceOf(label);
        // One pixel more than the measured text.
        const LONG needed = TextExtent(label, WindowText(label)).cx + 1;
        LONG signRight = place.right;
        if (const ControlDef* field = FieldOf(resource_, def)) {
            const RECT at = PlaceOf(WindowOf(*field));
            // A label that names a field must end before the room the field's advice sign takes at
            // the field's left.
            signRight = at.left - AdviceSignRoom(at.bottom - at.top, em, dpi);
        }
        RECT limit{LabelLeftLimit(resource_, def), 0, 0, 0};
        MapDialogRect(hwnd_, &limit);
        const LabelSpan span = FitLabel(place.left, place.right, needed, limit.left, signRight);
        // A label whose span already fits is left where it is.
        if (span.left == place.left && span.right == place.right) continue;
        SetWindowPos(label, nullptr, span.left, place.top, span.right - span.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Win32Window::SetIcons() {
    // An icon id of 0 means there is no icon to set.
    if (resource_.icon == 0) return;
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG,
                 ApplicationIcon(resource_.icon, SM_CXICON, SM_CYICON));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL,
                 ApplicationIcon(resource_.icon, SM_CXSMICON, SM_CYSMICON));
}

INT_PTR Win32Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that the scroller takes go no further.
    if (scroller_.OnMessage(message, wParam)) return TRUE;
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CTLCOLORSTATIC:
            return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case kStepMessage:
            backend_.RunStep(*this);
            return TRUE;
        case WM_CTLCOLOREDIT:
            // The brush that guidance_ gives becomes the dialog's answer for the edit's colours.
            return reinterpret_cast<INT_PTR>(guidance_.EditColour(reinterpret_cast<HWND>(lParam),
                                                                  reinterpret_cast<HDC>(wParam)));
        case WM_TIMER:
            // Only the answer timer is handled here; other timers get the default handling.
            if (wParam != kAnswerTimer) return FALSE;
            // Looks through this thread's windows for a visible message box that the hook missed,
            // on every tick until ShowMessage kills the timer.
            EnumThreadWindows(GetCurrentThreadId(), AnswerIfMessageBox, 0);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd_, &paint);
            // The marks are painted on the dialog's own surface, round the fields.
            PaintMarks(dc);
            EndPaint(hwnd_, &paint);
            return TRUE;
        }
        case WM_DESTROY:
            closing_ = true;
            // Annotations are cleared while the windows still exist.
            for (const auto& [def, window] : windows_) annotations_.Clear(window);
            // FALSE lets the default handling run as well.
            return FALSE;
        default:
            return FALSE;
    }
}

void Win32Window::OnCommand(int id, int code) {
    switch (code) {
        case EN_CHANGE:
            // An EN_CHANGE that a masked edit holds is not dispatched, since the edit raises it
            // again once its text is settled; the completion list updates either way.
            if (!HeldByMaskedEdit(id)) dialog_.Dispatch(Notify::EnChange, id);
            if (const auto list = completions_.find(id); list != completions_.end()) {
                list->second->Update();
            }
            return;
        case EN_KILLFOCUS:
            // Reported only when NoteFocusLoss found that the focus went to another control of
            // this dialog; the flag is cleared for the next loss.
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
    // DWLP_MSGRESULT carries a dialog's answer to WM_NOTIFY, and TRUE says that it has been set.
    SetWindowLongPtrW(hwnd_, DWLP_MSGRESULT, 0);
    return TRUE;
}

// Other labels keep the system's colours: FALSE lets the dialog choose them.
INT_PTR Win32Window::OnColorStatic(HDC dc, HWND control) {
    for (const auto& [id, note] : notes_) {
        // A note's label takes its colours from the note.
        if (note->Handle() == control) return note->Colour(dc);
    }
    if (warningLabels_.count(GetDlgCtrlID(control)) == 0) return FALSE;
    SetTextColor(dc, kWarningColor);
    // The text background is the dialog's face colour, the same as the brush returned for the rest
    // of the label.
    SetBkColor(dc, GetSysColor(COLOR_3DFACE));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_3DFACE));
}

bool Win32Window::AcceptChar(HWND edit, wchar_t c) {
    // A held high surrogate lasts for one character only: whatever comes next clears it, so a low
    // surrogate without one is judged on its own.
    const wchar_t high = std::exchange(pendingHighSurrogate_, 0);
    // Control characters such as Backspace and Enter are never refused.
    if (IsControlChar(c)) return true;
    const bool digitsOnly = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_NUMBER) != 0;
    // In a digits-only edit any non-ASCII character is refused, and no message is shown.
    if (digitsOnly && c >= 0x80) return false;
    if (IsHighSurrogate(c)) {
        pendingHighSurrogate_ = c;
        // The high half is held and not passed on; the low half that follows is checked together
        // with it.
        return false;
    }
    if (IsLowSurrogate(c) && high != 0) return AcceptText(std::wstring{high, c});
    return AcceptText(std::wstring(1, c));
}

bool Win32Window::AcceptText(std::wstring_view text) {
    // Accepted when Utf16ToGbk gives a result for the whole text.
    if (Utf16ToGbk(AsUtf16(text))) return true;
    // A refusal is shown to the operator in a message box.
    ShowMessage(kCharacterRefusedMessage);
    return false;
}

void Win32Window::NoteFocusLoss(HWND newFocus) {
    // A focus loss is not counted while the focus is moved quietly, while the dialog is closing,
    // when no window takes the focus or when the focus leaves the dialog.
    focusLossToSibling_ =
        !quietFocus_ && !closing_ && newFocus != nullptr && IsChild(hwnd_, newFocus);
}

// ----------------------------------------------------------------- backend

int Win32Backend::RunModal(CDialogEx& dialog, const DialogResource& resource) {
    // The template stays alive for the whole modal run.
    const DialogTemplate dialogTemplate(resource);
    Win32Window window(*this, dialog, resource);
    // A dialog opened from another is owned by the one on top.
    const HWND owner = stack_.empty() ? nullptr : Top().Handle();
    // Pushed before the dialog is made, so Initialize's PostStep finds this window on top.
    stack_.push_back(Entry{&window});
    dialog.Attach(&window);
    const INT_PTR result =
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.get(), owner, DialogProc,
                                reinterpret_cast<LPARAM>(&window));
    // A result of -1 means the dialog could not be made; the error is kept.
    if (result == -1) createError_ = GetLastError();
    dialog.Attach(nullptr);
    stack_.pop_back();
    if (stepTarget_ == window.Handle()) stepTarget_ = nullptr;  // went with the window
    // The dialog underneath is on top again, so a step for it is posted.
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
    // A new driver starts at once if the top dialog is idle.
    PostStep();
}

void Win32Backend::EndAll(int result) {
    // The driver is dropped first, so no step runs while the dialogs close.
    driver_ = nullptr;
    // Ended from the top down; windows that are already closing are skipped.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (!it->window->IsClosing()) it->window->EndDialog(result);
    }
}

void Win32Backend::Fail(const std::string& what) {
    StandardError() << "Quarnet: " << what << '\n' << std::flush;
    failed_ = true;
    // IDABORT becomes the result of every open dialog.
    EndAll(IDABORT);
}

const DialogResource* Win32Backend::OpenRegion() const {
    // The top dialog's resource, but only when it sits over another dialog.
    return stack_.size() >= 2 ? &Top().Resource() : nullptr;
}

void Win32Backend::MessageBoxOpening(const std::string& text) {
    if (transcript_ != nullptr) transcript_->Message(text);
    ++openBoxes_;
}

void Win32Backend::MessageBoxClosed() {
    // A step that waited on the box can be posted now.
    --openBoxes_;
    PostStep();
}

bool Win32Backend::IsIdle(const Entry& entry) const {
    const Win32Window& window = *entry.window;
    // Idle means the window has a handle, is not closing, is not already in a step, and no message
    // box is open.
    return window.Handle() != nullptr && !window.IsClosing() && !entry.stepping && openBoxes_ == 0;
}

void Win32Backend::PostStep() {
    if (!driver_ || stack_.empty() || !IsIdle(stack_.back())) return;
    const HWND top = Top().Handle();
    // At most one step message waits for a window: stepTarget_ records where one was posted, and
    // RunStep clears it when the step runs.
    if (stepTarget_ != top && PostMessageW(top, kStepMessage, 0, 0)) stepTarget_ = top;
}

void Win32Backend::RunStep(Win32Window& window) {
    if (stepTarget_ == window.Handle()) stepTarget_ = nullptr;
    // A step for a window that is no longer on top, or that is busy, is put off by posting anew to
    // whatever is on top.
    if (!driver_ || &window != &Top() || !IsIdle(stack_.back())) return PostStep();
    // Shown before the driver acts, so its steps work on a visible dialog.
    if (!IsWindowVisible(window.Handle())) ShowWindow(window.Handle(), SW_SHOWNORMAL);
    // Kept as an index, since the driver may open dialogs that grow stack_ and move its entries.
    const std::size_t level = stack_.size() - 1;
    // stepping blocks another step on this window while the driver runs, including one posted when
    // a dialog that the driver opened closes.
    stack_[level].stepping = true;
    driver_();
    stack_[level].stepping = false;
    PostStep();
}

}  // namespace quarnet
