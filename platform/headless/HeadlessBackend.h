// The headless back end: controls in memory, operator input played from a
// replay or driven by tests. Unattended entry uses it as a product.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Replay.h"

namespace quarnet {

class HeadlessBackend;

// One open dialog: its controls' state and the focus.
class HeadlessWindow : public DialogWindow {
  public:
    HeadlessWindow(HeadlessBackend& backend, CDialogEx& dialog, const DialogResource& resource);

    bool HasControl(int id) const override;
    std::string GetWindowText(int id) const override;
    void SetWindowText(int id, const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SetDateFormat(int id, const std::string& format) override;
    void SetDate(int id, const CalendarDate& date) override;
    CalendarDate GetDate(int id) const override;
    void EndDialog(int result) override;
    void MarkNotSaved(bool notSaved) override { notSaved_ = notSaved; }
    void SetWarningColor(int id, bool warning) override { control(id).warning = warning; }
    bool InWarningColor(int id) const { return control(id).warning; }
    void ShowGuidance(int id, const FieldGuidance& guidance) override {
        control(id).guidance = guidance;
    }
    void ScrollIntoView(int id) override { scrolledTo_ = id; }
    std::string AccessibleName(int id) const override;
    // What the title bar would show.
    std::string Title() const { return DialogTitle(resource_, notSaved_); }
    void SetFieldAdvice(int id, const std::string& advice) override;
    // The advice marked beside the field (its tooltip), empty when unmarked.
    std::string AdviceMark(int id) const;
    void SetFieldNote(int id, const std::string& note) override { control(id).note = note; }
    void SetCompletions(int id, const std::vector<Completion>& choices) override {
        control(id).choices = choices;
    }
    // The words shown inside the edit's right end, empty when none.
    std::string FieldNote(int id) const { return control(id).note; }
    // The completion list the edit offers.
    const std::vector<Completion>& Completions(int id) const { return control(id).choices; }

    // Operator input. Each edit raises the control's edit change as a user
    // edit does, for single-line and multi-line edits alike.
    void Focus(int id);
    void TypeChar(int id, std::string_view utf8Char);
    void Paste(int id, std::string_view utf8, bool overAll);
    void Backspace(int id);
    void Enter(int id);
    void Click(int id);
    void PickDate(int id, const CalendarDate& date);

    bool IsOpen() const { return open_; }
    int Result() const { return result_; }
    int FocusId() const { return focus_; }
    // What the edit would show greyed: its hint while its text is empty.
    std::string ShownHint(int id) const;
    std::string Tooltip(int id) const;
    bool RequiredMark(int id) const { return control(id).guidance.required; }
    // The control last scrolled into view by code, 0 for none.
    int ScrolledTo() const { return scrolledTo_; }
    CDialogEx& Dialog() const { return dialog_; }
    const DialogResource& Resource() const { return resource_; }
    void FocusFirstTabStop();

  private:
    struct Control {
        const ControlDef* def;
        std::string text;
        std::string format;  // the picker's display format
        CalendarDate date;
        bool warning = false;
        FieldGuidance guidance = {};
        std::string note = {};
        std::vector<Completion> choices = {};
    };
    Control& control(int id);
    const Control& control(int id) const;
    // The GBK form of typed or pasted text; refused with a message when a
    // character has none.
    std::optional<std::string> Accept(std::string_view utf8);
    void Edited(int id);

    HeadlessBackend& backend_;
    CDialogEx& dialog_;
    const DialogResource& resource_;
    std::map<int, Control> controls_;
    std::map<int, std::string> adviceMarks_;
    int focus_ = 0;
    int scrolledTo_ = 0;
    bool open_ = true;
    bool notSaved_ = false;
    int result_ = IDCANCEL;
};

class HeadlessBackend : public Backend, public TopWindowOperator<HeadlessBackend, HeadlessWindow> {
  public:
    // Runs a modal loop on the window that RunModal has just initialised.
    using Driver = std::function<void(HeadlessWindow&)>;

    explicit HeadlessBackend(Transcript& transcript) : transcript_(transcript) {}
    void SetDriver(Driver driver) { driver_ = std::move(driver); }
    // Shows a message box: a line of the transcript, and one more of the boxes
    // shown.
    void ShowMessage(const std::string& gbkText);
    // The texts (GBK) of the message boxes shown so far, in order.
    const std::vector<std::string>& ShownMessages() const { return shownMessages_; }

    int RunModal(CDialogEx& dialog, const DialogResource& resource) override;

    // The top dialog; there must be one.
    HeadlessWindow& Top() const { return *stack_.back(); }

    const DialogResource* OpenRegion() const override;
    void PressMainButton(int id) override;
    void CloseRegion() override;
    void CloseMain() override;

  private:
    Transcript& transcript_;
    std::vector<std::string> shownMessages_;
    Driver driver_;
    std::vector<HeadlessWindow*> stack_;
};

// Plays a replay script headlessly: `runApplication` starts the application,
// whose dialogs then take their input from the script. Throws ReplayError.
void PlayHeadless(ReplayScript& script, Transcript& transcript,
                  const std::function<void()>& runApplication);

}  // namespace quarnet
