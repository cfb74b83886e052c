/*
 * Turns replay lines into actions through a single verb table, checks each action against the open
 * dialog, and carries it out through a ReplayOperator. Load reads the file and Parse keeps its
 * numbered non-comment lines; Next parses one line only when it is reached, so earlier lines still
 * play. ReplayPlayer::Step runs Check before Perform, so a line that fails does nothing. Each
 * table row fixes a verb's spelling, argument shape, fitting control kinds, whether focus moves
 * first and the call that performs it.
 */
#include "platform/Replay.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Calendar.h"
#include "platform/PickerFormat.h"
#include "text/QuotedInput.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Being noreturn lets value-returning helpers such as ParseVerb end with a call to it.
[[noreturn]] void Fail(int line, const std::string& what) {
    throw ReplayError(line, what);
}

// What follows the action word.
enum class Arguments {
    None,
    Region,
    Id,
    IdText,   // the rest of the line, exactly
    IdCount,  // an optional count of presses
    IdDate,   // YYYY-MM-DD
};

// The controls an action with a control ID fits.
enum class Takes { Focus, Edit, Button, Picker, Any };

// Every Verb needs exactly one row here; RowOf throws logic_error for a verb without one.
struct VerbRow {
    std::string_view word;
    Verb verb;
    Arguments arguments;
    Takes takes;
    // Whether the control gets the focus first, as the operator's click would.
    bool focusFirst;
    void (*perform)(ReplayOperator& op, Transcript& transcript, const ReplayAction& a);
};

// Serves both `exit` and the end of the script: a region dialog closes first, otherwise the main
// dialog.
void CloseTop(ReplayOperator& op) {
    if (op.OpenRegion() != nullptr)
        op.CloseRegion();
    else
        op.CloseMain();
}

// ParseVerb matches words exactly and case-sensitively, in this order. `open` stores the main
// dialog's button from RegionButton in a.id. `focus` does nothing itself because Perform focuses
// beforehand.
constexpr VerbRow kVerbs[] = {
    {"open", Verb::Open, Arguments::Region, Takes::Any, false,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) { op.PressMainButton(a.id); }},
    {"close", Verb::Close, Arguments::None, Takes::Any, false,
     [](ReplayOperator& op, Transcript&, const ReplayAction&) { op.CloseRegion(); }},
    {"focus", Verb::Focus, Arguments::Id, Takes::Focus, true,
     [](ReplayOperator&, Transcript&, const ReplayAction&) {}},
    {"type", Verb::Type, Arguments::IdText, Takes::Edit, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) {
         // Sends one UTF-8 character per keystroke: "né" goes as "n" and then the two bytes of
         // "é".
         for (std::size_t at = 0; at < a.text.size();) {
             const std::size_t len = Utf8CharLength(a.text, at);
             op.TypeChar(a.id, std::string_view(a.text).substr(at, len));
             at += len;
         }
     }},
    {"paste", Verb::Paste, Arguments::IdText, Takes::Edit, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) { op.Paste(a.id, a.text, false); }},
    {"replace", Verb::Replace, Arguments::IdText, Takes::Edit, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) { op.Paste(a.id, a.text, true); }},
    {"backspace", Verb::Backspace, Arguments::IdCount, Takes::Edit, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) {
         // count is 1 unless the line gives one.
         for (int i = 0; i < a.count; ++i) op.Backspace(a.id);
     }},
    {"enter", Verb::Enter, Arguments::Id, Takes::Focus, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) { op.Enter(a.id); }},
    {"click", Verb::Click, Arguments::Id, Takes::Button, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) { op.Click(a.id); }},
    {"date", Verb::Date, Arguments::IdDate, Takes::Picker, true,
     [](ReplayOperator& op, Transcript&, const ReplayAction& a) { op.PickDate(a.id, a.date); }},
    {"show", Verb::Show, Arguments::Id, Takes::Any, false,
     [](ReplayOperator& op, Transcript& transcript, const ReplayAction& a) {
         // Records the control's current text, GBK, which Transcript converts.
         transcript.Text(a.id, op.GetWindowText(a.id));
     }},
    {"exit", Verb::Exit, Arguments::None, Takes::Any, false,
     [](ReplayOperator& op, Transcript&, const ReplayAction&) { CloseTop(op); }},
};

const VerbRow& RowOf(Verb verb) {
    for (const VerbRow& row : kVerbs) {
        if (row.verb == verb) return row;
    }
    throw std::logic_error("a verb without a row");
}

// False for Open, Close and Exit, whose lines carry no control ID; Check then skips the control
// lookup.
bool TakesId(Verb v) {
    const Arguments arguments = RowOf(v).arguments;
    return arguments != Arguments::None && arguments != Arguments::Region;
}

Verb ParseVerb(int line, std::string_view word) {
    for (const VerbRow& v : kVerbs) {
        if (v.word == word) return v.verb;
    }
    Fail(line, "unknown action " + QuotedInput(word));
}

// The nine-character cap keeps every accepted value within int (999999999). from_chars accepts a
// leading '-', so callers reject non-digits themselves.
std::optional<int> ParseNumber(std::string_view s) {
    int value = 0;
    if (s.empty() || s.size() > 9) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Splits off the word before the next blank; the rest follows the blank.
std::string_view TakeWord(std::string_view& rest, bool& hadBlank) {
    // Only a single space separates: "type 5  ab" leaves text " ab". "exit" gives hadBlank false;
    // "exit " gives true with an empty rest, which ParseArguments rejects.
    const auto blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    hadBlank = blank != std::string_view::npos;
    rest = hadBlank ? rest.substr(blank + 1) : std::string_view();
    return word;
}

// "a, b or c"
std::string RegionNames(std::span<const AppRegion> regions) {
    // Three names give "a, b or c", one gives "a", none gives an empty string.
    std::string names;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (i > 0) names += i + 1 == regions.size() ? " or " : ", ";
        names += regions[i].name;
    }
    return names;
}

// The whole rest of the line is the name, spaces included; the first region with that exact name
// wins.
int RegionButton(int line, std::string_view name, std::span<const AppRegion> regions) {
    for (const AppRegion& r : regions) {
        if (r.name == name) return r.mainButton;
    }
    Fail(line, "unknown region " + QuotedInput(name) + " (" + RegionNames(regions) + ")");
}

// Two failures are told apart: text not shaped as YYYY-MM-DD, and a well-formed day that no picker
// can show.
CalendarDate ParseDate(int line, std::string_view s) {
    const std::optional<CalendarDate> date = SpelledDate(s, DateSpelling::Dashed);
    if (!date) Fail(line, "malformed date " + QuotedInput(s) + " (YYYY-MM-DD)");
    if (!IsPickableDate(*date)) Fail(line, "no such day in a date picker: " + std::string(s));
    return *date;
}

void ParseArguments(ReplayAction& a, std::string_view rest, bool hadBlank,
                    std::span<const AppRegion> regions) {
    const Arguments arguments = RowOf(a.verb).arguments;
    if (arguments == Arguments::Region) {
        if (!hadBlank) Fail(a.line, "open needs a region");
        a.id = RegionButton(a.line, rest, regions);
        return;
    }
    if (arguments == Arguments::None) {
        if (hadBlank) Fail(a.line, "unexpected text after the action");
        return;
    }
    // The digits-only test rejects a sign or other stray characters; an empty ID word, as in
    // "click  5", fails in ParseNumber.
    if (!hadBlank) Fail(a.line, "missing control ID");
    std::string_view idWord = TakeWord(rest, hadBlank);
    auto id = ParseNumber(idWord);
    if (!id || idWord.find_first_not_of("0123456789") != std::string_view::npos) {
        Fail(a.line, "malformed control ID " + QuotedInput(idWord));
    }
    a.id = *id;
    switch (arguments) {
        case Arguments::IdText:
            // The text may be empty: both "type 5" and "type 5 " give "".
            a.text = std::string(rest);
            return;
        case Arguments::IdCount:
            // A count of zero, a trailing blank with nothing after it ("backspace 5 ") or any
            // non-digit is rejected.
            if (!hadBlank) return;
            if (auto n = ParseNumber(rest);
                n && *n >= 1 && rest.find_first_not_of("0123456789") == std::string_view::npos) {
                a.count = *n;
                return;
            }
            // Fail does not return, so control never falls through into the date case.
            Fail(a.line, "malformed count " + QuotedInput(rest));
        case Arguments::IdDate:
            if (!hadBlank) Fail(a.line, "date needs a day YYYY-MM-DD");
            a.date = ParseDate(a.line, rest);
            return;
        // Only Arguments::Id reaches here, since Region and None returned earlier.
        default:
            if (hadBlank) Fail(a.line, "unexpected text after the control ID");
            return;
    }
}

// CR and LF become \r and \n so each event stays on one transcript line; a backslash passes
// through unchanged.
std::string Escaped(const std::string& utf8) {
    std::string out;
    for (char c : utf8) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string_view KindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
            return "a button";
        case ControlKind::Label:
            return "a label";
        case ControlKind::Edit:
            return "an edit";
        case ControlKind::DatePicker:
            return "a date picker";
    }
    return "a control";
}

bool Fits(Verb verb, ControlKind kind) {
    switch (RowOf(verb).takes) {
        case Takes::Edit:
            return kind == ControlKind::Edit;
        case Takes::Button:
            return kind == ControlKind::PushButton;
        case Takes::Picker:
            return kind == ControlKind::DatePicker;
        case Takes::Any:
            return true;
        case Takes::Focus:
            break;
    }
    // Every kind except a label can take the focus.
    return kind != ControlKind::Label;  // takes the focus
}

// Paths arrive as UTF-8; Windows would read narrow ones in its ANSI code page.
std::filesystem::path FilePath(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

}  // namespace

// A line number of 0 or less is left out: "script.txt: cannot read the replay file" against
// "script.txt:7: unknown action ...".
void ReportReplayError(std::ostream& err, const std::string& file, const ReplayError& error) {
    err << file;
    if (error.line() > 0) err << ':' << error.line();
    err << ": " << error.what() << '\n' << std::flush;
}

ReplayAction ParseReplayLine(int number, std::string_view line,
                             std::span<const AppRegion> regions) {
    ReplayAction action;
    action.line = number;
    bool hadBlank = false;
    std::string_view rest = line;
    action.verb = ParseVerb(number, TakeWord(rest, hadBlank));
    ParseArguments(action, rest, hadBlank, regions);
    return action;
}

ReplayScript ReplayScript::Load(const std::string& path, std::span<const AppRegion> regions) {
    std::error_code error;
    // The error_code overload does not throw; if the check itself fails, opening is still tried
    // and reports its own failure.
    if (std::filesystem::is_directory(FilePath(path), error)) {
        throw ReplayError(0, "is a folder, not a replay file");
    }
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in) throw ReplayError(0, "cannot read the replay file");
    std::string text;
    // A read error surfaces as an exception from the stream buffer, which
    // the stream would otherwise only record in its state.
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        throw ReplayError(0, "cannot read the replay file");
    }
    // After reading to the end, eof and fail are normal; only bad marks a lost read.
    if (in.bad()) throw ReplayError(0, "cannot read the replay file");
    return Parse(text, regions);
}

// Line numbers count blank and comment lines too, so errors point at the file's own lines; only a
// '#' in the first column starts a comment.
ReplayScript ReplayScript::Parse(std::string_view text, std::span<const AppRegion> regions) {
    ReplayScript script;
    // Only the span is stored, so the regions must outlive the script.
    script.regions_ = regions;
    // Windows editors save UTF-8 with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        script.lines_.push_back({number, std::string(line)});
    }
    return script;
}

ReplayAction ReplayScript::Next() {
    // next_ moves on before the line is parsed, so a malformed line is consumed even when Next
    // throws; at() throws past the end, and Step checks AtEnd first.
    const Line& line = lines_.at(next_++);
    return ParseReplayLine(line.number, line.text, regions_);
}

void Transcript::Message(const std::string& gbkText) {
    // Each event is converted from GBK, escaped and flushed at once, so the transcript is complete
    // up to a stop.
    out_ << "message: " << Escaped(GbkToUtf8(gbkText)) << '\n' << std::flush;
}

void Transcript::Text(int id, const std::string& gbkText) {
    out_ << "text " << id << ": " << Escaped(GbkToUtf8(gbkText)) << '\n' << std::flush;
}

// Once exiting_ is set or the lines run out, every call closes the top dialog and returns false.
bool ReplayPlayer::Step() {
    if (exiting_ || script_.AtEnd()) {
        CloseTop(op_);
        return false;
    }
    const ReplayAction action = script_.Next();
    Check(action);
    Perform(action);
    return true;
}

// Exit passes in any state; Open needs no region open; any other verb needs one, and an ID verb
// needs a control of that ID and a fitting kind in the open region, never in the main dialog.
void ReplayPlayer::Check(const ReplayAction& a) const {
    const DialogResource* region = op_.OpenRegion();
    if (a.verb == Verb::Exit) return;
    if (a.verb == Verb::Open) {
        if (region != nullptr) Fail(a.line, "a region dialog is already open");
        return;
    }
    if (region == nullptr) Fail(a.line, "no region dialog is open");
    if (!TakesId(a.verb)) return;
    const ControlDef* control = FindControl(*region, a.id);
    if (control == nullptr) {
        Fail(a.line, "no control " + std::to_string(a.id) + " in the open dialog");
    }
    if (!Fits(a.verb, control->kind)) {
        Fail(a.line, "control " + std::to_string(a.id) + " is " +
                         std::string(KindName(control->kind)) +
                         ", which does not take this action");
    }
}

void ReplayPlayer::Perform(const ReplayAction& a) {
    const VerbRow& row = RowOf(a.verb);
    // Focus moves before the action, as the operator's click would; exiting_ is set before exit's
    // own close runs.
    if (a.verb == Verb::Exit) exiting_ = true;
    if (row.focusFirst) op_.Focus(a.id);
    row.perform(op_, transcript_, a);
}

}  // namespace quarnet
