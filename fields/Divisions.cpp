#include "fields/Divisions.h"

#include <algorithm>

#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

std::vector<std::string_view> Columns(std::string_view line) {
    std::vector<std::string_view> columns;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return columns;
        start = tab + 1;
    }
}

std::vector<Division> Parse(std::string_view text) {
    std::vector<Division> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const std::vector<std::string_view> c = Columns(line);
        if (c.size() < 5) continue;
        Division row;
        row.code = std::string(c[0]);
        row.name = Utf8ToGbk(c[1]).value_or(std::string(c[1]));
        row.older = c[2].find("2021") != std::string_view::npos;
        row.newer = c[2].find("2023") != std::string_view::npos;
        row.statistical = !c[3].empty();
        row.successor = std::string(c[4]);
        rows.push_back(std::move(row));
    }
    return rows;
}

const std::vector<Division>& Table() {
    static const std::vector<Division> table = Parse(kDivisionTableText);
    return table;
}

}  // namespace

std::span<const Division> AllDivisions() {
    return Table();
}

const Division* FindDivision(std::string_view code) {
    if (code.size() == 12 && code.ends_with("000")) code = code.substr(0, 9);
    if (code.size() != 6 && code.size() != 9) return nullptr;
    const auto& table = Table();
    const auto found =
        std::find_if(table.begin(), table.end(), [&](const Division& d) { return d.code == code; });
    return found != table.end() ? &*found : nullptr;
}

std::vector<const Division*> DivisionsUnder(std::string_view parent) {
    std::vector<const Division*> under;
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
    std::string words = division.name;
    const Division* after = division.successor.empty() ? nullptr : FindDivision(division.successor);
    if (division.Abolished()) {
        words += "（已撤销"_gbk;
        if (after != nullptr) words += "，现为"_gbk + after->code + " " + after->name;
        words += "）"_gbk;
    } else if (!division.newer && after != nullptr) {
        words += "（现为"_gbk + after->code + " " + after->name + "）"_gbk;
    } else if (division.statistical) {
        words += "（统计用区划）"_gbk;
    }
    return words;
}

}  // namespace quarnet
