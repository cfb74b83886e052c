// The dialog layer that all dialogs are written against. Back ends (headless,
// Qt, Win32) implement DialogWindow and Backend; nothing here names a toolkit.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/CalendarDate.h"
#include "platform/Layout.h"

namespace quarnet {

class Actions;
class CDialogEx;

// Notifications that dialogs route through their event tables.
enum class Notify { EnChange, EnKillFocus, BnClicked, DtnDateTimeChange };

using Handler = void (*)(CDialogEx&);

struct EventEntry {
    Notify code;
    int id;
    Handler handler;
};

// Adapts a member function `void C::f()` or a free routine `void f(D&)` to an
// event-table Handler, so one shared routine can serve the same ID in every
// dialog that routes it: {Notify::EnChange, 1002, Route<&CDlgX::OnEnChangeName>}.
template <auto F>
struct RouteTo;
template <class C, void (C::*M)()>
struct RouteTo<M> {
    static void Run(CDialogEx& d) { (static_cast<C&>(d).*M)(); }
};
template <class D, void (*F)(D&)>
struct RouteTo<F> {
    static void Run(CDialogEx& d) { F(static_cast<D&>(d)); }
};
template <auto F>
inline constexpr Handler Route = &RouteTo<F>::Run;

// Command IDs of the platform.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// What an edit tells the operator besides its text, each part kept apart so
// that each has one owner: the format hint (the form its checks accept) and
// the required mark (a mandatory field left empty when the upload trigger
// refused). GBK.
struct FieldGuidance {
    std::string hint;
    // What the field's checks let through, where the hint says what the
    // platform expects instead; shown in the tooltip only.
    std::string limits;
    bool required = false;
};

// One choice of a completion list: the text it puts into the edit and the
// words shown with it (a division code and its place's name). GBK.
struct Completion {
    std::string value;
    std::string label;
    friend bool operator==(const Completion&, const Completion&) = default;
};

// The tooltip of an edit: the hint, the limits, then the advice beside it (see
// DialogWindow::SetFieldAdvice), then kRequiredNote while it is marked, each
// on a line of its own; empty when there is none of them. The one place where
// a field's tooltip is composed.
std::string TooltipText(const FieldGuidance& guidance, const std::string& advice = {});
extern const GbkLiteral kRequiredNote;

// A running dialog's window, as a back end provides it. All text is GBK.
class DialogWindow {
  public:
    virtual ~DialogWindow() = default;
    virtual bool HasControl(int id) const = 0;
    // Whole window text; a date picker gives its displayed text.
    virtual std::string GetWindowText(int id) const = 0;
    // A single-line edit raises its EnChange before this returns, also when
    // the text is unchanged; a multi-line edit raises none.
    virtual void SetWindowText(int id, const std::string& text) = 0;
    // Modal box owned by the dialog, application name as caption, OK only.
    virtual void ShowMessage(const std::string& text) = 0;
    virtual void SetDateFormat(int id, const std::string& format) = 0;
    // Shows the date; raises no notification.
    virtual void SetDate(int id, const CalendarDate& date) = 0;
    virtual CalendarDate GetDate(int id) const = 0;
    virtual void EndDialog(int result) = 0;
    // The title becomes DialogTitle(resource, notSaved).
    virtual void MarkNotSaved(bool notSaved) = 0;
    // A label's text in the colour that warns, or back in the usual one.
    virtual void SetWarningColor(int id, bool warning) = 0;
    // How the edit shows its guidance: the hint greyed while the edit is
    // empty (placeholder, cue banner) and TooltipText(guidance) as its
    // tooltip; a required mark as a tinted frame or background. Never part of
    // the control's text.
    virtual void ShowGuidance(int id, const FieldGuidance& guidance) = 0;
    // Scrolls the dialog so that the control, and the label left of it on its
    // row, are in view; the focus stays where it is.
    virtual void ScrollIntoView(int id) = 0;
    // The name under which screen readers and automation find the control,
    // as the window system gives it to them, GBK: for a field, FieldName; for
    // a button or a label, its text. Empty when the control has none.
    virtual std::string AccessibleName(int id) const = 0;
    // A small, quiet mark beside the field, whose tooltip says `advice`; the
    // empty text takes it away. No box, no sound; the text stays as it is and
    // no notification is raised.
    virtual void SetFieldAdvice(int id, const std::string& advice) = 0;
    // Quiet words inside the right end of a single-line edit, greyed, such as
    // the place a division code names; the edit's text never runs under them
    // and they are never part of it. The empty text takes them away.
    virtual void SetFieldNote(int /*id*/, const std::string& /*note*/) {}
    // The choices a single-line edit offers while the operator types into
    // it, those whose value begins with what is typed; choosing one puts its
    // value into the edit as typing would. Empty: no list.
    virtual void SetCompletions(int /*id*/, const std::vector<Completion>& /*choices*/) {}
};

// Creates a dialog's window from its resource, runs OnInitDialog, gives the
// focus to the first tab stop when it returns true, and runs the modal loop
// until EndDialog. Returns the EndDialog result, or -1 when the dialog could
// not be created.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual int RunModal(CDialogEx& dialog, const DialogResource& resource) = 0;
};

// Makes a back end the one that DoModal uses for as long as the scope lives.
class BackendScope {
  public:
    explicit BackendScope(Backend& backend);
    ~BackendScope();
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;

  private:
    Backend* previous_;
};

class CDialogEx {
  public:
    // The layout outlives the dialog (the resources are static).
    explicit CDialogEx(const DialogResource& layout);
    virtual ~CDialogEx();
    CDialogEx(const CDialogEx&) = delete;
    CDialogEx& operator=(const CDialogEx&) = delete;

    // Runs the dialog modally on the active back end, owned by the dialog
    // that is active now (disabled meanwhile).
    int DoModal();
    // The operator's actions in this dialog are `actions`' (see Action.h),
    // shared with the dialog it runs from; without any (null, as made) each
    // handler's work is done at once, nothing deferred.
    void SetActions(Actions* actions) { actions_ = actions; }
    Actions* GetActions() const { return actions_; }
    virtual bool OnInitDialog() { return true; }
    // Back ends call this, not OnInitDialog: the opening is one operator
    // action, whose writes are applied together.
    bool InitDialog();
    virtual std::span<const EventEntry> GetMessageMap() const { return {}; }

    int ResourceId() const { return layout_.id; }
    const DialogResource& Layout() const { return layout_; }
    void EndDialog(int result);

    std::string GetWindowText(int id) const;
    void SetWindowText(int id, const std::string& text);
    void MessageBox(const std::string& text);
    void SetDateFormat(int id, const std::string& format);
    void SetDate(int id, const CalendarDate& date);
    CalendarDate GetDate(int id) const;
    // While settings writes fail, the title says so; the operator would
    // otherwise take the quiet edits after the first report as saved.
    void MarkNotSaved(bool notSaved);
    // Shows label `id` in the colour that warns, so that the operator does
    // not read past it.
    void SetWarningColor(int id, bool warning);
    // See DialogWindow::SetFieldAdvice.
    void SetFieldAdvice(int id, const std::string& advice);

    // The edit's format hint (GBK), shown while it is empty and as its
    // tooltip, and the checks' limits where the hint says something else.
    void SetFieldHint(int id, const std::string& hint, const std::string& limits = {});
    // See DialogWindow::SetFieldNote and SetCompletions.
    void SetFieldNote(int id, const std::string& note);
    void SetCompletions(int id, const std::vector<Completion>& choices);
    // Marks a mandatory edit that is empty, or takes the mark away. A marked
    // edit loses its mark by itself once its text is no longer empty.
    void SetRequiredMark(int id, bool on);
    bool HasRequiredMark(int id) const;
    // Brings the control and its label into view without moving the focus.
    void ScrollIntoView(int id);

    // Back ends call this for every notification; runs the first handler of
    // the event table for (code, id) as an operator action (see Action.h),
    // then Notified for every notification but a click. Returns whether a
    // handler ran.
    bool Dispatch(Notify code, int id);
    // A button press or command (Esc is IDCANCEL, the default OK command
    // IDOK): its click handler, or for IDOK and IDCANCEL without one, the
    // platform's default of ending the dialog with that result.
    void Command(int id);

    // Back ends attach their window for the time of the modal run.
    void Attach(DialogWindow* window) { window_ = window; }
    DialogWindow* Window() const { return window_; }

  protected:
    // After OnInitDialog, and after each edit change, focus loss or date
    // change of a control, its handler (if any) done: for what looks at the
    // fields without changing them.
    virtual void Opened() {}
    virtual void Notified(Notify /*code*/, int /*id*/) {}

  private:
    DialogWindow& window() const;

    void ShowGuidance(int id);
    void DropFilledMark(int id);

    const DialogResource& layout_;
    DialogWindow* window_ = nullptr;
    Actions* actions_ = nullptr;
    std::map<int, FieldGuidance> guidance_;
};

// Shown, and the keystroke or paste refused, when typed or pasted text has a
// character that GBK cannot store: never stored as "?".
extern const GbkLiteral kCharacterRefusedMessage;

// Shown for a moment beside a digits-only edit that refused a typed
// character, where the system's number-only edit shows its own tip.
extern const GbkLiteral kDigitsOnlyTip;

// The dialog's caption, followed by kNotSavedMark while its edits are not
// being saved. GBK.
std::string DialogTitle(const DialogResource& resource, bool notSaved);
extern const GbkLiteral kNotSavedMark;

// The executable's file name without directory and extension: the caption of
// every message box. Set once from the program's path at start.
void SetApplicationName(const std::string& programPath);
const std::string& ApplicationName();

}  // namespace quarnet
