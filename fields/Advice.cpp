#include "fields/Advice.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "fields/FieldDialog.h"
#include "platform/Calendar.h"
#include "text/CharClass.h"

namespace quarnet {

// The cities' extents as their governments publish them (degrees and minutes,
// here in degrees), and the first four digits of their codes in GB/T 2260.
const City kQingyuanCities[1] = {{"清远"_gbk, "4418", 111.917, 113.917, 23.433, 25.183}};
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

// GB 32100-2015: the 31 characters of the code (no I, O, S, V, Z), each worth
// its place in this list, and the weights of places 1 to 17 (3^(i-1) mod 31).
constexpr std::string_view kCreditCharacters = "0123456789ABCDEFGHJKLMNPQRTUWXY";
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
    for (std::size_t i = 0; i < 8; ++i) sum += OrganisationValue(body[i]) * kOrganisationWeights[i];
    const int check = 11 - sum % 11;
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

std::string Degrees(double value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::optional<double> Number(std::string_view text) {
    if (std::count(text.begin(), text.end(), '.') > 1 || text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

struct Range {
    double low, high;
    bool Holds(double v) const {
        return v >= low - kCoordinateMargin && v <= high + kCoordinateMargin;
    }
};

Range RangeOf(const City& city, Axis axis) {
    return axis == Axis::Longitude ? Range{city.west, city.east} : Range{city.south, city.north};
}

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

}  // namespace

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
    }
    return "";
}

std::optional<Advice> AdviseCreditCode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.size() != 18) {
        return Of(AdviceRule::CreditCode,
                  "统一社会信用代码应为18位，这里是"_gbk + std::to_string(text.size()) + "位"_gbk);
    }
    int sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t value = kCreditCharacters.find(text[i]);
        if (value == std::string_view::npos) {
            return Of(AdviceRule::CreditCode, "含有统一社会信用代码不用的字符"_gbk +
                                                  QuotedCharacter(text, i) +
                                                  "（只用数字和大写字母，不用I、O、S、V、Z）"_gbk);
        }
        if (i < 17) sum += static_cast<int>(value) * kCreditWeights[i];
    }
    if (text[17] != kCreditCharacters[(31 - sum % 31) % 31]) {
        return Of(AdviceRule::CreditCode, "最后一位校验码与前17位不符，请逐位核对"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseOrganisationCode(std::string_view text, bool hyphenAllowed) {
    if (text.empty()) return std::nullopt;
    std::string code(text);
    if (hyphenAllowed && code.size() == 10 && code[8] == '-') code.erase(8, 1);
    const bool formed = code.size() == 9 && std::all_of(code.begin(), code.end() - 1, [](char c) {
                            return OrganisationValue(c) >= 0;
                        });
    if (!formed) {
        return Of(AdviceRule::OrganisationCode,
                  hyphenAllowed
                      ? "组织机构代码应为8位数字或大写字母加1位校验码（可写成XXXXXXXX-X）"_gbk
                      : "组织机构代码应为8位数字或大写字母加1位校验码"_gbk);
    }
    if (code[8] != OrganisationCheck(code)) {
        return Of(AdviceRule::OrganisationCode, "最后一位校验码与前8位不符，请逐位核对"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseMobileNumber(std::string_view text) {
    if (text.empty() || (text.size() == 11 && text[0] == '1' && AllAsciiDigits(text))) {
        return std::nullopt;
    }
    return Of(AdviceRule::MobileNumber, "手机号码应为以1开头的11位数字"_gbk);
}

std::optional<Advice> AdviseCoordinate(Axis axis, std::string_view text, std::string_view other,
                                       std::span<const City> cities) {
    if (text.empty() || cities.empty()) return std::nullopt;
    const std::optional<double> value = Number(text);
    if (!value) return Of(AdviceRule::CoordinateRange, AxisName(axis) + "不是一个数"_gbk);
    const std::optional<double> partner = Number(other);
    const Axis otherAxis = axis == Axis::Longitude ? Axis::Latitude : Axis::Longitude;
    const double lon = axis == Axis::Longitude ? *value : partner.value_or(0);
    const double lat = axis == Axis::Longitude ? partner.value_or(0) : *value;
    if (partner && !InOneCity(cities, lon, lat) && InOneCity(cities, lat, lon)) {
        return Of(AdviceRule::CoordinatesSwapped, "经度和纬度似乎填反了"_gbk);
    }
    if (!InSomeCity(cities, axis, *value)) {
        return Of(AdviceRule::CoordinateRange, AxisName(axis) + "不在"_gbk + CityNames(cities) +
                                                   "的范围内（约"_gbk + Span(cities, axis) +
                                                   "）"_gbk);
    }
    if (partner && InSomeCity(cities, otherAxis, *partner) && !InOneCity(cities, lon, lat)) {
        return Of(AdviceRule::CoordinateRange,
                  "这组经纬度不在"_gbk + CityNames(cities) + "的范围内"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseDivisionCode(std::string_view text, std::span<const City> cities,
                                         DivisionLevel level, std::string_view parent) {
    if (text.empty() || cities.empty()) return std::nullopt;
    if (!AllAsciiDigits(text)) return Of(AdviceRule::DivisionCode, "区划编码应全为数字"_gbk);
    const bool known = std::any_of(cities.begin(), cities.end(),
                                   [&](const City& c) { return text.starts_with(c.division); });
    if (!known) {
        return Of(AdviceRule::DivisionCode, "不是"_gbk + CityNames(cities) +
                                                "的区划编码（应以"_gbk + Prefixes(cities) +
                                                "开头）"_gbk);
    }
    const bool cityLevel = text.size() == 6 && text.ends_with("00");
    if (level == DivisionLevel::City && text.size() == 6 && !cityLevel) {
        return Of(AdviceRule::DivisionCode,
                  "城市区划编码应以00结尾（如"_gbk + std::string(text.substr(0, 4)) + "00）"_gbk);
    }
    if (level == DivisionLevel::County && cityLevel) {
        return Of(AdviceRule::DivisionCode, "这是城市的编码，应填区县的区划编码"_gbk);
    }
    const std::size_t digits = level == DivisionLevel::County ? 4 : 6;
    if ((level == DivisionLevel::County || level == DivisionLevel::Town) &&
        parent.size() >= digits && AllAsciiDigits(parent) &&
        !text.starts_with(parent.substr(0, digits))) {
        return Of(AdviceRule::DivisionNesting,
                  (level == DivisionLevel::County ? "区县不在所属城市之下（应以"_gbk
                                                  : "乡镇街不在所属区县之下（应以"_gbk) +
                      std::string(parent.substr(0, digits)) + "开头）"_gbk);
    }
    return std::nullopt;
}

std::optional<Advice> AdviseDate(std::string_view text, bool dashed, bool notBefore1949,
                                 const CalendarDate& today) {
    const std::optional<CalendarDate> parsed =
        ParseCalendarDate(text, dashed ? DateSpelling::Dashed : DateSpelling::Digits);
    if (!parsed) return std::nullopt;
    const CalendarDate& date = *parsed;
    const auto ordinal = [](const CalendarDate& d) {
        return d.year * 10000 + d.month * 100 + d.day;
    };
    if (ordinal(date) > ordinal(today)) return Of(AdviceRule::FutureDate, "日期晚于今天"_gbk);
    if (notBefore1949 && date.year < 1949) return Of(AdviceRule::EarlyDate, "日期早于1949年"_gbk);
    return std::nullopt;
}

namespace {

enum class Kind { Credit, Organisation, Mobile, Lon, Lat, City, Area, Town, Date, DashedDate };

// The fields that have a rule, by key; `with` is the partner field's key.
struct KeyRule {
    const char* key;
    Kind kind;
    const char* with = nullptr;
    bool notBefore1949 = true;
};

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
    {"clsj", Kind::DashedDate},
    {"gzsj", Kind::DashedDate, nullptr, false},  // a renovation may be of an older station
    {"registerDate", Kind::DashedDate},
};

const KeyRule* RuleOf(std::string_view key) {
    for (const KeyRule& rule : kKeyRules) {
        if (key == rule.key) return &rule;
    }
    return nullptr;
}

}  // namespace

std::vector<FieldAdvice> AdviseFields(std::span<const FieldRow> rows, std::span<const City> cities,
                                      const std::function<std::string(int)>& text,
                                      const CalendarDate& today) {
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
                                     value, partner, cities);
                break;
            case Kind::City:
                advice = AdviseDivisionCode(value, cities, DivisionLevel::City, {});
                break;
            case Kind::Area:
                advice = AdviseDivisionCode(
                    value, cities, hasCity ? DivisionLevel::County : DivisionLevel::Any, partner);
                break;
            case Kind::Town:
                advice = AdviseDivisionCode(value, cities, DivisionLevel::Town, partner);
                break;
            case Kind::Date:
            case Kind::DashedDate:
                advice =
                    AdviseDate(value, rule->kind == Kind::DashedDate, rule->notBefore1949, today);
                break;
        }
        if (advice) found.push_back({row.id, row.key, std::move(*advice)});
    }
    return found;
}

}  // namespace quarnet
