/*
 * Builds the division table once from the compact text compiled into the programs and answers
 * lookups on it. Parse splits the text into lines and each line into tab-separated columns,
 * widening three-digit codes with the county read last. Table keeps the result in a function-local
 * static built on first use, and every other function reads that same vector, so the pointers and
 * spans they return stay valid for the program's life.
 */
#include "fields/Divisions.h"

#include <algorithm>

#include "fields/Words.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Splits at every tab and keeps empty columns: "a\t\tb" gives three, a line without tabs gives
// one, and the last column runs to the end of the line.
std::vector<std::string_view> Columns(std::string_view line) {
    std::vector<std::string_view> columns;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return columns;
        start = tab + 1;
    }
}

// The compact form of the table that the build puts into the programs
// (cmake/DivisionTable.cmake): editions "" for both, "1", "3" or "-"; "s"
// for a statistics-only unit; a town's code, and a successor in the same
// county, as three digits after the county before it.
std::vector<Division> Parse(std::string_view text) {
    // county is the last six-digit code read, so a town's three-digit code comes out right only
    // when its county's row comes before it: county 441802 and code 001 give 441802001.
    std::vector<Division> rows;
    std::string county;
    const auto full = [&](std::string_view code) {
        return code.size() == 3 ? county + std::string(code) : std::string(code);
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::vector<std::string_view> c = Columns(line);
        // Blank lines and one-column lines are skipped. resize pads missing columns with empty
        // views, so a row without an edition column counts as in both editions, and one without a
        // successor column has none.
        if (c.size() < 2) continue;
        c.resize(5);
        Division row;
        row.code = full(c[0]);
        if (row.code.size() == 6) county = row.code;
        // A name that fails to convert keeps its UTF-8 bytes, and the row is still added.
        row.name = Utf8ToGbk(c[1]).value_or(std::string(c[1]));
        row.older = c[2].empty() || c[2] == "1";
        row.newer = c[2].empty() || c[2] == "3";
        row.statistical = c[3] == "s";
        row.successor = full(c[4]);
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<Division>& Table() {
    // Parsed on the first call only; later calls return the same vector.
    static const std::vector<Division> table = Parse(kDivisionTableText);
    return table;
}

}  // namespace

std::span<const Division> AllDivisions() {
    return Table();
}

const Division* FindDivision(std::string_view code) {
    // 441802001000 is looked up as 441802001. Any other length than six or nine finds nothing, and
    // otherwise the first row with the code wins.
    if (code.size() == 12 && code.ends_with("000")) code = code.substr(0, 9);
    if (code.size() != 6 && code.size() != 9) return nullptr;
    const auto& table = Table();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Division& d) { return d.code == code; });
    return found != table.end() ? &*found : nullptr;
}

std::vector<const Division*> DivisionsUnder(std::string_view parent) {
    std::vector<const Division*> under;
    // A six-digit parent ending in 00 is a city: its counties are the other six-digit codes with
    // its first four digits, so 441800 gives 441802 and 441803. Any other six digits is a county,
    // whose towns are the nine-digit codes beginning with it. Parents of other lengths give
    // nothing.
    const bool city = parent.size() == 6 && parent.ends_with("00");
    if (parent.size() != 6) return under;
    for (const Division& d : Table()) {
        if (d.Abolished()) continue;
        const bool below =
            city ? d.code.size() == 6 && d.code != parent && d.code.starts_with(parent.substr(0, 4))
                 : d.code.size() == 9 && d.code.starts_with(parent);
        if (below) under.push_back(&d);
    }
    return under;
}

std::string PlaceWords(const Division& division) {
    // A successor the table lacks counts as none.
    const Division* after = division.successor.empty() ? nullptr : FindDivision(division.successor);
    if (division.Abolished()) {
        if (after == nullptr) return Joined({division.name, "（已撤销）"_gbk});
        return Joined(
            {division.name, "（已撤销，现为"_gbk, after->code, " ", after->name, "）"_gbk});
    }
    // A code that is in the older edition but not the newer one is named with its successor, when
    // the table has that successor. The statistics mark shows only when neither note applies.
    if (!division.newer && after != nullptr) {
        return Joined({division.name, "（现为"_gbk, after->code, " ", after->name, "）"_gbk});
    }
    if (division.statistical) return Joined({division.name, "（统计用区划）"_gbk});
    return division.name;
}

}  // namespace quarnet
