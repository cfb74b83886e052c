#include "platform/Replay.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/PickerFormat.h"
#include "platform/QuotedInput.h"
#include "platform/TextCodec.h"

namespace quarnet {
namespace {

struct VerbName {
    std::string_view word;
    Verb verb;
};

constexpr std::array kVerbs{
    VerbName{"open", Verb::Open},           VerbName{"close", Verb::Close},
    VerbName{"focus", Verb::Focus},         VerbName{"type", Verb::Type},
    VerbName{"paste", Verb::Paste},         VerbName{"replace", Verb::Replace},
    VerbName{"backspace", Verb::Backspace}, VerbName{"enter", Verb::Enter},
    VerbName{"click", Verb::Click},         VerbName{"date", Verb::Date},
    VerbName{"show", Verb::Show},           VerbName{"exit", Verb::Exit},
};

[[noreturn]] void Fail(int line, const std::string& what) {
    throw ReplayError(line, what);
}

bool TakesId(Verb v) {
    return v != Verb::Open && v != Verb::Close && v != Verb::Exit;
}

bool TakesText(Verb v) {
    return v == Verb::Type || v == Verb::Paste || v == Verb::Replace;
}

Verb ParseVerb(int line, std::string_view word) {
    for (const VerbName& v : kVerbs) {
        if (v.word == word) return v.verb;
    }
    Fail(line, "unknown action " + QuotedInput(word));
}

std::optional<int> ParseNumber(std::string_view s) {
    int value = 0;
    if (s.empty() || s.size() > 9) return std::nullopt;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Splits off the word before the next blank; the rest follows the blank.
std::string_view TakeWord(std::string_view& rest, bool& hadBlank) {
    const auto blank = rest.find(' ');
    std::string_view word = rest.substr(0, blank);
    hadBlank = blank != std::string_view::npos;
    rest = hadBlank ? rest.substr(blank + 1) : std::string_view();
    return word;
}

// "a, b or c"
std::string RegionNames(std::span<const ReplayRegion> regions) {
    std::string names;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        if (i > 0) names += i + 1 == regions.size() ? " or " : ", ";
        names += regions[i].name;
    }
    return names;
}

int RegionButton(int line, std::string_view name, std::span<const ReplayRegion> regions) {
    for (const ReplayRegion& r : regions) {
        if (r.name == name) return r.mainButton;
    }
    Fail(line, "unknown region " + QuotedInput(name) + " (" + RegionNames(regions) + ")");
}

CalendarDate ParseDate(int line, std::string_view s) {
    auto field = [&](std::size_t at, std::size_t len) {
        auto n = ParseNumber(s.substr(at, len));
        if (!n || s.substr(at, len).find_first_not_of("0123456789") != std::string_view::npos) {
            Fail(line, "malformed date " + QuotedInput(s) + " (YYYY-MM-DD)");
        }
        return *n;
    };
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') {
        Fail(line, "malformed date " + QuotedInput(s) + " (YYYY-MM-DD)");
    }
    CalendarDate date{field(0, 4), field(5, 2), field(8, 2)};
    if (!IsPickableDate(date)) Fail(line, "no such day in a date picker: " + std::string(s));
    return date;
}

void ParseArguments(ReplayAction& a, std::string_view rest, bool hadBlank,
                    std::span<const ReplayRegion> regions) {
    if (a.verb == Verb::Open) {
        if (!hadBlank) Fail(a.line, "open needs a region");
        a.id = RegionButton(a.line, rest, regions);
        return;
    }
    if (!TakesId(a.verb)) {
        if (hadBlank) Fail(a.line, "unexpected text after the action");
        return;
    }
    if (!hadBlank) Fail(a.line, "missing control ID");
    std::string_view idWord = TakeWord(rest, hadBlank);
    auto id = ParseNumber(idWord);
    if (!id || idWord.find_first_not_of("0123456789") != std::string_view::npos) {
        Fail(a.line, "malformed control ID " + QuotedInput(idWord));
    }
    a.id = *id;
    if (TakesText(a.verb)) {
        a.text = std::string(rest);
    } else if (a.verb == Verb::Backspace && hadBlank) {
        auto n = ParseNumber(rest);
        if (!n || *n < 1 || rest.find_first_not_of("0123456789") != std::string_view::npos) {
            Fail(a.line, "malformed count " + QuotedInput(rest));
        }
        a.count = *n;
    } else if (a.verb == Verb::Date) {
        if (!hadBlank) Fail(a.line, "date needs a day YYYY-MM-DD");
        a.date = ParseDate(a.line, rest);
    } else if (hadBlank) {
        Fail(a.line, "unexpected text after the control ID");
    }
}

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
    switch (verb) {
        case Verb::Type:
        case Verb::Paste:
        case Verb::Replace:
        case Verb::Backspace:
            return kind == ControlKind::Edit;
        case Verb::Click:
            return kind == ControlKind::PushButton;
        case Verb::Date:
            return kind == ControlKind::DatePicker;
        case Verb::Show:
            return true;
        default:
            return kind != ControlKind::Label;  // takes the focus
    }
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

void ReportReplayError(std::ostream& err, const std::string& file, const ReplayError& error) {
    err << file;
    if (error.line() > 0) err << ':' << error.line();
    err << ": " << error.what() << '\n' << std::flush;
}

ReplayAction ParseReplayLine(int number, std::string_view line,
                             std::span<const ReplayRegion> regions) {
    ReplayAction action;
    action.line = number;
    bool hadBlank = false;
    std::string_view rest = line;
    action.verb = ParseVerb(number, TakeWord(rest, hadBlank));
    ParseArguments(action, rest, hadBlank, regions);
    return action;
}

ReplayScript ReplayScript::Load(const std::string& path, std::span<const ReplayRegion> regions) {
    std::error_code error;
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
    if (in.bad()) throw ReplayError(0, "cannot read the replay file");
    return Parse(text, regions);
}

ReplayScript ReplayScript::Parse(std::string_view text, std::span<const ReplayRegion> regions) {
    ReplayScript script;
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
    const Line& line = lines_.at(next_++);
    return ParseReplayLine(line.number, line.text, regions_);
}

void Transcript::Message(const std::string& gbkText) {
    out_ << "message: " << Escaped(GbkToUtf8(gbkText)) << '\n' << std::flush;
}

void Transcript::Text(int id, const std::string& gbkText) {
    out_ << "text " << id << ": " << Escaped(GbkToUtf8(gbkText)) << '\n' << std::flush;
}

bool ReplayPlayer::Step() {
    if (exiting_ || script_.AtEnd()) {
        if (op_.OpenRegion() != nullptr) {
            op_.CloseRegion();
        } else {
            op_.CloseMain();
        }
        return false;
    }
    const ReplayAction action = script_.Next();
    Check(action);
    Perform(action);
    return true;
}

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
    switch (a.verb) {
        case Verb::Open:
            op_.PressMainButton(a.id);
            return;
        case Verb::Close:
            op_.CloseRegion();
            return;
        case Verb::Exit:
            exiting_ = true;
            if (op_.OpenRegion() != nullptr)
                op_.CloseRegion();
            else
                op_.CloseMain();
            return;
        case Verb::Show:
            transcript_.Text(a.id, op_.Text(a.id));
            return;
        default:
            break;
    }
    op_.Focus(a.id);
    switch (a.verb) {
        case Verb::Type:
            for (std::size_t at = 0; at < a.text.size();) {
                const std::size_t len = Utf8CharLength(a.text, at);
                op_.TypeChar(a.id, std::string_view(a.text).substr(at, len));
                at += len;
            }
            return;
        case Verb::Paste:
            op_.Paste(a.id, a.text, false);
            return;
        case Verb::Replace:
            op_.Paste(a.id, a.text, true);
            return;
        case Verb::Backspace:
            for (int i = 0; i < a.count; ++i) op_.Backspace(a.id);
            return;
        case Verb::Enter:
            op_.Enter(a.id);
            return;
        case Verb::Click:
            op_.Click(a.id);
            return;
        case Verb::Date:
            op_.PickDate(a.id, a.date);
            return;
        default:
            return;  // focus alone
    }
}

}  // namespace quarnet
