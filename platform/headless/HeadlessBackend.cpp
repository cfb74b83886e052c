/*
 * Runs dialogs without a screen. Each HeadlessWindow holds its controls' text, dates, guidance and
 * focus in memory. Operator actions such as TypeChar or Enter turn into the notifications and
 * commands the dialog would get from a real window. HeadlessBackend keeps a stack of open windows:
 * RunModal pushes one, lets the dialog initialise, then hands the window to the driver until it
 * closes. Nested RunModal calls reuse the same driver, so one replay player feeds every dialog in
 * turn.
 */
#include "platform/headless/HeadlessBackend.h"

#include <cassert>

#include "platform/Calendar.h"
#include "platform/PickerFormat.h"
#include "text/CharClass.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Ends the modal run's bookkeeping however the run ends, a replay error too.
class StackEntry {
  public:
    // The destructor detaches and pops the top entry, not a saved one. This relies on modal runs
    // ending strictly in reverse order of starting.
    StackEntry(std::vector<HeadlessWindow*>& stack, HeadlessWindow& window) : stack_(stack) {
        stack_.push_back(&window);
        window.Dialog().Attach(&window);
    }
    ~StackEntry() {
        stack_.back()->Dialog().Attach(nullptr);
        stack_.pop_back();
    }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;

  private:
    std::vector<HeadlessWindow*>& stack_;
};

}  // namespace

HeadlessWindow::HeadlessWindow(HeadlessBackend& backend, CDialogEx& dialog,
                               const DialogResource& resource)
    : backend_(backend), dialog_(dialog), resource_(resource) {
    for (const ControlDef& def : resource.controls) {
        // Controls without an id are not stored. For a repeated id, only the first definition is
        // kept. Pickers start in M/d/yyyy format with today's date.
        if (def.id == kNoId || controls_.count(def.id)) continue;
        controls_.emplace(def.id, Control{&def, def.text, "M/d/yyyy", LocalToday(), false});
    }
}

HeadlessWindow::Control& HeadlessWindow::control(int id) {
    auto it = controls_.find(id);
    // An unknown id is a caller error caught only by the assert. Every accessor except HasControl
    // and AccessibleName relies on it.
    assert(it != controls_.end() && "no such control");
    return it->second;
}

const HeadlessWindow::Control& HeadlessWindow::control(int id) const {
    return const_cast<HeadlessWindow*>(this)->control(id);
}

bool HeadlessWindow::HasControl(int id) const {
    return controls_.count(id) != 0;
}

std::string HeadlessWindow::GetWindowText(int id) const {
    const Control& c = control(id);
    // A date picker has no stored text; its text is the date formatted in its current format.
    if (c.def->kind == ControlKind::DatePicker) return FormatPickerDate(c.format, c.date);
    return c.text;
}

std::string HeadlessWindow::AccessibleName(int id) const {
    if (!HasControl(id)) return {};
    const Control& c = control(id);
    return IsField(*c.def) ? FieldName(resource_, *c.def) : c.text;
}

void HeadlessWindow::SetWindowText(int id, const std::string& text) {
    Control& c = control(id);
    c.text = text;
    // Only single-line edits raise a change when code sets their text. Multi-line ones stay
    // silent, as the shared edit interface describes.
    if (IsEdit(*c.def) && !IsMultiLine(*c.def)) dialog_.Dispatch(Notify::EnChange, id);
}

std::string HeadlessWindow::Tooltip(int id) const {
    const auto advice = adviceMarks_.find(id);
    return TooltipText(control(id).guidance,
                       advice == adviceMarks_.end() ? std::string() : advice->second);
}

std::string HeadlessWindow::ShownHint(int id) const {
    const Control& c = control(id);
    return c.text.empty() ? c.guidance.hint : std::string();
}

void HeadlessWindow::ShowMessage(const std::string& text) {
    backend_.ShowMessage(text);
}

void HeadlessWindow::SetFieldAdvice(int id, const std::string& advice) {
    // Called only for its check that the id exists. The advice itself lives in adviceMarks_, and
    // an empty string removes the mark.
    control(id);  // there must be such a control
    if (advice.empty()) {
        adviceMarks_.erase(id);
    } else {
        adviceMarks_[id] = advice;
    }
}

std::string HeadlessWindow::AdviceMark(int id) const {
    const auto it = adviceMarks_.find(id);
    return it == adviceMarks_.end() ? std::string() : it->second;
}

void HeadlessWindow::SetDateFormat(int id, const std::string& format) {
    control(id).format = format;
}

void HeadlessWindow::SetDate(int id, const CalendarDate& date) {
    control(id).date = date;
}

CalendarDate HeadlessWindow::GetDate(int id) const {
    return control(id).date;
}

void HeadlessWindow::EndDialog(int result) {
    // Clearing open_ ends the driver's loop. The result is read by RunModal after the driver
    // returns.
    open_ = false;
    result_ = result;
}

void HeadlessWindow::FocusFirstTabStop() {
    for (const ControlDef& def : resource_.controls) {
        // The first tab stop in resource order wins. With none, the focus stays as it was.
        if (IsTabStop(def)) {
            focus_ = def.id;
            return;
        }
    }
}

void HeadlessWindow::Focus(int id) {
    if (focus_ == id) return;
    const int lost = focus_;
    // focus_ is updated before the kill-focus notification, so a handler sees the new focus. Id 0
    // means no prior focus and sends nothing.
    focus_ = id;
    if (lost != 0) dialog_.Dispatch(Notify::EnKillFocus, lost);
}

std::optional<std::string> HeadlessWindow::Accept(std::string_view utf8) {
    auto gbk = Utf8ToGbk(utf8);
    if (!gbk) ShowMessage(kCharacterRefusedMessage);
    return gbk;
}

void HeadlessWindow::Edited(int id) {
    dialog_.Dispatch(Notify::EnChange, id);
}

void HeadlessWindow::TypeChar(int id, std::string_view utf8Char) {
    Control& c = control(id);
    // A non-digit typed into a digits-only edit is dropped silently, without the message that a
    // GBK failure shows.
    if (IsDigitsOnly(*c.def) && !IsAsciiDigit(utf8Char)) return;
    auto gbk = Accept(utf8Char);
    if (!gbk) return;
    c.text += *gbk;
    Edited(id);
}

void HeadlessWindow::Paste(int id, std::string_view utf8, bool overAll) {
    Control& c = control(id);
    // An empty paste changes nothing, unless it replaces all of a non-empty text, which clears
    // that text.
    if (utf8.empty() && (!overAll || c.text.empty())) return;
    auto gbk = Accept(utf8);
    if (!gbk) return;
    c.text = overAll ? *gbk : c.text + *gbk;
    Edited(id);
}

void HeadlessWindow::Backspace(int id) {
    Control& c = control(id);
    if (c.text.empty()) return;
    // Removes the whole last GBK character, wherever GbkLastCharStart says it begins, rather than
    // a single byte.
    c.text.erase(GbkLastCharStart(c.text));
    Edited(id);
}

void HeadlessWindow::Enter(int id) {
    Control& c = control(id);
    // Enter in a single-line edit acts as the default button (IDOK). In a multi-line edit it adds
    // a CRLF line break.
    if (!IsMultiLine(*c.def)) {
        dialog_.Command(IDOK);
        return;
    }
    c.text += "\r\n";
    Edited(id);
}

void HeadlessWindow::Click(int id) {
    dialog_.Command(id);
}

void HeadlessWindow::PickDate(int id, const CalendarDate& date) {
    control(id).date = date;
    dialog_.Dispatch(Notify::DtnDateTimeChange, id);
}

int HeadlessBackend::RunModal(CDialogEx& dialog, const DialogResource& resource) {
    HeadlessWindow window(*this, dialog, resource);
    StackEntry entry(stack_, window);
    // The focus is set only if InitDialog succeeded and did not already end the dialog. The driver
    // runs only while the window is open. A dialog ended by neither returns the initial IDCANCEL.
    if (dialog.InitDialog() && window.IsOpen()) window.FocusFirstTabStop();
    if (window.IsOpen() && driver_) driver_(window);
    return window.Result();
}

void HeadlessBackend::ShowMessage(const std::string& gbkText) {
    shownMessages_.push_back(gbkText);
    transcript_.Message(gbkText);
}

const DialogResource* HeadlessBackend::OpenRegion() const {
    // Any dialog opened above the main one counts as the open region.
    return stack_.size() >= 2 ? &stack_.back()->Resource() : nullptr;
}

void HeadlessBackend::PressMainButton(int id) {
    stack_.front()->Click(id);
}

void HeadlessBackend::CloseRegion() {
    Top().Dialog().Command(IDCANCEL);
}

void HeadlessBackend::CloseMain() {
    stack_.front()->Dialog().Command(IDCANCEL);
}

void PlayHeadless(ReplayScript& script, Transcript& transcript,
                  const std::function<void()>& runApplication) {
    HeadlessBackend backend(transcript);
    ReplayPlayer player(script, transcript, backend);
    // Steps the script until the current window closes or the player has no step to take. A nested
    // dialog's RunModal enters this loop again for its own window.
    backend.SetDriver([&](HeadlessWindow& window) {
        while (window.IsOpen() && player.Step()) {
        }
    });
    // The scope lives until runApplication returns, so the application's dialogs run on this
    // backend.
    BackendScope scope(backend);
    runApplication();
}

}  // namespace quarnet
