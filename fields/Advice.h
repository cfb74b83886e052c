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
    DivisionUnknown,     // a division code the division table does not have
    DivisionAbolished,   // a division code abolished, with the code in its place
    TownCodeForm,        // a town code not of 9 digits (or 12 ending in 000)
    VillageCode,         // a village's code where the town's belongs
    CoordinateCoarse,    // a coordinate with fewer than 3 decimals
    DateForm,            // a stored date that names no day
    PickerDate,          // a stored date the date picker does not show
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

// A mobile number: 11 digits, 1 and then 3 to 9.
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
// town code is its county's code and three digits, or as the statistics codes
// write it, 12 digits ending in 000): digits beginning with one of the
// cities' four. A City code is the city's own (ending 00); a County code is
// not, and begins with `parent`'s four digits (the city code) when that is
// known; a Town code begins with `parent`'s six (the county code); Any is any
// code of the cities. Every code is held against the division table
// (fields/Divisions.h): one it lacks, or one abolished, is advised; one of
// either edition it holds never is.
enum class DivisionLevel { City, County, Town, Any };
std::optional<Advice> AdviseDivisionCode(std::string_view text, std::span<const City> cities,
                                         DivisionLevel level, std::string_view parent);

// A date (YYYYMMDD when `dashed` is false, else YYYY-MM-DD) that names a day:
// not after `today`, and, when `notBefore1949`, not before 1949. Texts that
// name no day are left to the dialogs' own checks, unless `mustName`: a
// stored text that the dialog keeps until the field is left.
std::optional<Advice> AdviseDate(std::string_view text, bool dashed, bool notBefore1949,
                                 const CalendarDate& today, bool mustName = false);

// A date picker's stored value, `stored`, against the text it shows: the
// picker shows today (or another day) when it cannot show the stored one,
// while the file keeps it until a day is picked.
std::optional<Advice> AdvisePickerDate(std::string_view stored, std::string_view shown,
                                       const CalendarDate& today);

// Advice on one field of an open dialog.
struct FieldAdvice {
    int id;
    const char* key;
    Advice advice;
};

// What the settings file holds under a key where it differs from what the
// control shows (a date picker that could not show it); nullopt otherwise.
using StoredValue = std::function<std::optional<std::string>(const char* key)>;

// The advice on every field of `rows` whose key has a rule, in the rows'
// order: `text(id)` is the control's text, `today` the local date. The
// coordinates of a dialog with a city code field are held against the city
// it names, when it names one of `cities`.
std::vector<FieldAdvice> AdviseFields(std::span<const FieldRow> rows, std::span<const City> cities,
                                      const std::function<std::string(int)>& text,
                                      const CalendarDate& today, const StoredValue& stored = {});

// The place a division code field names: a code of the division table
// (GBK name and words, see PlaceWords).
struct FieldPlace {
    int id;
    const char* key;
    std::string code;
    std::string name;   // the table's name
    std::string words;  // PlaceWords: the name, and what is special about the code
};

// The places the division code fields of `rows` name, in the rows' order;
// a code the table lacks names none.
std::vector<FieldPlace> PlacesOfFields(std::span<const FieldRow> rows,
                                       const std::function<std::string(int)>& text);

// What the regional platform expects of the field of `key`, where the
// advice knows it better than the dialog's checks ("11位手机号码"), GBK; empty
// where it does not.
std::string ExpectedWords(std::string_view key);

// Whether the field of `key` holds a division code (CityCode, AreaCode, TownCode).
bool IsDivisionKey(std::string_view key);

// The key whose value is the parent of a division code field's (AreaCode for
// TownCode), or nullptr.
const char* ParentDivisionKey(std::string_view key);

}  // namespace quarnet
