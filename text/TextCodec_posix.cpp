/*
 * Implements the codec with iconv, converting between CP936 and UTF-8 or UTF-16LE. Each public
 * function opens a Converter for one direction and runs Convert once. The GBK targets pass Refuse,
 * so a bad sequence makes the result nullopt. The decoders pass a callback that appends U+FFFD,
 * encoded in the target encoding, and carries on.
 */
#include <errno.h>
#include <iconv.h>

#include <stdexcept>
#include <vector>

#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Code page 936 as Windows defines it; glibc knows it by this name.
constexpr const char* kGbk = "CP936";

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports an unsupported pair as (iconv_t)-1; throwing here means the public
        // functions throw std::runtime_error instead of returning a result.
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    }
    ~Converter() { iconv_close(cd_); }
    // Copying is deleted so the descriptor is closed exactly once.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of `in`; on an invalid or unconvertible sequence calls
    // onBad(out) and skips `badSkip` bytes, or fails when onBad is null.
    template <class OnBad>
    bool Convert(const char* in, size_t inLen, std::string& out, size_t badSkip, OnBad onBad) {
        // Clears any shift state left by an earlier call before converting.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::vector<char> buf(inLen * 4 + 16);
        char* src = const_cast<char*>(in);
        while (inLen > 0) {
            char* dst = buf.data();
            size_t room = buf.size();
            size_t rc = iconv(cd_, &src, &inLen, &dst, &room);
            out.append(buf.data(), dst - buf.data());
            if (rc != static_cast<size_t>(-1)) continue;
            // E2BIG only means the buffer filled; the converted bytes were already appended, so
            // the loop refills an emptied buffer from where src stopped.
            if (errno == E2BIG) continue;
            if (!onBad(out)) return false;
            // Skipping 2 bytes for UTF-16 input keeps src on a code-unit boundary. GBK and UTF-8
            // input skip one byte, so a lone 0x81 at the end becomes one U+FFFD.
            size_t skip = std::min(badSkip, inLen);
            src += skip;
            inLen -= skip;
        }
        return true;
    }

  private:
    iconv_t cd_;
};

bool Refuse(std::string&) {
    return false;
}

std::string ReplacementIn(const char* encoding) {
    if (std::string(encoding) == "UTF-8") return "\xEF\xBF\xBD";
    return std::string("\xFD\xFF", 2);  // U+FFFD in UTF-16LE
}

}  // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    Converter c(kGbk, "UTF-8");
    std::string out;
    if (!c.Convert(utf8.data(), utf8.size(), out, 1, Refuse)) return std::nullopt;
    return out;
}

std::string GbkToUtf8(std::string_view gbk) {
    Converter c("UTF-8", kGbk);
    std::string out;
    const std::string replacement = ReplacementIn("UTF-8");
    c.Convert(gbk.data(), gbk.size(), out, 1, [&](std::string& o) {
        o += replacement;
        return true;
    });
    return out;
}

std::optional<std::string> Utf16ToGbk(std::u16string_view utf16) {
    Converter c(kGbk, "UTF-16LE");
    std::string out;
    const char* bytes = reinterpret_cast<const char*>(utf16.data());
    if (!c.Convert(bytes, utf16.size() * 2, out, 2, Refuse)) return std::nullopt;
    return out;
}

std::u16string GbkToUtf16(std::string_view gbk) {
    Converter c("UTF-16LE", kGbk);
    std::string out;
    const std::string replacement = ReplacementIn("UTF-16LE");
    c.Convert(gbk.data(), gbk.size(), out, 1, [&](std::string& o) {
        o += replacement;
        return true;
    });
    std::u16string result(out.size() / 2, u'\0');
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                          static_cast<unsigned char>(out[2 * i + 1]) << 8);
    }
    return result;
}

}  // namespace quarnet
