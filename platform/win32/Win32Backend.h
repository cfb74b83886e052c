// The Win32 back end: every dialog a real modal dialog of the system's
// controls, built from its layout table, with Unicode windows whose text is
// converted to and from GBK in the codec (so the ANSI code page does not
// matter). Operator input for replays is sent to the controls as the messages
// that the keyboard and mouse would cause.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Replay.h"
#include "platform/win32/Annotations.h"
#include "platform/win32/DialogScroller.h"
#include "platform/win32/FieldExtras.h"
#include "platform/win32/GuidanceView.h"
#include "platform/win32/MaskedEdit.h"
#include "platform/win32/Win32.h"

namespace quarnet {

class Win32Backend;

// One running dialog. The system's controls behave as the dialogs rely on:
// setting a single-line edit's text raises its EnChange before SetWindowText
// returns; a multi-line edit raises none. The back end adds:
// - EnKillFocus only when the focus moves to another control of the same
//   dialog, never for a message box, another window or the dialog closing;
// - typed or pasted text with a character that GBK cannot hold is refused
//   with kCharacterRefusedMessage; a digits-only edit takes only ASCII digits
//   from the keyboard (a paste is not filtered);
// - SetDate raises no DtnDateTimeChange;
// - a masked multi-line edit shows one mask character for each character
//   of its text (MaskedEdit); GetWindowText gives the text;
// - SetWindowText leaves the caret of the focused edit at the end of the text, as
//   the operator goes on typing there;
// - a dialog larger than the work area scrolls (DialogScroller) and opens at
//   its top left; a control that takes the focus later is scrolled into view
//   with its label;
// - format hints and required marks show as GuidanceView shows them, a
//   required field framed in red by the dialog; a hint longer than its edit
//   ends with an ellipsis (FitHint);
// - a field's label leaves room at its right for the field's advice sign,
//   and a label whose text is wider than its rectangle grows to the left
//   (FitLabel, LabelLeftLimit);
// - each field's description for screen readers is its tooltip's text, and a
//   date picker is named by its label (Annotations);
// - a field with advice or a required mark shows its tooltip below it while
//   it has the focus.
// Message boxes carry ApplicationName() as their caption.
class Win32Window : public DialogWindow {
  public:
    Win32Window(Win32Backend& backend, CDialogEx& dialog, const DialogResource& resource);

    bool HasControl(int id) const override;
    std::string GetWindowText(int id) const override;
    void SetWindowText(int id, const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SetDateFormat(int id, const std::string& format) override;
    void SetDate(int id, const CalendarDate& date) override;
    CalendarDate GetDate(int id) const override;
    void EndDialog(int result) override;
    void MarkNotSaved(bool notSaved) override;
    void SetWarningColor(int id, bool warning) override;
    void ShowGuidance(int id, const FieldGuidance& guidance) override;
    void ScrollIntoView(int id) override { ShowWithLabel(Control(id)); }
    // The guidance an edit shows now (tests).
    const FieldGuidance* GuidanceOf(int id) const { return guidance_.Of(Control(id)); }
    // A field is named as the system's accessibility names it: by its
    // annotated name, else by the label just before it in the window order,
    // if that is a label.
    std::string AccessibleName(int id) const override;
    // A warning sign drawn on the dialog's face left of the field (no window,
    // so no object of the accessibility tree: the field's description tells
    // the advice), with the advice as its tooltip (ComposeToolTip).
    void SetFieldAdvice(int id, const std::string& advice) override;
    // Greyed words in the edit's right end, and the list of choices under it
    // while the operator types (FieldExtras.h).
    void SetFieldNote(int id, const std::string& note) override;
    void SetCompletions(int id, const std::vector<Completion>& choices) override;
    // The note or the completion list of control `id`, nullptr when none.
    const FieldNote* Note(int id) const;
    CompletionList* Completions(int id) const;
    // Where the advice sign of control `id` is drawn, in client coordinates;
    // empty while it has none.
    RECT AdviceSign(int id) const;
    // The frame drawn around control `id` while it is required; empty else.
    RECT RequiredFrame(int id) const;
    // What the tooltip of the advice sign beside control `id` says.
    std::wstring SignToolTip(int id) const;
    // What the program told the accessibility services of control `id`.
    const Annotations::Set* AnnotationsOf(int id) const { return annotations_.Of(Control(id)); }
    bool AnnotationsAvailable() const { return annotations_.Available(); }
    // The tooltip that shows beside the focused field, while one shows.
    HWND FocusTip() const;
    // The window of a control of the layout, labels too.
    HWND WindowOf(const ControlDef& def) const;
    // What the tooltip of `tool` (a control or a mark) says; empty for none.
    std::wstring ToolTipText(HWND tool) const;

    // Operator input on control `id`, which must be of the fitting kind.
    // Typing, pasting and Backspace act at the end of the text.
    void Focus(int id);  // the focus ends on `id`, whatever boxes the focus loss shows
    void TypeChar(int id, std::string_view utf8Char);         // one keystroke (WM_CHAR)
    void Paste(int id, std::string_view utf8, bool overAll);  // nothing for empty text on empty
    void Backspace(int id);
    void Enter(int id);  // a line break in a multi-line edit, else the OK command
    void Click(int id);  // BM_CLICK
    void PickDate(int id, const CalendarDate& date);  // as picked: the notification follows
    void Command(int id);                             // WM_COMMAND, as Esc sends IDCANCEL

    HWND Handle() const { return hwnd_; }
    CDialogEx& Dialog() const { return dialog_; }
    const DialogResource& Resource() const { return resource_; }
    // EndDialog has been called: the modal loop ends at its next turn.
    bool IsClosing() const { return closing_; }

    // For the window procedures. Receive lets no exception through: one that
    // a handler throws is reported through Win32Backend::Fail.
    INT_PTR Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool AcceptChar(HWND edit, wchar_t c);
    bool AcceptText(std::wstring_view text);
    void NoteFocusLoss(HWND newFocus);
    // The control that takes the focus from another control of the dialog is
    // scrolled into view with its label; a dialog that opens, or gets the
    // focus back from a box, stays where it is, so a dialog larger than the
    // screen opens at its top left.
    void NoteFocus(HWND control, HWND previous) {
        if (previous != nullptr && IsChild(hwnd_, previous)) ShowWithLabel(control);
        ShowFocusTip(control);
    }
    void NoteFocusLeaving(HWND control);

  private:
    bool Initialize(HWND hwnd);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Control(int id) const;
    void ShowWithLabel(HWND control);
    const ControlDef& Def(int id) const;
    std::string PickerText(int id) const;
    void OnCommand(int id, int code);
    bool HeldByMaskedEdit(int id);
    INT_PTR OnNotify(const NMHDR& header);
    INT_PTR OnColorStatic(HDC dc, HWND control);
    void RestoreFocus(HWND focus);
    void SetIcons();
    void SubclassControls();
    void ComposeToolTip(int id);
    void SetToolTip(HWND tool, const std::wstring& text);
    void EnsureToolTip();
    void SetSignToolTip(int id);
    void FitLabels();
    RECT PlaceOf(HWND control) const;
    int Dpi() const;
    int Em() const;  // the dialog font's, in pixels
    void InvalidateMarks(int id, const RECT& sign, const RECT& frame);
    void PaintMarks(HDC dc);
    void ShowFocusTip(HWND control);

    Win32Backend& backend_;
    CDialogEx& dialog_;
    const DialogResource& resource_;
    HWND hwnd_ = nullptr;
    bool closing_ = false;
    bool quietFocus_ = false;   // a focus change that raises no EnKillFocus
    bool quietPicker_ = false;  // a date set by code, not picked
    bool focusLossToSibling_ = false;
    wchar_t pendingHighSurrogate_ = 0;
    std::map<int, std::string> pickerFormats_;  // GBK, as set
    // The bytes each control was last given and the text it shows for them:
    // while it shows that text, the operator has not changed it, and it reads
    // as those bytes, even where they are no GBK (the control holds UTF-16).
    std::map<int, std::pair<std::wstring, std::string>> givenTexts_;
    std::map<int, std::u16string> pickerFormatsWide_;  // what the pickers were given
    std::map<int, std::unique_ptr<MaskedEdit>> maskedEdits_;
    std::set<int> warningLabels_;
    DialogScroller scroller_;
    GuidanceView guidance_;
    HWND toolTip_ = nullptr;  // one for all the dialog's tooltips, made on first use
    std::map<int, std::wstring> advice_;
    std::map<int, std::unique_ptr<FieldNote>> notes_;
    std::map<int, std::unique_ptr<CompletionList>> completions_;
    std::map<const ControlDef*, HWND> windows_;  // every control, labels too
    HWND focusTip_ = nullptr;                    // the tooltip beside the focused field
    int focusTipField_ = kNoId;
    Annotations annotations_;
};

class Win32Backend : public Backend, public TopWindowOperator<Win32Backend, Win32Window> {
  public:
    using Driver = std::function<void()>;

    Win32Backend() = default;
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    // DialogBoxIndirectParamW owned by the top dialog (disabled meanwhile).
    int RunModal(CDialogEx& dialog, const DialogResource& resource) override;

    // From now on every message box is written to `transcript` and answered
    // with OK as soon as it opens.
    void AnswerMessageBoxes(Transcript& transcript);
    bool AnswersMessageBoxes() const { return transcript_ != nullptr; }

    // Calls `driver` from a message posted to the top dialog, inside its modal
    // loop, whenever that dialog is idle: initialised and shown, not closing,
    // no message box open and no earlier call for it still running. So a
    // driver call that opens a dialog runs the next calls inside that
    // dialog's loop. The driver must end each dialog eventually.
    void SetDriver(Driver driver);

    // Ends every open dialog with `result`, top first, and stops the driver.
    void EndAll(int result);

    // Something failed inside a window procedure: reported on standard error,
    // every dialog ended. Exceptions never cross a modal loop.
    void Fail(const std::string& what);
    bool Failed() const { return failed_; }
    // GetLastError of the last dialog that could not be created, or 0.
    DWORD CreateError() const { return createError_; }
    // Dialogs fit into `area` (screen coordinates) instead of their
    // monitor's work area: a smaller screen, for tests.
    void LimitWorkArea(const RECT& area) { workArea_ = area; }
    RECT WorkArea(HWND window) const { return workArea_ ? *workArea_ : WorkAreaOf(window); }

    Win32Window& Top() const { return *stack_.back().window; }
    Win32Window& Main() const { return *stack_.front().window; }

    const DialogResource* OpenRegion() const override;
    void PressMainButton(int id) override { Main().Click(id); }
    void CloseRegion() override { Top().Command(IDCANCEL); }
    void CloseMain() override { Main().Command(IDCANCEL); }

    // For the windows.
    void MessageBoxOpening(const std::string& text);
    void MessageBoxClosed();
    void PostStep();
    void RunStep(Win32Window& window);

  private:
    struct Entry {
        Win32Window* window;
        bool stepping = false;
    };
    bool IsIdle(const Entry& entry) const;

    std::vector<Entry> stack_;
    Transcript* transcript_ = nullptr;
    HHOOK answerHook_ = nullptr;
    Driver driver_;
    int openBoxes_ = 0;
    HWND stepTarget_ = nullptr;  // the window a step message is on its way to
    bool failed_ = false;
    DWORD createError_ = 0;
    std::optional<RECT> workArea_;
};

}  // namespace quarnet
