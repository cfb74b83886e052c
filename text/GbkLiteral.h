// Chinese texts in the sources: the sources hold them as UTF-8, the system
// works in GBK. "退出"_gbk is the GBK form of the literal, converted through
// the one codec on first use and kept, so no compiler's execution character
// set decides what a literal means.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnet {

namespace gbk_literal {

// A string literal as a template argument; one that is not UTF-8 (a source
// compiled with another execution character set) fails to compile.
template <std::size_t N>
struct Utf8Text {
    char chars[N]{};

    consteval Utf8Text(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
        if (!IsUtf8()) throw "a _gbk literal must be UTF-8";
    }

    constexpr std::string_view View() const { return {chars, N - 1}; }

  private:
    consteval bool IsUtf8() const {
        for (std::size_t at = 0; at + 1 < N;) {
            const auto lead = static_cast<unsigned char>(chars[at]);
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || at + length >= N) return false;
            for (std::size_t i = 1; i < length; ++i) {
                if ((static_cast<unsigned char>(chars[at + i]) & 0xC0) != 0x80) return false;
            }
            at += length;
        }
        return true;
    }
};

// The GBK form through the codec, kept for the rest of the program; a literal
// without one is a fault in the sources and ends the program, naming it.
const char* Convert(std::string_view utf8);

// One conversion per literal, on first use: a function-local static, so a
// caller running before main (another file's static object) still finds it,
// and one never destroyed, so a caller running after main does too.
template <Utf8Text Text>
const char* Converted() {
    static const char* const gbk = Convert(Text.View());
    return gbk;
}

}  // namespace gbk_literal

// A text of the sources in GBK: "..."_gbk, or a plain ASCII literal, which is
// the same in both. A constant, so layout tables stay constant data; reads as
// a C string, a std::string or a std::string_view.
class GbkLiteral {
  public:
    template <std::size_t N>
    consteval GbkLiteral(const char (&ascii)[N]) : ascii_(ascii) {
        for (char c : ascii) {
            if (static_cast<unsigned char>(c) >= 0x80) throw "a non-ASCII text needs _gbk";
        }
    }

    const char* c_str() const { return converted_ ? converted_() : ascii_; }
    // Whether it is the empty text; known while compiling.
    constexpr bool Empty() const { return converted_ == nullptr && *ascii_ == '\0'; }
    std::string str() const { return c_str(); }
    operator const char*() const { return c_str(); }
    operator std::string() const { return c_str(); }
    operator std::string_view() const { return c_str(); }

    friend std::string operator+(const GbkLiteral& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const GbkLiteral& b) {
        return a + b.c_str();
    }
    friend std::string& operator+=(std::string& a, const GbkLiteral& b) { return a += b.c_str(); }
    friend bool operator==(const GbkLiteral& a, std::string_view b) { return a.c_str() == b; }

  private:
    template <gbk_literal::Utf8Text Text>
    friend constexpr GbkLiteral operator""_gbk();

    using Converter = const char* (*)();
    constexpr explicit GbkLiteral(Converter converted) : converted_(converted) {}

    const char* ascii_ = nullptr;
    Converter converted_ = nullptr;
};

template <gbk_literal::Utf8Text Text>
constexpr GbkLiteral operator""_gbk() {
    return GbkLiteral(&gbk_literal::Converted<Text>);
}

}  // namespace quarnet
