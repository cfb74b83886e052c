#include "platform/qt/GbkText.h"

#include "text/TextCodec.h"

namespace quarnet {
namespace {

constexpr char16_t kReplacement = u'\xFFFD';

std::u16string_view View(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

bool IsCrLf(std::string_view gbk, std::size_t at) {
    return gbk.substr(at, 2) == "\r\n";
}

// Bytes of the character at `at`, split as an edit control counts them.
std::size_t UnitLength(std::string_view gbk, std::size_t at, bool crLf) {
    if (crLf && IsCrLf(gbk, at)) return 2;
    return GbkPrefixLength(gbk.substr(at, 2), 1) == 1 ? 1 : 2;
}

std::vector<std::string> SplitUnits(std::string_view gbk) {
    std::vector<std::string> units;
    for (std::size_t at = 0; at < gbk.size();) {
        const std::size_t len = UnitLength(gbk, at, true);
        units.emplace_back(gbk.substr(at, len));
        at += len;
    }
    return units;
}

// Decodes all units at once; nullopt when the decoded text does not line up
// with the units (a byte that is no character).
std::optional<QString> DecodeAligned(std::string_view gbk, const std::vector<std::string>& units) {
    const std::u16string all = GbkToUtf16(gbk);
    if (all.find(kReplacement) != std::u16string::npos) return std::nullopt;
    QString chars;
    std::size_t at = 0;
    for (const std::string& unit : units) {
        if (at >= all.size()) return std::nullopt;
        chars += unit == "\r\n" ? QChar(u'\n') : QChar(all[at]);
        at += unit == "\r\n" ? 2 : 1;
    }
    if (at != all.size()) return std::nullopt;
    return chars;
}

QChar DecodeUnit(const std::string& unit) {
    if (unit == "\r\n") return QChar(u'\n');
    const std::u16string one = GbkToUtf16(unit);
    return QChar(one.size() == 1 ? one[0] : kReplacement);
}

}  // namespace

GbkText GbkText::FromBytes(std::string_view gbk, Breaks breaks) {
    GbkText text(breaks);
    text.units_ = SplitUnits(gbk);
    if (auto chars = DecodeAligned(gbk, text.units_)) {
        text.chars_ = *chars;
        return text;
    }
    for (const std::string& unit : text.units_) text.chars_ += DecodeUnit(unit);
    return text;
}

std::string GbkText::Bytes() const {
    std::string bytes;
    for (const std::string& unit : units_) bytes += unit;
    return bytes;
}

std::optional<std::vector<std::string>> GbkText::Encode(const QString& chars, Breaks breaks) {
    auto gbk = Utf16ToGbk(View(chars));
    if (!gbk) return std::nullopt;
    std::vector<std::string> units;
    std::size_t at = 0;
    for (QChar c : chars) {
        if (at >= gbk->size()) return std::nullopt;
        const bool lineBreak = c == u'\n';
        const std::size_t len = lineBreak ? 1 : UnitLength(*gbk, at, false);
        units.push_back(lineBreak && breaks == Breaks::CrLf ? "\r\n" : gbk->substr(at, len));
        at += len;
    }
    if (at != gbk->size()) return std::nullopt;
    return units;
}

std::optional<GbkText> GbkText::Edited(const QString& chars) const {
    const qsizetype oldSize = chars_.size();
    const qsizetype newSize = chars.size();
    qsizetype prefix = 0;
    while (prefix < oldSize && prefix < newSize && chars_[prefix] == chars[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < oldSize - prefix && suffix < newSize - prefix &&
           chars_[oldSize - 1 - suffix] == chars[newSize - 1 - suffix]) {
        ++suffix;
    }
    auto inserted = Encode(chars.mid(prefix, newSize - prefix - suffix), breaks_);
    if (!inserted) return std::nullopt;
    GbkText text(breaks_);
    text.chars_ = chars;
    text.units_.assign(units_.begin(), units_.begin() + prefix);
    text.units_.insert(text.units_.end(), inserted->begin(), inserted->end());
    text.units_.insert(text.units_.end(), units_.end() - suffix, units_.end());
    return text;
}

}  // namespace quarnet
