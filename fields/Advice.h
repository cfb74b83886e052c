// Plausibility advice: values that pass every check of the dialogs but that
// the regional platform will surely reject (a credit code with a wrong check
// character, a ten-digit mobile number, coordinates in another province). Advice
// never refuses, clears or writes anything; it is shown beside the field and
// listed by quarnet-cli check. Each rule is a pure function of the texts it
// looks at (GBK, as the controls hold them); the field's key picks the rule.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CalendarDate.h"
#include "text/GbkLiteral.h"

namespace quarnet {

struct FieldRow;

enum class AdviceRule {
    CreditCode,          // unified social credit code
    OrganisationCode,    // organisation code
    MobileNumber,        // a mobile number
    CoordinateRange,     // a coordinate outside the dialog's cities
    CoordinatesSwapped,  // longitude and latitude the other way round
    DivisionCode,        // a division code outside the dialog's cities
    DivisionNesting,     // a county code not under its city, a town code not under its county
    FutureDate,          // a date after today
    EarlyDate,           // an establishment or registration date before 1949
};

// The rule's name in quarnet-cli check --json ("creditCode", ...).
const char* AdviceRuleName(AdviceRule rule);

struct Advice {
    AdviceRule rule;
    std::string text;  // what looks wrong, in the operator's words (GBK)
    friend bool operator==(const Advice&, const Advice&) = default;
};

// A city a regional dialog serves: its name, the first four digits of its
// division codes and the box of its territory in degrees.
struct City {
    GbkLiteral name;
    const char* division;  // four digits
    double west, east, south, north;
};

// The cities of each regional dialog.
extern const City kQingyuanCities[1];
extern const City kFoshanCities[5];  // Foshan, Yunfu, Huizhou, Maoming, Heyuan
extern const City kZhangjiakouCities[1];
extern const City kJinhuaCities[1];

// The rules. Each returns nullopt for a value that looks right, and for the
// empty text: an empty field is the upload trigger's business.

// Unified social credit code (GB 32100): 18 characters of its set, the last
// the check character of the first 17.
std::optional<Advice> AdviseCreditCode(std::string_view text);

// Organisation code (GB 11714): 8 characters and the check character, also
// written with a hyphen before the check character when `hyphenAllowed`.
std::optional<Advice> AdviseOrganisationCode(std::string_view text, bool hyphenAllowed);

// A mobile number: 11 digits, the first 1.
std::optional<Advice> AdviseMobileNumber(std::string_view text);

// A longitude or latitude (digits and points) against the dialog's cities,
// with a margin of kCoordinateMargin degrees; `other` is the field's partner
// (the latitude of a longitude), empty when not known. When the two fit the
// other way round, says they are swapped.
enum class Axis { Longitude, Latitude };
inline constexpr double kCoordinateMargin = 0.2;
std::optional<Advice> AdviseCoordinate(Axis axis, std::string_view text, std::string_view other,
                                       std::span<const City> cities);

// Division codes (GB/T 2260 for province, city and county, six digits; a
// town code is its county's code followed by more digits): digits beginning
// with one of the cities' four. A City code is the city's own (ending 00); a
// County code is not, and begins with `parent`'s four digits (the city code)
// when that is known; a Town code begins with `parent`'s six (the county
// code); Any is any code of the cities.
enum class DivisionLevel { City, County, Town, Any };
std::optional<Advice> AdviseDivisionCode(std::string_view text, std::span<const City> cities,
                                         DivisionLevel level, std::string_view parent);

// A date (YYYYMMDD when `dashed` is false, else YYYY-MM-DD) that names a day:
// not after `today`, and, when `notBefore1949`, not before 1949. Texts that
// name no day are left to the dialogs' own checks.
std::optional<Advice> AdviseDate(std::string_view text, bool dashed, bool notBefore1949,
                                 const CalendarDate& today);

// Advice on one field of an open dialog.
struct FieldAdvice {
    int id;
    const char* key;
    Advice advice;
};

// The advice on every field of `rows` whose key has a rule, in the rows'
// order: `text(id)` is the control's text, `today` the local date.
std::vector<FieldAdvice> AdviseFields(std::span<const FieldRow> rows, std::span<const City> cities,
                                      const std::function<std::string(int)>& text,
                                      const CalendarDate& today);

}  // namespace quarnet
