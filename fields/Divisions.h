// The division table of the dialogs' cities (res/divisions.tsv, built into
// the programs): every city, county and town or street code with its name, in
// the two published editions the table holds, the units only the statistics
// codes have, and codes abolished before either edition with their successors.
// What names a place beside a field, what lists a parent's divisions while the
// operator types, and what the division advice holds codes against.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarnet {

struct Division {
    std::string code;          // city and county six digits, town nine
    std::string name;          // GBK
    bool older = false;        // in the 2021 edition
    bool newer = false;        // in the 2023 edition
    bool statistical = false;  // a unit only the statistics codes have (a development zone, a farm)
    std::string successor;     // the code in its place, for one no longer in use

    // Abolished before either edition: no stored value should hold it.
    bool Abolished() const { return !older && !newer; }
};

// Every row, in the table's order (each county followed by its towns).
std::span<const Division> AllDivisions();

// The division of a six- or nine-digit code (a twelve-digit town code ending
// in 000 is its nine-digit one), or nullptr when the table has none.
const Division* FindDivision(std::string_view code);

// The divisions right under `parent`: the counties of a city (its six-digit
// code), the towns of a county; abolished ones left out.
std::vector<const Division*> DivisionsUnder(std::string_view parent);

// The place as the operator reads it beside a code: the name, a unit of the
// statistics codes so marked, a code no longer in use with the code that took
// its place ("清新县（已撤销，现为441803 清新区）"). GBK.
std::string PlaceWords(const Division& division);

// The table (UTF-8) in the compact form the build makes of res/divisions.tsv.
extern const char kDivisionTableText[];

}  // namespace quarnet
