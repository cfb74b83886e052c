// Replay: operator actions as a script, played the same way by every front
// end. The script and the transcript are UTF-8; controls hold GBK.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/App.h"
#include "platform/Dialog.h"

namespace quarnet {

enum class Verb {
    Open,
    Close,
    Focus,
    Type,
    Paste,
    Replace,
    Backspace,
    Enter,
    Click,
    Date,
    Show,
    Exit
};

struct ReplayAction {
    int line = 0;
    Verb verb = Verb::Exit;
    int id = 0;         // control ID, or the main dialog's button for Open
    std::string text;   // UTF-8, exactly as written
    int count = 1;      // Backspace presses
    CalendarDate date;  // Date
};

// A replay stopped before line `line` was carried out.
class ReplayError : public std::runtime_error {
  public:
    ReplayError(int line, const std::string& what) : std::runtime_error(what), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// Tells the operator on `err` why the replay of `file` stopped:
// "file:line: what", or "file: what" for the file as a whole.
void ReportReplayError(std::ostream& err, const std::string& file, const ReplayError& error);

// The lines of a replay file. A malformed line is reported only when the
// replay reaches it, so the lines before it are still played.
class ReplayScript {
  public:
    // `path` is UTF-8. Throws ReplayError (line 0) when the file cannot be read.
    // `open` names one of `regions`.
    static ReplayScript Load(const std::string& path, std::span<const AppRegion> regions);
    static ReplayScript Parse(std::string_view text, std::span<const AppRegion> regions);

    bool AtEnd() const { return next_ == lines_.size(); }
    // The next action; throws ReplayError for a malformed line.
    ReplayAction Next();

  private:
    struct Line {
        int number;
        std::string text;
    };
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::span<const AppRegion> regions_;
};

// Parses one non-comment line, naming regions from `regions`; throws
// ReplayError naming what is wrong.
ReplayAction ParseReplayLine(int number, std::string_view line, std::span<const AppRegion> regions);

// The transcript on standard output, one line per event.
class Transcript {
  public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    void Message(const std::string& gbkText);
    void Text(int id, const std::string& gbkText);

  private:
    std::ostream& out_;
};

// What a front end does for each operator action, on its real controls. The
// player has already checked that the control exists and fits the action.
class ReplayOperator {
  public:
    virtual ~ReplayOperator() = default;
    // The open region dialog's resource, or nullptr while only the main
    // dialog is open.
    virtual const DialogResource* OpenRegion() const = 0;
    virtual void PressMainButton(int id) = 0;  // runs the region dialog modally
    virtual void CloseRegion() = 0;            // Esc: no focus-loss notification
    virtual void CloseMain() = 0;
    virtual void Focus(int id) = 0;
    virtual void TypeChar(int id, std::string_view utf8Char) = 0;  // one keystroke at the end
    virtual void Paste(int id, std::string_view utf8, bool overAll) = 0;
    virtual void Backspace(int id) = 0;
    virtual void Enter(int id) = 0;
    virtual void Click(int id) = 0;
    virtual void PickDate(int id, const CalendarDate& date) = 0;
    virtual std::string GetWindowText(int id) const = 0;  // GBK; a picker's displayed text
};

// A ReplayOperator whose control actions go to the back end's top window:
// `Backend` has `Window& Top() const`, and `Window` the same actions under
// the same names.
template <class Backend, class Window>
class TopWindowOperator : public ReplayOperator {
  public:
    void Focus(int id) override { Top().Focus(id); }
    void TypeChar(int id, std::string_view c) override { Top().TypeChar(id, c); }
    void Paste(int id, std::string_view t, bool all) override { Top().Paste(id, t, all); }
    void Backspace(int id) override { Top().Backspace(id); }
    void Enter(int id) override { Top().Enter(id); }
    void Click(int id) override { Top().Click(id); }
    void PickDate(int id, const CalendarDate& d) override { Top().PickDate(id, d); }
    std::string GetWindowText(int id) const override { return Top().GetWindowText(id); }

  private:
    Window& Top() const { return static_cast<const Backend&>(*this).Top(); }
};

// Carries out a script line by line through an operator.
class ReplayPlayer {
  public:
    ReplayPlayer(ReplayScript& script, Transcript& transcript, ReplayOperator& op)
        : script_(script), transcript_(transcript), op_(op) {}

    // Carries out the next line and returns true; at the end of the script or
    // after `exit`, closes the top dialog and returns false. Throws
    // ReplayError, before carrying the line out, for a line that cannot be.
    bool Step();

  private:
    void Check(const ReplayAction& action) const;
    void Perform(const ReplayAction& action);

    ReplayScript& script_;
    Transcript& transcript_;
    ReplayOperator& op_;
    bool exiting_ = false;
};

}  // namespace quarnet
