#include "settings/Profile.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "text/CharClass.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

template <class C>
using View = std::basic_string_view<C>;
template <class C>
using Text = std::basic_string<C>;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::size_t kUtf16BomUnits = 1;

// What the monitoring system's reader trims around names and values: space,
// tab, vertical tab, form feed and the old end-of-file mark ^Z.
template <class C>
bool IsBlank(C c) {
    return c == C(' ') || c == C('\t') || c == C('\v') || c == C('\f') || c == C('\x1A');
}

template <class C>
View<C> Trim(View<C> s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

template <class C>
Text<C> CrLf() {
    return {C('\r'), C('\n')};
}

struct Line {
    std::size_t begin = 0;  // first unit of the line
    std::size_t end = 0;    // end of its text: where CR LF, LF or the file ends
    std::size_t next = 0;   // first unit of the following line
    bool HasEnding() const { return next > end; }
};

template <class C>
Line LineAt(View<C> text, std::size_t begin) {
    const std::size_t lf = text.find(C('\n'), begin);
    if (lf == View<C>::npos) return {begin, text.size(), text.size()};
    const bool cr = lf > begin && text[lf - 1] == C('\r');
    return {begin, cr ? lf - 1 : lf, lf + 1};
}

template <class C>
View<C> TextOf(View<C> text, const Line& line) {
    return text.substr(line.begin, line.end - line.begin);
}

// A GBK trail byte may look like an ASCII letter or ']'; it is no character
// of its own. In UTF-8 and UTF-16 every ASCII unit is one.
std::size_t CharLength(View<char> s, std::size_t at, bool gbk) {
    return gbk && GbkPrefixLength(s.substr(at, 2), 1) == 0 ? 2 : 1;
}

std::size_t CharLength(View<char16_t>, std::size_t, bool) {
    return 1;
}

// A header as the monitoring system's reader takes it: the line opens with
// '['; the name runs to the line's last ']' (what follows is ignored) and
// loses its blanks at both ends. "[ Config ]" and "[Config] x" are Config,
// "[Config]x]" is "Config]x"; a line without ']' is no header.
template <class C>
std::optional<View<C>> SectionName(View<C> line, bool gbk) {
    line = Trim(line);
    if (line.empty() || line.front() != C('[')) return std::nullopt;
    std::size_t close = View<C>::npos;
    for (std::size_t at = 1; at < line.size(); at += CharLength(line, at, gbk)) {
        if (line[at] == C(']')) close = at;
    }
    if (close == View<C>::npos) return std::nullopt;
    return Trim(line.substr(1, close - 1));
}

// Lines opening with '[' are never keys, even when the ']' is missing. A line
// without '=' is a key without a value, as the monitoring system's reader
// takes it: it hides a later line of the same key.
template <class C>
std::optional<View<C>> KeyName(View<C> line) {
    line = Trim(line);
    if (line.empty() || line.front() == C(';') || line.front() == C('[')) return std::nullopt;
    return Trim(line.substr(0, line.find(C('='))));
}

template <class C>
C FoldAscii(C c) {
    return c >= C('a') && c <= C('z') ? C(c - C('a') + C('A')) : c;
}

template <class C>
bool NamesEqual(View<C> a, View<C> b, bool gbk) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size();) {
        const std::size_t n = CharLength(a, at, gbk);
        const bool same =
            n == 1 ? FoldAscii(a[at]) == FoldAscii(b[at]) : a.substr(at, n) == b.substr(at, n);
        if (!same) return false;
        at += n;
    }
    return true;
}

// Where section/key stands in the text: the first matching section, in it the
// first matching key line, and its last non-blank line (its header at least).
template <class C>
struct Place {
    Place(View<C> wantedSection, View<C> wantedKey, bool gbkText)
        : section(wantedSection), key(wantedKey), gbk(gbkText) {}

    View<C> section;
    View<C> key;
    bool gbk;
    bool sectionFound = false;
    std::optional<Line> keyLine;
    Line lastNonBlank;

    // False once the section found has ended.
    bool Visit(View<C> text, const Line& line) {
        const View<C> content = TextOf(text, line);
        if (auto name = SectionName(content, gbk)) return EnterSection(*name, line);
        if (!sectionFound) return true;
        if (!Trim(content).empty()) lastNonBlank = line;
        auto name = KeyName(content);
        if (!keyLine && name && NamesEqual(*name, key, gbk)) keyLine = line;
        return true;
    }

    bool EnterSection(View<C> name, const Line& line) {
        if (sectionFound) return false;
        sectionFound = NamesEqual(name, section, gbk);
        lastNonBlank = line;
        return true;
    }
};

template <class C>
Place<C> Locate(View<C> text, std::size_t start, bool gbk, View<C> section, View<C> key) {
    Place<C> place(section, key, gbk);
    for (std::size_t at = start; at < text.size();) {
        const Line line = LineAt(text, at);
        if (!place.Visit(text, line)) break;
        at = line.next;
    }
    return place;
}

template <class C>
View<C> Unquote(View<C> value) {
    const bool quoted = value.size() >= 2 &&
                        (value.front() == C('"') || value.front() == C('\'')) &&
                        value.back() == value.front();
    return quoted ? value.substr(1, value.size() - 2) : value;
}

template <class C>
View<C> FindValue(View<C> text, std::size_t start, bool gbk, View<C> section, View<C> key) {
    const Place<C> place = Locate(text, start, gbk, section, key);
    if (!place.keyLine) return {};
    const View<C> line = TextOf(text, *place.keyLine);
    const std::size_t equals = line.find(C('='));
    return equals == View<C>::npos ? View<C>() : Unquote(Trim(line.substr(equals + 1)));
}

template <class C>
Text<C> Splice(View<C> text, std::size_t from, std::size_t to, View<C> insert) {
    Text<C> out;
    out.reserve(text.size() - (to - from) + insert.size());
    out.append(text.substr(0, from)).append(insert).append(text.substr(to));
    return out;
}

template <class C>
Text<C> KeyLine(View<C> key, View<C> value) {
    Text<C> line(key);
    line += C('=');
    return line.append(value).append(CrLf<C>());
}

template <class C>
Text<C> ReplaceKeyLine(View<C> text, const Line& line, View<C> value) {
    Text<C> replacement(*KeyName(TextOf(text, line)));
    replacement += C('=');
    replacement.append(value);
    return Splice<C>(text, line.begin, line.end, replacement);
}

template <class C>
Text<C> InsertAfter(View<C> text, const Line& line, View<C> newLine) {
    Text<C> insert = line.HasEnding() ? Text<C>() : CrLf<C>();
    insert.append(newLine);
    return Splice<C>(text, line.next, line.next, insert);
}

template <class C>
Text<C> AppendSection(View<C> text, std::size_t start, View<C> section, Text<C> keyLine) {
    Text<C> insert = text.size() > start && text.back() != C('\n') ? CrLf<C>() : Text<C>();
    insert += C('[');
    insert.append(section).append({C(']')}).append(CrLf<C>()).append(keyLine);
    return Splice<C>(text, text.size(), text.size(), insert);
}

template <class C>
Text<C> WriteValue(View<C> text, std::size_t start, bool gbk, View<C> section, View<C> key,
                   View<C> value) {
    const Place<C> place = Locate(text, start, gbk, section, key);
    if (place.keyLine) return ReplaceKeyLine(text, *place.keyLine, value);
    if (place.sectionFound) return InsertAfter<C>(text, place.lastNonBlank, KeyLine(key, value));
    return AppendSection(text, start, section, KeyLine(key, value));
}

bool HasUtf16Bom(std::string_view file) {
    return file.starts_with("\xFF\xFE");
}

bool HasUtf8Bom(std::string_view file) {
    return file.starts_with(kUtf8Bom);
}

// Little-endian whatever the host; a dangling odd byte is not decoded.
std::u16string DecodeUtf16Le(std::string_view bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return units;
}

std::string EncodeUtf16Le(std::u16string_view units) {
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::size_t Utf16CharLength(std::u16string_view text, std::size_t at) {
    const bool pair =
        at + 1 < text.size() && IsHighSurrogate(text[at]) && IsLowSurrogate(text[at + 1]);
    return pair ? 2 : 1;
}

// The platform converts unit by unit: a character outside the BMP (four
// UTF-8 bytes, two UTF-16 units) becomes "??".
std::size_t Utf16Units(View<char> utf8Char) {
    return utf8Char.size() == 4 ? 2 : 1;
}

std::size_t Utf16Units(View<char16_t> utf16Char) {
    return utf16Char.size();
}

// Reading a Unicode file through the ANSI profile functions turns a character
// without a GBK form into '?'; the rest of the value stays readable.
template <class C, class Convert, class Length>
std::string ToGbkLossy(View<C> text, Convert convert, Length length) {
    if (auto whole = convert(text)) return *whole;
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const View<C> character = text.substr(at, length(text, at));
        const std::optional<std::string> one = convert(character);
        out += one ? *one : std::string(Utf16Units(character), '?');
        at += character.size();
    }
    return out;
}

std::string StoredValueAsGbk(std::string_view file, std::string_view section,
                             std::string_view key) {
    if (HasUtf16Bom(file)) {
        const std::u16string units = DecodeUtf16Le(file);
        const std::u16string_view value =
            FindValue<char16_t>(units, kUtf16BomUnits, false, GbkToUtf16(section), GbkToUtf16(key));
        return ToGbkLossy(value, Utf16ToGbk, Utf16CharLength);
    }
    if (HasUtf8Bom(file)) {
        const std::string_view value =
            FindValue<char>(file, kUtf8Bom.size(), false, GbkToUtf8(section), GbkToUtf8(key));
        return ToGbkLossy(value, Utf8ToGbk, Utf8CharLength);
    }
    return std::string(FindValue(file, 0, true, section, key));
}

std::string WriteUtf16(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view value) {
    const std::u16string units = DecodeUtf16Le(file);
    const std::u16string written = WriteValue<char16_t>(
        units, kUtf16BomUnits, false, GbkToUtf16(section), GbkToUtf16(key), GbkToUtf16(value));
    return EncodeUtf16Le(written).append(file.substr(units.size() * 2));
}

}  // namespace

std::string ProfileRead(std::string_view file, std::string_view section, std::string_view key,
                        std::size_t bufferSize) {
    if (bufferSize == 0) return {};
    std::string value = StoredValueAsGbk(file, section, key);
    // The platform hands the value on as a C string.
    value.resize(std::min(value.find('\0'), value.size()));
    value.resize(GbkPrefixLength(value, bufferSize - 1));
    return value;
}

std::string ProfileWrite(std::string_view file, std::string_view section, std::string_view key,
                         std::string_view value) {
    if (HasUtf16Bom(file)) return WriteUtf16(file, section, key, value);
    if (HasUtf8Bom(file)) {
        return WriteValue<char>(file, kUtf8Bom.size(), false, GbkToUtf8(section), GbkToUtf8(key),
                                GbkToUtf8(value));
    }
    return WriteValue(file, 0, true, section, key, value);
}

bool SameProfileName(std::string_view a, std::string_view b) {
    return NamesEqual(a, b, true);
}

bool IsValidProfileKey(std::string_view key) {
    if (key.empty() || key.front() == '[' || key.front() == ';') return false;
    if (IsBlank(key.front()) || IsBlank(key.back())) return false;
    return std::none_of(key.begin(), key.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || c == '=' || c == '\r' || c == '\n' ||
               c == '\0';
    });
}

}  // namespace quarnet
