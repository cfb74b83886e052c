/*
 * Builds seeded, repeatable test sequences: one splitmix64 Random drives a generator for
 * start-file text and a list of section/key reads and writes, and Describe prints a sequence for
 * people to read. MakeSequence derives the generator from seed and index, picks an encoding,
 * usually builds a start file with StartFile and encodes it, then adds 4 to 14 operations. Plain
 * start files keep to simple headers, values and CRLF endings with no repeated key in a section;
 * the others add comments, blanks, odd headers, quotes, long values and mixed endings. Every value
 * is drawn from the one Random in order, so adding or reordering any draw changes everything after
 * it for the same seed.
 */
#include "tests/reference/Sequences.h"

#include <array>
#include <set>
#include <stdexcept>
#include <string_view>

#include "text/TextCodec.h"

namespace quarnet::reference {
namespace {

// splitmix64: the same numbers everywhere, unlike the standard distributions.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must be above zero, since it is taken modulo; Pick on an empty collection breaks this.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    // Both ends are included: Between(4, 14) gives one of 11 values, 4 to 14.
    std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }
    // Chance(30) is true for draws 0 through 29 of 100.
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }
    template <class Items>
    const auto& Pick(const Items& items) {
        return items[Below(std::size(items))];
    }

  private:
    std::uint64_t state_;
};

std::string U8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Keys of the station dialogs; "JYZJC" and "jyzjc" are one entry.
constexpr std::array<std::string_view, 7> kKeys = {"StationName",       "JYZJC", "Lon", "token",
                                                   "TriggerUploadFlag", "Phone", "A"};

// Mode 0 keeps the name, 1 makes it upper case, 2 lower case, 3 chooses per letter; for example,
// "Config" in mode 1 becomes "CONFIG". Mode 3 draws a chance for every character, letters or not,
// before the letter test.
std::string CaseVariant(Random& random, std::string_view name) {
    std::string out(name);
    const std::size_t mode = random.Below(4);
    for (char& c : out) {
        const bool upper = mode == 1 || (mode == 3 && random.Chance(50));
        if (mode == 0 || c < 'A' || (c > 'Z' && c < 'a') || c > 'z') continue;
        // Clearing or setting bit 0x20 switches the case of an ASCII letter.
        c = upper ? static_cast<char>(c & ~0x20) : static_cast<char>(c | 0x20);
    }
    return out;
}

std::string Key(Random& random) {
    return CaseVariant(random, random.Pick(kKeys));
}

const std::array<std::string, 8> kWords = {
    "1", "abc", U8(u8"加油站"), U8(u8"一号站 东"), "113.25", U8(u8"某某石油公司"), "x y", "a=b;c"};

std::string Word(Random& random) {
    return random.Pick(kWords);
}

std::string Blanked(Random& random, const std::string& word) {
    static const std::array<std::string_view, 4> blanks = {" ", "  ", "\t", " \t"};
    return std::string(random.Pick(blanks)) + word + std::string(random.Pick(blanks));
}

// Seven times in ten the quote is closed; otherwise the value only opens one.
std::string Quoted(Random& random, const std::string& word) {
    static const std::array<std::string_view, 2> quotes = {"\"", "'"};
    const std::string q(random.Pick(quotes));
    return random.Chance(70) ? q + word + q : q + word;
}

// Either about 1000 'x' bytes, or 495 to 505 CJK characters, which take two bytes each in GBK; the
// optional leading "a" moves those characters to odd byte offsets.
std::string Long(Random& random) {
    if (random.Chance(50)) return Repeat("x", random.Between(990, 1010));
    // Appended rather than prefixed: GCC 12 at -O3 takes inserting in front of
    // a temporary for an overlapping copy (-Wrestrict).
    std::string out = random.Chance(50) ? "a" : "";
    out += Repeat(U8(u8"中"), random.Between(495, 505));
    return out;
}

// Values as UTF-8 text. Line breaks only in what the operator types,
// characters without a GBK form only in Unicode files.
std::string Value(Random& random, bool typed, bool unicodeFile) {
    // Twelve equal cases: two give an empty value, and cases 8 to 11 fall to a plain word.
    switch (random.Below(12)) {
        case 0:
        case 1:
            return "";
        case 2:
            return Blanked(random, Word(random));
        case 3:
            return Quoted(random, Word(random));
        case 4:
            return Blanked(random, Quoted(random, Word(random)));
        case 5:
            return random.Chance(20) ? Long(random) : Word(random);
        case 6:
            // A typed value may carry a line break followed by text shaped like another key line.
            if (typed) return Word(random) + (random.Chance(50) ? "\r\n" : "\n") + "Phone=1";
            return Word(random);
        case 7:
            return unicodeFile ? U8(u8"a\U0001F600b ẞ") : Word(random);
        default:
            return Word(random);
    }
}

std::string Gbk(const std::string& utf8) {
    std::optional<std::string> gbk = Utf8ToGbk(utf8);
    // Throws when the text has no GBK form; MakeOperation's values never take case 7's
    // Unicode-only text, so its writes do not throw.
    if (!gbk) throw std::logic_error("no GBK form: " + utf8);
    return *gbk;
}

// Little-endian UTF-16 bytes of UTF-8 text.
std::string Utf16Le(std::string_view utf8) {
    std::string out;
    auto unit = [&](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t n = Utf8CharLength(utf8, at);
        // The lead byte keeps its low 7 - n bits: mask 0x1F for two bytes, 0x0F for three, 0x07
        // for four.
        std::uint32_t cp = n == 1 ? static_cast<unsigned char>(utf8[at])
                                  : static_cast<unsigned char>(utf8[at]) & (0xFF >> (n + 1));
        for (std::size_t i = 1; i < n; ++i) cp = cp << 6 | (utf8[at + i] & 0x3F);
        // Above the basic plane the code point becomes a surrogate pair: U+1F600 - 0x10000 =
        // 0xF600, giving 0xD800|0x3D = 0xD83D and 0xDC00|0x200 = 0xDE00.
        if (cp >= 0x10000) {
            unit(0xD800 | ((cp - 0x10000) >> 10));
            unit(0xDC00 | ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
        at += n;
    }
    return out;
}

std::string Encode(const std::string& utf8, Encoding encoding) {
    switch (encoding) {
        case Encoding::Ansi:
            return Gbk(utf8);
        case Encoding::Utf8Bom:
            return "\xEF\xBB\xBF" + utf8;
        case Encoding::Utf16Bom:
            return "\xFF\xFE" + Utf16Le(utf8);
    }
    // Reached only for a value outside the three named encodings, which keeps the UTF-8 unchanged.
    return utf8;
}

// The text of a start file, built line by line.
class StartFile {
  public:
    // Mode 0 ends every line with CRLF, mode 1 with LF, mode 2 picks per line; a plain file always
    // uses CRLF, though the mode is still drawn.
    StartFile(Random& random, bool plain, Encoding encoding)
        : random_(random), plain_(plain), unicode_(encoding != Encoding::Ansi) {
        const std::size_t mode = random.Below(3);
        crlf_ = plain || mode == 0;
        mixed_ = !plain && mode == 2;
    }

    // An optional comment and key line may come before any header; one of 1 to 3 sections is a
    // Config section in some case, and another Config section may follow at the end.
    std::string Build() {
        if (!plain_ && random_.Chance(40)) Line(U8(u8"; 站点配置，由安装人员填写"));
        if (!plain_ && random_.Chance(20)) KeyLine();
        const std::size_t sections = random_.Between(1, 3);
        const std::size_t config = random_.Below(sections);
        for (std::size_t i = 0; i < sections; ++i) Section(i == config ? ConfigName() : Other(i));
        if (!plain_ && random_.Chance(30)) Section(ConfigName());
        // Drops the whole final ending, the \r as well for CRLF.
        if (!plain_ && !text_.empty() && random_.Chance(20)) DropLastEnding();
        return text_;
    }

  private:
    std::string ConfigName() { return CaseVariant(random_, "Config"); }
    std::string Other(std::size_t i) { return i % 2 ? "Other" : U8(u8"站点"); }

    void Line(const std::string& text) {
        const bool crlf = mixed_ ? random_.Chance(50) : crlf_;
        text_ += text + (crlf ? "\r\n" : "\n");
    }

    void DropLastEnding() {
        text_.pop_back();
        if (!text_.empty() && text_.back() == '\r') text_.pop_back();
    }

    // Headers people and tools write: blanks inside the brackets, text after
    // them, a ']' inside the name, none at all, a GBK character whose second
    // byte is ']' (0x81 0x5D).
    std::string Header(const std::string& name) {
        // Plain files always get "[name]"; other files do so half the time, with two leading
        // blanks in one case out of five.
        if (plain_ || random_.Chance(50))
            return (plain_ || random_.Chance(80) ? "[" : "  [") + name + "]";
        switch (random_.Below(7)) {
            case 0:
                return "[ " + name + " ]";
            case 1:
                return "[\t" + name + "\v]";
            case 2:
                return "[" + name + "] ; " + U8(u8"站点");
            case 3:
                return "[" + name + "]x]";
            case 4:
                return "[" + name;
            case 5:
                return "[" + name + U8(u8"乚]");
            default:
                return "[" + name + "]]";
        }
    }

    void Section(const std::string& name) {
        Line(Header(name));
        // Keys are tracked only within one section, so the same key may appear again under another
        // header.
        used_.clear();
        const std::size_t keys = random_.Between(0, 5);
        for (std::size_t i = 0; i < keys; ++i) {
            if (!plain_) Noise();
            KeyLine();
        }
        if (!plain_ && random_.Chance(40)) Line(random_.Chance(50) ? "" : " \t");
    }

    void Noise() {
        if (random_.Chance(15)) Line("");
        if (random_.Chance(10)) {
            const std::string key = Key(random_);
            Line(";" + key + "=commented");
        }
    }

    void KeyLine() {
        std::string key = Key(random_);
        // In plain files a key is skipped when its lower-case form is already in this section, so
        // a section can end up with fewer key lines than drawn.
        if (plain_ && !used_.insert(Folded(key)).second) return;
        // Start-file values never carry line breaks, because typed is false.
        const std::string value = plain_ ? Word(random_) : Value(random_, false, unicode_);
        if (plain_ || random_.Chance(60)) return Line(key + "=" + value);
        Line((random_.Chance(80) ? " " : "\v") + key + (random_.Chance(50) ? " = " : "\t=") +
             value);
    }

    static std::string Folded(std::string key) {
        // Every key name here is made of letters, so setting bit 0x20 just lowers their case.
        for (char& c : key) c = static_cast<char>(c | 0x20);
        return key;
    }

    Random& random_;
    bool plain_;
    bool unicode_;
    bool crlf_ = true;
    bool mixed_ = false;
    std::string text_;
    std::set<std::string> used_;
};

Encoding PickEncoding(Random& random) {
    // Six draws in ten give ANSI, two UTF-8 with BOM, two UTF-16 LE with BOM.
    const std::size_t n = random.Below(10);
    return n < 6 ? Encoding::Ansi : n < 8 ? Encoding::Utf8Bom : Encoding::Utf16Bom;
}

Operation MakeOperation(Random& random) {
    Operation op;
    // 55% are writes; 10% go to section "Other", and 5% to key "Missing", which is not among
    // kKeys.
    op.write = random.Chance(55);
    op.section = random.Chance(90) ? CaseVariant(random, "Config") : "Other";
    op.key = random.Chance(95) ? Key(random) : "Missing";
    // Write values come from typed input, so they may carry line breaks but never Unicode-only
    // text, and they are stored as GBK bytes.
    if (op.write) op.value = Gbk(Value(random, true, false));
    return op;
}

std::string Escaped(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n      ";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

std::string Shorter(std::string text) {
    // Text over 60 bytes keeps its first 30 bytes and reports its full size.
    if (text.size() > 60)
        text = text.substr(0, 30) + "...(" + std::to_string(text.size()) + " bytes)";
    return text;
}

}  // namespace

Sequence MakeSequence(std::uint64_t seed, int index) {
    // Each index under one seed gets its own stream.
    Random random(seed * 1000003u + static_cast<std::uint64_t>(index));
    Sequence s;
    s.index = index;
    s.encoding = PickEncoding(random);
    // One time in twenty there is no start file at all: start stays unset, and the sequence counts
    // as plain ANSI.
    if (!random.Chance(5)) {
        s.plain = random.Chance(40);
        // An empty start text still gives a file; for the Unicode encodings it holds just the BOM.
        s.startText = random.Chance(3) ? "" : StartFile(random, s.plain, s.encoding).Build();
        s.start = Encode(s.startText, s.encoding);
    } else {
        s.encoding = Encoding::Ansi;
        s.plain = true;
    }
    const std::size_t count = random.Between(4, 14);
    for (std::size_t i = 0; i < count; ++i) s.operations.push_back(MakeOperation(random));
    return s;
}

std::string Describe(const Sequence& s) {
    // Names are indexed by the encoding's integer value.
    static const char* const encodings[] = {"ANSI", "UTF-8 BOM", "UTF-16 LE BOM"};
    std::string out = "sequence " + std::to_string(s.index) + " (" +
                      encodings[static_cast<int>(s.encoding)] + (s.plain ? ", plain" : "") + ")\n";
    out += s.start ? "  start: " + Escaped(s.startText) + "\n" : "  start: no file\n";
    for (const Operation& op : s.operations) {
        out += op.write ? "  write [" : "  read  [";
        // Section and value are GBK bytes, so they are turned back into UTF-8 for printing.
        out += GbkToUtf8(op.section) + "] " + op.key;
        if (op.write) out += " = \"" + Escaped(Shorter(GbkToUtf8(op.value))) + "\"";
        out += "\n";
    }
    return out;
}

}  // namespace quarnet::reference
