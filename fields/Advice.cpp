/*
 * Checks what an operator typed into settings fields and words, in GBK Chinese, the advice to show
 * for a likely slip: the check characters of credit and organisation codes, mobile numbers,
 * coordinates against the extents of the station's cities, division codes against their cities,
 * their parents and the division table, and dates. Each Advise function returns at most one
 * Advice, for the first rule its text breaks, or nothing when the text is empty or passes.
 * AdviseFields ties them to dialog rows: a fixed table maps each field key to a kind and, for
 * coordinates and divisions, to a partner key whose text it reads from the same rows. The same
 * table answers which keys are division codes, what their parent keys are and what words describe
 * a field's expected form.
 */
#include "fields/Advice.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "fields/Divisions.h"
#include "fields/FieldDialog.h"
#include "fields/Words.h"
#include "platform/Calendar.h"
#include "text/CharClass.h"

namespace quarnet {

// The cities' extents as their governments publish them (degrees and minutes,
// here in degrees), and the first four digits of their codes in GB/T 2260.
const City kQingyuanCities[1] = {{"清远"_gbk, "4418", 111.917, 113.917, 23.433, 25.183}};
// These five cities share one list. A CityCode field narrows it to one of them through CitiesOf;
// without one, coordinates are checked against all five.
const City kFoshanCities[5] = {
    {"佛山"_gbk, "4406", 112.367, 113.383, 22.633, 23.567},
    {"云浮"_gbk, "4453", 111.050, 112.517, 22.367, 23.317},
    {"惠州"_gbk, "4413", 113.850, 115.467, 22.400, 23.950},
    {"茂名"_gbk, "4409", 110.317, 111.683, 21.367, 22.700},
    {"河源"_gbk, "4416", 114.233, 115.600, 23.167, 24.783},
};
const City kZhangjiakouCities[1] = {{"张家口"_gbk, "1307", 113.833, 116.500, 39.500, 42.167}};
const City kJinhuaCities[1] = {{"金华"_gbk, "3307", 119.233, 120.767, 28.533, 29.683}};

namespace {

// The character at `at` in quotes: a GBK character whole (a full-width letter
// is a common slip), a control or stray byte as "?".
std::string QuotedCharacter(std::string_view text, std::size_t at) {
    // A space counts as a stray byte and shows as "?", because only bytes above ' ' and below 0x7F
    // pass as ASCII. A lead byte in 0x81–0xFE that ends the text has no trail byte and also shows
    // as "?".
    const auto lead = static_cast<unsigned char>(text[at]);
    std::string_view shown = "?";
    if (lead > ' ' && lead < 0x7F) shown = text.substr(at, 1);
    if (lead >= 0x81 && lead <= 0xFE && at + 1 < text.size()) shown = text.substr(at, 2);
    // Built by appending a view: GCC 12's MinGW build (-O2) warns, wrongly, that
    // a short std::string assigned from substr may be used uninitialized.
    std::string quoted = "“"_gbk.str();
    quoted.append(shown);
    return quoted + "”"_gbk;
}

// The length in bytes of the GBK character at `at`.
std::size_t CharBytes(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The trail byte is not checked. Any lead in 0x81–0xFE that has a byte after it counts as two
    // bytes, and a lone lead at the end counts as one.
    return lead >= 0x81 && lead <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

// The length in characters, as the operator counts: a Chinese or full-width
// character is one.
std::size_t Characters(std::string_view text) {
    std::size_t count = 0;
    // Steps by CharBytes. For example, 16 ASCII bytes plus one full-width letter make 18 bytes but
    // 17 characters, and AdviseCreditCode reports 17.
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) ++count;
    return count;
}

// A full-width form of a printable ASCII character (GBK A3A1 to A3FE, or the
// full-width space A1A1): typed with the input method's full-width mode on.
bool IsFullWidth(std::string_view text, std::size_t at) {
    if (CharBytes(text, at) != 2) return false;
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    return (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) || (lead == 0xA1 && trail == 0xA1);
}

bool IsLowerAscii(char c) {
    return c >= 'a' && c <= 'z';
}

char Upper(char c) {
    return IsLowerAscii(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// A full-width or lower-case character of a code, named as such: the slips
// the input method and the shift key make.
std::string WrongCharacter(std::string_view text, std::size_t at) {
    // Callers pass only a position that holds a full-width character or a lower-case ASCII letter.
    // The second branch therefore ends its message with the letter's upper-case form.
    if (IsFullWidth(text, at)) {
        return Joined({"含有全角字符"_gbk, QuotedCharacter(text, at),
                       "，应改为半角（关闭输入法的全角）"_gbk});
    }
    const char upper = Upper(text[at]);
    return Joined({"含有小写字母"_gbk, QuotedCharacter(text, at), "，应为大写"_gbk,
                   std::string_view(&upper, 1)});
}

// GB 32100-2015: the 31 characters of the code (no I, O, S, V, Z), each worth
// its place in this list, and the weights of places 1 to 17 (3^(i-1) mod 31).
constexpr std::string_view kCreditCharacters = "0123456789ABCDEFGHJKLMNPQRTUWXY";
// Each weight is three times the one before it, mod 31: for example 27 × 3 = 81, and 81 mod 31 =
// 19.
constexpr int kCreditWeights[17] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};

// GB 11714-1997: digits are worth themselves, A to Z 10 to 35; weights of the
// eight places; the check is 11 - (sum mod 11), 10 written X and 11 written 0.
constexpr int kOrganisationWeights[8] = {3, 7, 9, 10, 5, 8, 4, 2};

int OrganisationValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return -1;
}

char OrganisationCheck(std::string_view body) {
    int sum = 0;
    // `body` must hold eight characters that OrganisationValue maps to 0–35;
    // AdviseOrganisationCode calls this only after checking them. Example: "12345678" gives
    // 3+14+27+40+25+48+28+16 = 201; 201 mod 11 = 3, so the check is 11 − 3 = 8, written '8'.
    for (std::size_t i = 0; i < 8; ++i) sum += OrganisationValue(body[i]) * kOrganisationWeights[i];
    const int check = 11 - sum % 11;
    // A sum divisible by 11 gives 11, written '0'. A remainder of 1 gives 10, written 'X'.
    return check == 10 ? 'X' : check == 11 ? '0' : static_cast<char>('0' + check);
}

Advice Of(AdviceRule rule, std::string text) {
    return {rule, std::move(text)};
}

std::string CityNames(std::span<const City> cities) {
    std::string names;
    for (const City& city : cities) {
        if (!names.empty()) names += "、"_gbk;
        names += city.name;
    }
    return names;
}

// snprintf rounds to one decimal, so an extent of 110.317 reads 110.3.
std::string Degrees(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::optional<double> Number(std::string_view text) {
    // from_chars must consume the whole text. Empty text, a second point or trailing characters
    // such as a degree sign yield nothing. For the partner field, the caller then treats the value
    // as absent rather than wrong.
    if (std::count(text.begin(), text.end(), '.') > 1 || text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Range {
    double low, high;
    bool Holds(double v) const {
        // Each extent is widened on both sides by kCoordinateMargin, so a value just past a city's
        // published border still counts as inside.
        return v >= low - kCoordinateMargin && v <= high + kCoordinateMargin;
    }
};

Range RangeOf(const City& city, Axis axis) {
    return axis == Axis::Longitude ? Range{city.west, city.east} : Range{city.south, city.north};
}

// Tests one axis alone against every city, while InOneCity needs both values inside the same city.
// AdviseCoordinate uses this difference to tell a value outside all cities from a pair whose
// halves fit different cities.
bool InSomeCity(std::span<const City> cities, Axis axis, double value) {
    return std::any_of(cities.begin(), cities.end(),
                       [&](const City& c) { return RangeOf(c, axis).Holds(value); });
}

bool InOneCity(std::span<const City> cities, double lon, double lat) {
    return std::any_of(cities.begin(), cities.end(), [&](const City& c) {
        return RangeOf(c, Axis::Longitude).Holds(lon) && RangeOf(c, Axis::Latitude).Holds(lat);
    });
}

std::string AxisName(Axis axis) {
    return axis == Axis::Longitude ? "经度"_gbk : "纬度"_gbk;
}

std::string Span(std::span<const City> cities, Axis axis) {
    // The first city replaces the starting values. Callers pass a non-empty list, since
    // AdviseCoordinate returns early on an empty one. Example: the Foshan list's longitudes run
    // from 110.317 (茂名's west) to 115.467 (惠州's east), and each end is then widened by the margin.
    double low = 1e9, high = -1e9;
    for (const City& city : cities) {
        low = std::min(low, RangeOf(city, axis).low - kCoordinateMargin);
        high = std::max(high, RangeOf(city, axis).high + kCoordinateMargin);
    }
    return Degrees(low) + "～"_gbk + Degrees(high);
}

std::string Prefixes(std::span<const City> cities) {
    std::string prefixes;
    for (const City& city : cities) {
        if (!prefixes.empty()) prefixes += "、"_gbk;
        prefixes += city.division;
    }
    return prefixes;
}

// The name of the division of `code`'s first `digits` digits, for the words
// of advice ("清城区"), or the code itself.
std::string ParentName(std::string_view code, std::size_t digits) {
    // A county's parent is its city, whose table code is the county's four digits plus "00". A
    // town's parent is the six-digit county code as it is. When the table lacks the parent, the
    // words use the bare code.
    const std::string parent = Joined({code.substr(0, digits), digits == 4 ? "00" : ""});
    const Division* division = FindDivision(parent);
    return division != nullptr ? division->name : parent;
}

std::string Successor(const Division& division) {
    const Division* after = FindDivision(division.successor);
    // Empty when the successor is not in the table, so the message then ends at the abolition.
    if (after == nullptr) return {};
    return Joined({"，现为"_gbk, after->code, " ", after->name});
}

// A code of the cities' form, held against the division table.
std::optional<Advice> AdviseKnownDivision(std::string_view text) {
    const Division* division = FindDivision(text);
    // Only six-, nine- and twelve-digit codes missing from the table are reported. A missing code
    // of any other length falls through and yields no advice.
    if (division == nullptr && (text.size() == 6 || text.size() == 9 || text.size() == 12)) {
        // A town under a county that does not exist: the county is what is wrong.
        const bool county = text.size() == 6;
        const bool countyKnown = county || FindDivision(text.substr(0, 6)) != nullptr;
        // Example: if 441899 is absent, it is named as a missing county under the city found as
        // 441800. An absent town 441802999 under a known county 441802 is named under that county.
        // Under an unknown county, the town is not named; the six-digit county is reported
        // instead, with no parent.
        const std::string parent = countyKnown ? ParentName(text, county ? 4 : 6) : std::string();
        return Of(AdviceRule::DivisionUnknown,
                  Joined({parent, "没有编码为"_gbk, countyKnown ? text : text.substr(0, 6),
                          county || !countyKnown ? std::string_view("的区县"_gbk)
                                                 : std::string_view("的乡镇街道"_gbk)}));
    }
    // A known division that has been abolished is reported together with its successor's code and
    // name, when the table has them.
    if (division != nullptr && division->Abolished()) {
        return Of(AdviceRule::DivisionAbolished,
                  Joined({text, "（"_gbk, division->name, "）已撤销"_gbk, Successor(*division)}));
    }
    return std::nullopt;
}

}  // namespace

// Gives an ASCII identifier for each rule; a value outside the enumerators gets an empty name.
const char* AdviceRuleName(AdviceRule rule) {
    switch (rule) {
        case AdviceRule::CreditCode:
            return "creditCode";
        case AdviceRule::OrganisationCode:
            return "organisationCode";
        case AdviceRule::MobileNumber:
            return "mobileNumber";
        case AdviceRule::CoordinateRange:
            return "coordinateRange";
        case AdviceRule::CoordinatesSwapped:
            return "coordinatesSwapped";
        case AdviceRule::DivisionCode:
            return "divisionCode";
        case AdviceRule::DivisionNesting:
            return "divisionNesting";
        case AdviceRule::FutureDate:
            return "futureDate";
        case AdviceRule::EarlyDate:
            return "earlyDate";
        case AdviceRule::DivisionUnknown:
            return "divisionUnknown";
        case AdviceRule::DivisionAbolished:
            return "divisionAbolished";
        case AdviceRule::TownCodeForm:
            return "townCodeForm";
        case AdviceRule::VillageCode:
            return "villageCode";
        case AdviceRule::CoordinateCoarse:
            return "coordinateCoarse";
        case AdviceRule::DateForm:
            return "dateForm";
        case AdviceRule::PickerDate:
            return "pickerDate";
    }
    return "";
}

std::optional<Advice> AdviseCreditCode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Full-width characters are checked before the length. Each counts as one character, so the
    // operator would otherwise see only a wrong character count or an unused-character message
    // instead of the advice to turn full-width mode off.
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) {
        if (IsFullWidth(text, at)) return Of(AdviceRule::CreditCode, WrongCharacter(text, at));
    }
    // Counts characters, not bytes, so the length reported is the one the operator sees.
    if (const std::size_t length = Characters(text); length != 18) {
        return Of(AdviceRule::CreditCode,
                  "统一社会信用代码应为18位，这里是"_gbk + std::to_string(length) + "位"_gbk);
    }
    int sum = 0;
    // Runs over bytes. Once the length is 18 characters, any two-byte character gives a byte that
    // is not in the list and is reported as an unused character. Upper lets a lower-case letter be
    // found so it gets the lower-case message, while lower-case i, o, s, v or z are still reported
    // as unused.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t value = kCreditCharacters.find(Upper(text[i]));
        if (value == std::string_view::npos) {
            return Of(AdviceRule::CreditCode, "含有统一社会信用代码不用的字符"_gbk +
                                                  QuotedCharacter(text, i) +
                                                  "（只用数字和大写字母，不用I、O、S、V、Z）"_gbk);
        }
        if (IsLowerAscii(text[i])) return Of(AdviceRule::CreditCode, WrongCharacter(text, i));
        // Only the first 17 places are weighted; the eighteenth is the check character.
        if (i < 17) sum += static_cast<int>(value) * kCreditWeights[i];
    }
    // The check is the character whose value brings the weighted sum to a multiple of 31. A sum of
    // 100 leaves 7, 31 − 7 = 24, and place 24 of the list is 'Q'. A sum that is already a multiple
    // of 31 gives (31 − 0) mod 31 = 0, the character '0'.
    if (text[17] != kCreditCharacters[(31 - sum % 31) % 31]) {
        return Of(AdviceRule::CreditCode, "最后一位校验码与前17位不符，请逐位核对"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseOrganisationCode(std::string_view text, bool hyphenAllowed) {
    if (text.empty()) return std::nullopt;
    std::string code(text);
    // The hyphen is dropped only in the form of eight characters, a hyphen, then the check. A
    // hyphen anywhere else leaves ten characters, and the form test fails.
    if (hyphenAllowed && code.size() == 10 && code[8] == '-') code.erase(8, 1);
    // The first eight characters must be digits or upper-case letters. The ninth is tested only
    // against the computed check, so any character there passes the form test.
    const bool formed = code.size() == 9 && std::all_of(code.begin(), code.end() - 1, [](char c) {
                            return OrganisationValue(c) >= 0;
                        });
    if (!formed) {
        return Of(AdviceRule::OrganisationCode,
                  hyphenAllowed
                      ? "组织机构代码应为8位数字或大写字母加1位校验码（可写成XXXXXXXX-X）"_gbk
                      : "组织机构代码应为8位数字或大写字母加1位校验码"_gbk);
    }
    const char check = OrganisationCheck(code);
    // Tells a lower-case check that upper-cases to the right one (in practice 'x' for 'X') apart
    // from a wrong check.
    if (code[8] != check && Upper(code[8]) == check) {
        return Of(
            AdviceRule::OrganisationCode,
            "最后一位校验码是小写字母"_gbk + std::string(1, code[8]) + "，应为大写"_gbk + check);
    }
    if (code[8] != check) {
        return Of(AdviceRule::OrganisationCode, "最后一位校验码与前8位不符，请逐位核对"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseMobileNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() != 11 || text[0] != '1' || !AllAsciiDigits(text)) {
        return Of(AdviceRule::MobileNumber, "手机号码应为以1开头的11位数字"_gbk);
    }
    // No mobile network's numbers begin 10, 11 or 12.
    if (text[1] < '3') {
        return Of(AdviceRule::MobileNumber, "手机号码的第二位应为3～9，没有以"_gbk +
                                                std::string(text.substr(0, 2)) +
                                                "开头的手机号"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseCoordinate(Axis axis, std::string_view text, std::string_view other,
                                       std::span<const City> cities) {
    // An empty field, or no cities to compare with, gives no advice. An empty or unparsable
    // partner counts only as missing, and the pair checks that need it are skipped.
    if (text.empty() || cities.empty()) return std::nullopt;
    const std::optional<double> value = Number(text);
    if (!value) return Of(AdviceRule::CoordinateRange, AxisName(axis) + "不是一个数"_gbk);
    const std::optional<double> partner = Number(other);
    const Axis otherAxis = axis == Axis::Longitude ? Axis::Latitude : Axis::Longitude;
    // Without a partner the missing coordinate is 0, but each use of lon and lat below is guarded
    // by `partner`.
    const double lon = axis == Axis::Longitude ? *value : partner.value_or(0);
    const double lat = axis == Axis::Longitude ? partner.value_or(0) : *value;
    // The swap test comes first. Longitude 24.0 with latitude 113.0 fits no city, but read the
    // other way it fits 清远 (111.917–113.917, 23.433–25.183). The operator is therefore told of the
    // swap rather than of a longitude out of range.
    if (partner && !InOneCity(cities, lon, lat) && InOneCity(cities, lat, lon)) {
        return Of(AdviceRule::CoordinatesSwapped, "经度和纬度似乎填反了"_gbk);
    }
    if (!InSomeCity(cities, axis, *value)) {
        return Of(AdviceRule::CoordinateRange, AxisName(axis) + "不在"_gbk + CityNames(cities) +
                                                   "的范围内（约"_gbk + Span(cities, axis) +
                                                   "）"_gbk);
    }
    // Here each value fits some city, yet no single city holds both, as when the longitude lies
    // only within 茂名 and the latitude only within 河源.
    if (partner && InSomeCity(cities, otherAxis, *partner) && !InOneCity(cities, lon, lat)) {
        return Of(AdviceRule::CoordinateRange,
                  "这组经纬度不在"_gbk + CityNames(cities) + "的范围内"_gbk);
    }
    // A thousandth of a degree is about 100 m: a coarser value may name a
    // place kilometres from the station.
    const std::size_t point = text.find('.');
    // Counts every character after the point, so "113.5" has 1 decimal, while "113.500" has 3 and
    // passes.
    const std::size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
    if (decimals < 3) {
        return Of(AdviceRule::CoordinateCoarse, AxisName(axis) + "只有"_gbk +
                                                    std::to_string(decimals) +
                                                    "位小数，位置不够准确（应至少有3位小数）"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseDivisionCode(std::string_view text, std::span<const City> cities,
                                         DivisionLevel level, std::string_view parent) {
    if (text.empty() || cities.empty()) return std::nullopt;
    // Stops at the first non-digit, so the rules after it can compare digits and prefixes.
    if (!AllAsciiDigits(text)) return Of(AdviceRule::DivisionCode, "区划编码应全为数字"_gbk);
    // Example: with the Foshan list, 440604 starts with "4406" and passes, while 441802 starts
    // with no listed prefix and is reported along with all five prefixes.
    const bool known = std::any_of(cities.begin(), cities.end(),
                                   [&](const City& c) { return text.starts_with(c.division); });
    if (!known) {
        return Of(AdviceRule::DivisionCode, "不是"_gbk + CityNames(cities) +
                                                "的区划编码（应以"_gbk + Prefixes(cities) +
                                                "开头）"_gbk);
    }
    // A six-digit code ending in "00" is taken as a city's code. At City level, codes of other
    // lengths are not checked for form here and go straight on to the table.
    const bool cityLevel = text.size() == 6 && text.ends_with("00");
    if (level == DivisionLevel::City && text.size() == 6 && !cityLevel) {
        return Of(AdviceRule::DivisionCode,
                  "城市区划编码应以00结尾（如"_gbk + std::string(text.substr(0, 4)) + "00）"_gbk);
    }
    if (level == DivisionLevel::County && cityLevel) {
        return Of(AdviceRule::DivisionCode, "这是城市的编码，应填区县的区划编码"_gbk);
    }
    // A twelve-digit code ending in "000" is a town written in long form and is accepted. Any
    // other twelve-digit code is a village's, and the advice gives its first nine digits.
    if (level == DivisionLevel::Town && text.size() == 12 && !text.ends_with("000")) {
        return Of(AdviceRule::VillageCode,
                  Joined({"这是村（居）委会的编码，应填乡镇街道的9位编码（"_gbk, text.substr(0, 9),
                          "）"_gbk}));
    }
    if (level == DivisionLevel::Town && text.size() != 9 && text.size() != 12) {
        return Of(AdviceRule::TownCodeForm,
                  Joined({"乡镇街道编码应为9位（或以000结尾的12位），这里是"_gbk,
                          std::to_string(text.size()), "位"_gbk}));
    }
    // A county must share its city's first four digits, and a town its county's first six. The
    // parent is compared only when it is all digits and long enough; for example, AreaCode 445302
    // under CityCode 440600 fails on "4406".
    const std::size_t digits = level == DivisionLevel::County ? 4 : 6;
    if ((level == DivisionLevel::County || level == DivisionLevel::Town) &&
        parent.size() >= digits && AllAsciiDigits(parent) &&
        !text.starts_with(parent.substr(0, digits))) {
        return Of(AdviceRule::DivisionNesting,
                  (level == DivisionLevel::County ? "区县不在所属城市之下（应以"_gbk
                                                  : "乡镇街不在所属区县之下（应以"_gbk) +
                      std::string(parent.substr(0, digits)) + "开头）"_gbk);
    }
    // Only a code that passed every form rule is looked up in the division table.
    return AdviseKnownDivision(text);
}

std::optional<Advice> AdviseDate(std::string_view text, bool dashed, bool notBefore1949,
                                 const CalendarDate& today, bool mustName) {
    const std::optional<CalendarDate> parsed =
        ParseCalendarDate(text, dashed ? DateSpelling::Dashed : DateSpelling::Digits);
    // mustName is set for dates kept as stored until the field is left. Only those dates are
    // reported as unparsable; other unparsable dates get no advice.
    if (!parsed && mustName && !text.empty()) {
        return Of(AdviceRule::DateForm, "不是一个有效的日期（应为"_gbk +
                                            std::string(dashed ? "YYYY-MM-DD" : "YYYYMMDD") +
                                            "），离开此栏时会被清空"_gbk);
    }
    if (!parsed) return std::nullopt;
    const CalendarDate& date = *parsed;
    // Packs a date into one comparable number. Month × 100, with the day always below 100, keeps
    // year, month and day in order, so a later month outranks any day.
    const auto ordinal = [](const CalendarDate& d) {
        return d.year * 10000 + d.month * 100 + d.day;
    };
    if (ordinal(date) > ordinal(today)) return Of(AdviceRule::FutureDate, "日期晚于今天"_gbk);
    if (notBefore1949 && date.year < 1949) return Of(AdviceRule::EarlyDate, "日期早于1949年"_gbk);
    return std::nullopt;
}

std::optional<Advice> AdvisePickerDate(std::string_view stored, std::string_view shown,
                                       const CalendarDate& today) {
    // Gives advice only when a stored value differs from what the date box shows. With an equal or
    // empty stored value, AdviseFields goes on to AdviseDate.
    if (stored.empty() || stored == shown) return std::nullopt;
    const std::optional<CalendarDate> day = ParseCalendarDate(shown, DateSpelling::Dashed);
    // When the shown date is today, the message says "today" in words instead of repeating the
    // date.
    const bool isToday = day && *day == today;
    return Of(AdviceRule::PickerDate,
              Joined({"文件中的日期“"_gbk, stored, "”无法在日期框中显示，日期框显示的是"_gbk,
                      isToday ? std::string_view("今天"_gbk) : shown, "；选择日期后才会写入"_gbk}));
}

namespace {

// Each kind selects one Advise function in AdviseFields. Lon and Lat share one, and so do Date and
// DashedDate, which differ only in spelling.
enum class Kind { Credit, Organisation, Mobile, Lon, Lat, City, Area, Town, Date, DashedDate };

// The fields that have a rule, by key; `with` is the partner field's key.
struct KeyRule {
    const char* key;
    Kind kind;
    const char* with = nullptr;
    // Dates must be 1949 or later unless a rule turns this off. keptAsStored also makes AdviseDate
    // report text it cannot parse.
    bool notBefore1949 = true;
    // A date the dialog keeps as stored until the field is left.
    bool keptAsStored = false;
};

// Keys match exactly and case-sensitively, and the first match wins. Each coordinate names its
// other axis as partner. AreaCode names CityCode and TownCode names AreaCode as parents, which
// ParentDivisionKey returns.
constexpr KeyRule kKeyRules[] = {
    {"CREDITCODE", Kind::Credit},
    {"orgCode", Kind::Organisation},
    {"zzjgdm", Kind::Organisation},
    {"Phone", Kind::Mobile},
    {"YWSJHM", Kind::Mobile},
    {"Lon", Kind::Lon, "Lat"},
    {"Lat", Kind::Lat, "Lon"},
    {"jd", Kind::Lon, "wd"},
    {"wd", Kind::Lat, "jd"},
    {"CityCode", Kind::City},
    {"AreaCode", Kind::Area, "CityCode"},
    {"TownCode", Kind::Town, "AreaCode"},
    {"ESTDATE", Kind::Date},
    {"clsj", Kind::DashedDate, nullptr, true, true},
    {"gzsj", Kind::DashedDate, nullptr, false, true},  // a renovation may be of an older station
    {"registerDate", Kind::DashedDate},
};

// A linear scan of the fixed table. It returns nullptr for a key with no rule, which every caller
// treats as no advice or no words.
const KeyRule* RuleOf(std::string_view key) {
    for (const KeyRule& rule : kKeyRules) {
        if (key == rule.key) return &rule;
    }
    return nullptr;
}

}  // namespace

// The one city of `cities` whose division `cityCode` begins with, else all.
std::span<const City> CitiesOf(std::span<const City> cities, std::string_view cityCode) {
    // Example: "440600" against the Foshan list returns only 佛山. A code of another length, or with
    // an unlisted prefix, returns the whole list unchanged.
    for (std::size_t i = 0; i < cities.size(); ++i) {
        if (cityCode.size() == 6 && cityCode.starts_with(cities[i].division)) {
            return cities.subspan(i, 1);
        }
    }
    return cities;
}

std::vector<FieldAdvice> AdviseFields(std::span<const FieldRow> rows, std::span<const City> cities,
                                      const std::function<std::string(int)>& text,
                                      const CalendarDate& today, const StoredValue& stored) {
    // Reads a row's text by key through the same callback. A null key, or a key with no row,
    // yields empty text, which the Advise functions treat as nothing to compare with.
    const auto textOf = [&](const char* key) {
        if (key == nullptr) return std::string();
        for (const FieldRow& row : rows) {
            if (std::string_view(row.key) == key) return text(row.id);
        }
        return std::string();
    };
    const bool hasCity = std::any_of(rows.begin(), rows.end(), [](const FieldRow& row) {
        return std::string_view(row.key) == "CityCode";
    });
    // Coordinates are held to the city that the CityCode field names, while the division codes
    // below are still checked against every city in the list.
    const std::span<const City> cityOfCode =
        hasCity ? CitiesOf(cities, textOf("CityCode")) : cities;
    std::vector<FieldAdvice> found;
    for (const FieldRow& row : rows) {
        const KeyRule* rule = RuleOf(row.key);
        if (rule == nullptr) continue;
        const std::string value = text(row.id);
        const std::string partner = textOf(rule->with);
        std::optional<Advice> advice;
        switch (rule->kind) {
            case Kind::Credit:
                advice = AdviseCreditCode(value);
                break;
            case Kind::Organisation:
                advice = AdviseOrganisationCode(value, true);
                break;
            case Kind::Mobile:
                advice = AdviseMobileNumber(value);
                break;
            case Kind::Lon:
            case Kind::Lat:
                advice =
                    AdviseCoordinate(rule->kind == Kind::Lon ? Axis::Longitude : Axis::Latitude,
                                     value, partner, cityOfCode);
                break;
            case Kind::City:
                advice = AdviseDivisionCode(value, cities, DivisionLevel::City, {});
                break;
            case Kind::Area:
                // AreaCode is held to county form only when the dialog also has a CityCode field.
                // Otherwise, with Any, none of the level-specific checks apply.
                advice = AdviseDivisionCode(
                    value, cities, hasCity ? DivisionLevel::County : DivisionLevel::Any, partner);
                break;
            case Kind::Town:
                advice = AdviseDivisionCode(value, cities, DivisionLevel::Town, partner);
                break;
            case Kind::Date:
            case Kind::DashedDate:
                // The stored-value check runs only when a lookup is given and the row has a load.
                // A picker mismatch wins; otherwise the shown text goes through AdviseDate.
                if (const auto kept =
                        stored && row.load != nullptr ? stored(row.key) : std::nullopt) {
                    advice = AdvisePickerDate(*kept, value, today);
                    if (advice) break;
                }
                advice = AdviseDate(value, rule->kind == Kind::DashedDate, rule->notBefore1949,
                                    today, rule->keptAsStored);
                break;
        }
        // At most one advice per row, kept in the rows' order.
        if (advice) found.push_back({row.id, row.key, std::move(*advice)});
    }
    return found;
}

// Gives words only for the fixed-length codes. Other kinds and unknown keys get an empty string.
std::string ExpectedWords(std::string_view key) {
    const KeyRule* rule = RuleOf(key);
    if (rule == nullptr) return {};
    switch (rule->kind) {
        case Kind::Credit:
            return "18位代码"_gbk;
        case Kind::Organisation:
            return "9位代码（可写成XXXXXXXX-X）"_gbk;
        case Kind::Mobile:
            return "11位手机号码"_gbk;
        case Kind::Town:
            return "9位乡镇街道编码"_gbk;
        default:
            return {};
    }
}

bool IsDivisionKey(std::string_view key) {
    const KeyRule* rule = RuleOf(key);
    return rule != nullptr &&
           (rule->kind == Kind::City || rule->kind == Kind::Area || rule->kind == Kind::Town);
}

const char* ParentDivisionKey(std::string_view key) {
    const KeyRule* rule = RuleOf(key);
    // Returns null for CityCode, "CityCode" for AreaCode and "AreaCode" for TownCode. A
    // coordinate's partner is never returned.
    return rule != nullptr && IsDivisionKey(key) ? rule->with : nullptr;
}

std::vector<FieldPlace> PlacesOfFields(std::span<const FieldRow> rows,
                                       const std::function<std::string(int)>& text) {
    std::vector<FieldPlace> places;
    for (const FieldRow& row : rows) {
        // Only division fields whose text is all digits and found in the table give a place.
        // Unknown codes are left to the advice rules.
        if (!IsDivisionKey(row.key)) continue;
        const std::string code = text(row.id);
        if (!AllAsciiDigits(code)) continue;
        if (const Division* division = FindDivision(code)) {
            places.push_back({row.id, row.key, code, division->name, PlaceWords(*division)});
        }
    }
    return places;
}

}  // namespace quarnet
