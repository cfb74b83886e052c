// libFuzzer target for the settings store: arbitrary file bytes, keys and
// values through ProfileRead and ProfileWrite, checking what a write promises.
// Built by scripts/test-store with clang (-fsanitize=fuzzer,address,undefined).
//
// Input: one options byte (bits 0-1 pick the section's spelling, bits 2-3 the
// read buffer), then the key up to the first NUL, the value up to the next
// NUL, and the file's bytes after that.
//
// A failed promise prints what broke and aborts, which libFuzzer reports as a
// crash with the input saved.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Config.h"
#include "settings/Profile.h"
#include "text/TextCodec.h"

namespace quarnet::fuzz {
namespace {

struct Input {
    std::string section;
    std::size_t bufferSize = kConfigBufferSize;
    std::string key;
    std::string value;
    std::string file;
};

std::string_view Until(std::string_view& rest) {
    const std::size_t nul = rest.find('\0');
    const std::string_view field = rest.substr(0, nul);
    rest.remove_prefix(nul == std::string_view::npos ? rest.size() : nul + 1);
    return field;
}

std::optional<Input> Parse(std::string_view data) {
    static const char* const sections[] = {"Config", "config", "CONFIG", "Other"};
    static const std::size_t buffers[] = {kConfigBufferSize, 1, 0, 8};
    if (data.empty()) return std::nullopt;
    const auto options = static_cast<unsigned char>(data[0]);
    data.remove_prefix(1);
    Input in{sections[options & 3], buffers[(options >> 2) & 3], {}, {}, {}};
    in.key = Until(data);
    in.value = Until(data);
    in.file = data;
    return in;
}

[[noreturn]] void Broken(const char* promise, const Input& in) {
    std::fprintf(stderr,
                 "broken promise: %s\n  key \"%s\", value of %zu bytes, file of %zu bytes\n",
                 promise, in.key.c_str(), in.value.size(), in.file.size());
    std::abort();
}

// ------------------------------------------------- the file as text units

enum class Form { Ansi, Utf8, Utf16 };

Form FormOf(std::string_view file) {
    if (file.starts_with("\xFF\xFE")) return Form::Utf16;
    if (file.starts_with("\xEF\xBB\xBF")) return Form::Utf8;
    return Form::Ansi;
}

// Text without the byte-order mark, as UTF-16 units where the file is UTF-16
// (a dangling odd byte is left out), else as bytes.
std::u16string Units(std::string_view file, Form form) {
    std::u16string units;
    if (form != Form::Utf16) {
        const std::size_t bom = form == Form::Utf8 ? 3 : 0;
        for (std::size_t i = bom; i < file.size(); ++i)
            units += static_cast<unsigned char>(file[i]);
        return units;
    }
    for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
        units += static_cast<char16_t>(static_cast<unsigned char>(file[i]) |
                                       static_cast<unsigned char>(file[i + 1]) << 8);
    }
    return units;
}

// GBK text as it stands in a file of this form.
std::u16string Stored(std::string_view gbk, Form form) {
    if (form == Form::Utf16) return GbkToUtf16(gbk);
    const std::string bytes = form == Form::Utf8 ? GbkToUtf8(gbk) : std::string(gbk);
    std::u16string units;
    for (const char c : bytes) units += static_cast<unsigned char>(c);
    return units;
}

struct Line {
    std::u16string text;
    std::u16string ending;  // CR LF, LF, or nothing at the end of the file
    bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(std::u16string_view units) {
    std::vector<Line> lines;
    while (!units.empty()) {
        const std::size_t lf = units.find(u'\n');
        if (lf == std::u16string_view::npos) {
            lines.push_back({std::u16string(units), u""});
            break;
        }
        const bool cr = lf > 0 && units[lf - 1] == u'\r';
        lines.push_back({std::u16string(units.substr(0, cr ? lf - 1 : lf)), cr ? u"\r\n" : u"\n"});
        units.remove_prefix(lf + 1);
    }
    return lines;
}

// The blanks that the monitoring system's reader trims around names and
// values: space, tab, vertical tab, form feed, ^Z.
template <class C>
bool IsBlank(C c) {
    return c == C(' ') || c == C('\t') || c == C('\v') || c == C('\f') || c == C('\x1A');
}

template <class C>
std::basic_string_view<C> Trim(std::basic_string_view<C> s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// ------------------------------------------------- what a write may change

// The key as it stood on a line that holds it, else nullopt.
std::optional<std::u16string> KeyOn(const Line& line, std::u16string_view key) {
    const std::u16string_view text = Trim(std::u16string_view(line.text));
    // A line without '=' is a key without a value.
    if (text.empty() || text[0] == u';' || text[0] == u'[') return std::nullopt;
    const std::u16string_view name = Trim(text.substr(0, text.find(u'=')));
    if (!SameIgnoringAsciiCase(name, key)) return std::nullopt;
    return std::u16string(name);
}

// The one changed line now reads `key=value`, the key spelt as it stood.
bool ReplacedOneLine(const std::vector<Line>& before, const std::vector<Line>& after,
                     std::u16string_view key, std::u16string_view value) {
    std::size_t changed = before.size();
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        if (changed != before.size()) return false;
        changed = i;
    }
    if (changed == before.size()) return true;
    const std::optional<std::u16string> name = KeyOn(before[changed], key);
    return name && after[changed].ending == before[changed].ending &&
           after[changed].text == *name + u"=" + std::u16string(value);
}

// New lines (the key's, perhaps after its section's header) inserted at one
// place; the line before them gains a CR LF if the file ended without one.
bool InsertedLines(const std::vector<Line>& before, const std::vector<Line>& after,
                   const std::vector<Line>& inserted) {
    if (after.size() != before.size() + inserted.size()) return false;
    std::size_t at = 0;
    while (at < before.size() && before[at] == after[at]) ++at;
    if (at < before.size() && at + 1 == before.size() && before[at].ending.empty() &&
        after[at] == Line{before[at].text, u"\r\n"}) {
        ++at;
    }
    for (std::size_t i = 0; i < inserted.size(); ++i) {
        if (after[at + i] != inserted[i]) return false;
    }
    for (std::size_t i = at; i < before.size(); ++i) {
        if (before[i] != after[i + inserted.size()]) return false;
    }
    return true;
}

bool OnlyKeyLineChanged(const Input& in, const std::string& out) {
    const Form form = FormOf(in.file);
    const std::size_t head = form == Form::Utf16 ? 2 : form == Form::Utf8 ? 3 : 0;
    const std::size_t tail = form == Form::Utf16 ? (in.file.size() - head) % 2 : 0;
    if (out.substr(0, head) != in.file.substr(0, head)) return false;
    if (out.substr(out.size() - tail) != in.file.substr(in.file.size() - tail)) return false;
    const std::vector<Line> before = Lines(Units(in.file, form));
    const std::vector<Line> after = Lines(Units(out, form));
    const std::u16string key = Stored(in.key, form), value = Stored(in.value, form);
    const Line keyLine{key + u"=" + value, u"\r\n"};
    const Line header{u"[" + Stored(in.section, form) + u"]", u"\r\n"};
    if (after.size() == before.size()) return ReplacedOneLine(before, after, key, value);
    return InsertedLines(before, after, {keyLine}) ||
           InsertedLines(before, after, {header, keyLine});
}

// ------------------------------------------------- what a read then gives

std::string Unquoted(std::string_view v) {
    v = Trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

// The written value as the file rules give it back: blanks around it gone,
// one pair of quotes gone, cut to the buffer on a character boundary. Unknown
// where a Unicode file cannot hold the GBK bytes as they are.
std::optional<std::string> ExpectedRead(const Input& in) {
    std::string value = in.value;
    if (FormOf(in.file) != Form::Ansi && Utf8ToGbk(GbkToUtf8(value)) != value) return std::nullopt;
    if (in.bufferSize == 0) return std::string();
    value = Unquoted(value);
    value.resize(GbkPrefixLength(value, in.bufferSize - 1));
    return value;
}

// Key names that stand in the file, to read before and after the write.
std::vector<std::string> OtherKeys(const Input& in) {
    std::vector<std::string> keys;
    for (std::size_t at = 0; at < in.file.size() && keys.size() < 16;) {
        const std::size_t lf = std::min(in.file.find('\n', at), in.file.size());
        const std::string_view line = std::string_view(in.file).substr(at, lf - at);
        const std::string name = Unquoted(line.substr(0, line.find('=')));
        if (IsValidProfileKey(name) &&
            !SameIgnoringAsciiCase(Stored(name, Form::Ansi), Stored(in.key, Form::Ansi))) {
            keys.push_back(name);
        }
        at = lf + 1;
    }
    return keys;
}

void Check(const Input& in) {
    const std::string out = ProfileWrite(in.file, in.section, in.key, in.value);
    if (!OnlyKeyLineChanged(in, out)) Broken("a write changes only its key's line", in);
    const std::optional<std::string> expected = ExpectedRead(in);
    if (expected && ProfileRead(out, in.section, in.key, in.bufferSize) != *expected) {
        Broken("a read after a write gives the written value by the file rules", in);
    }
    for (const std::string& other : OtherKeys(in)) {
        for (const char* section : {in.section.c_str(), "Other"}) {
            if (ProfileRead(in.file, section, other, kConfigBufferSize) !=
                ProfileRead(out, section, other, kConfigBufferSize)) {
                Broken("a write leaves every other key's value as it was", in);
            }
        }
    }
}

}  // namespace
}  // namespace quarnet::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarnet;
    const auto in = fuzz::Parse({reinterpret_cast<const char*>(data), size});
    if (!in) return 0;
    ProfileRead(in->file, in->section, in->key, in->bufferSize);
    if (!IsValidProfileKey(in->key)) return 0;
    fuzz::Input stored = *in;
    stored.value = StorableValue(in->value);
    fuzz::Check(stored);
    return 0;
}
