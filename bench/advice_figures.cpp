// advice_figures: how the advice fares on the division table and on wrong
// values made from it: per group of values, how many were advised. Real
// values should never be (false alarms), wrong ones always (misses). Not a
// test: run it by hand with the table's path,
//   build/bench/advice_figures res/divisions.tsv
// The table is read here, apart from the programs' reader, so that the same
// groups measure any version of the rules.
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fields/Advice.h"
#include "fields/FieldDialog.h"

using namespace quarnet;

namespace {

// One table row, keeping only columns 0, 2 and 4. Rows whose editions column is "-" are counted
// below as abolished codes.
struct Row {
    std::string code, editions, successor;
};

std::vector<Row> ReadTable(const char* path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with # are skipped.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> c;
        std::stringstream s(line);
        for (std::string column; std::getline(s, column, '\t');) c.push_back(column);
        // Padding short lines with empty columns keeps c[4] in range; a line of three columns gets
        // an empty successor.
        c.resize(5);
        rows.push_back({c[0], c[2], c[4]});
    }
    return rows;
}

// A dialog as AdviseFields sees it: its cities and its field rows, each row pairing a control id
// with a settings key.
struct Dialog {
    const char* name;
    std::span<const City> cities;
    std::vector<FieldRow> rows;
};

using Values = std::map<std::string, std::string>;

// Whether the advice on the field `key` of the dialog, holding `values`, says anything.
bool Advised(const Dialog& dialog, const Values& values, const std::string& key) {
    // Maps a control id to the value of its row's key. An id with no row, or a key missing from
    // `values`, reads as empty.
    const auto text = [&](int id) {
        for (const FieldRow& row : dialog.rows) {
            if (row.id == id) {
                const auto found = values.find(row.key);
                return found == values.end() ? std::string() : found->second;
            }
        }
        return std::string();
    };
    // Keys prefixed with "stored:" hold what the settings file holds, apart from what the control
    // shows. A missing one gives nullopt.
    const auto stored = [&](const char* k) -> std::optional<std::string> {
        const auto found = values.find(std::string("stored:") + k);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
    // Advice is computed over the whole dialog at a fixed date, so results do not depend on the
    // day of the run; only advice on `key` counts.
    for (const FieldAdvice& a :
         AdviseFields(dialog.rows, dialog.cities, text, {2026, 6, 1}, stored)) {
        if (key == a.key) return true;
    }
    return false;
}

// `values` counts the cases run and `advised` counts those that drew any advice.
struct Group {
    std::string name;
    bool real;  // real values: advice on one is a false alarm
    int values = 0, advised = 0;
};

// Groups are kept in order of first use, which becomes the order of the printed table.
std::vector<Group> groups;

void Count(const std::string& name, bool real, const Dialog& dialog, const Values& values,
           const std::string& key) {
    // A group is created by the first Count with its name and takes that call's `real` flag; flags
    // passed by later calls are ignored.
    auto g =
        std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == name; });
    if (g == groups.end()) g = groups.insert(groups.end(), {name, real});
    ++g->values;
    if (Advised(dialog, values, key)) ++g->advised;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: advice_figures res/divisions.tsv\n");
        return 2;
    }
    const std::vector<Row> table = ReadTable(argv[1]);
    std::set<std::string> codes;
    // Holds every code of the table, abolished ones too, so no made-up wrong code below matches a
    // listed one.
    for (const Row& r : table) codes.insert(r.code);

    // The ids are local to this program and only need to be unique within each dialog.
    const Dialog qingyuan{
        "qingyuan", kQingyuanCities, {{1, "AreaCode"}, {2, "Lon"}, {3, "Lat"}, {4, "Phone"}}};
    const Dialog foshan{"foshan",
                        kFoshanCities,
                        {{1, "CityCode"},
                         {2, "AreaCode"},
                         {3, "TownCode"},
                         {4, "Lon"},
                         {5, "Lat"},
                         {6, "Phone"},
                         {7, "YWSJHM"}}};
    const Dialog zhangjiakou{"zhangjiakou",
                             kZhangjiakouCities,
                             {{1, "AreaCode"}, {2, "jd"}, {3, "wd"}, {4, "clsj"}, {5, "gzsj"}}};
    // Unlike the others, the registerDate row fills FieldRow's further members, the last being a
    // callback that does nothing here.
    const Dialog jinhua{"jinhua",
                        kJinhuaCities,
                        {{1, "AreaCode"},
                         {2, "Lon"},
                         {3, "Lat"},
                         {4, "registerDate", nullptr, nullptr, {}, [](CDialogEx&) {}}}};
    // Chosen by the first four digits. Any other prefix, 4406 and 4413 for example, goes to the
    // Foshan dialog.
    const auto dialogOf = [&](const std::string& code) -> const Dialog& {
        const std::string city = code.substr(0, 4);
        if (city == "4418") return qingyuan;
        if (city == "1307") return zhangjiakou;
        if (city == "3307") return jinhua;
        return foshan;
    };
    // The Foshan dialog also gets CityCode, made from the first four digits plus 00: 440605 gives
    // 440600. This keeps AreaCode judged against its own city.
    const auto county = [&](const std::string& code, const std::string& name, bool real) {
        const Dialog& d = dialogOf(code);
        Values v{{"AreaCode", code}};
        if (&d == &foshan) v["CityCode"] = code.substr(0, 4) + "00";
        Count(name, real, d, v, "AreaCode");
    };
    // Always the Foshan dialog, with CityCode and AreaCode cut from the town code: 440605001 gives
    // 440600 and 440605.
    const auto town = [&](const std::string& code, const std::string& name, bool real) {
        Count(name, real, foshan,
              {{"CityCode", code.substr(0, 4) + "00"},
               {"AreaCode", code.substr(0, 6)},
               {"TownCode", code}},
              "TownCode");
    };

    // Real division codes, of either edition.
    for (const Row& r : table) {
        // Abolished codes are skipped here and counted as wrong further on.
        if (r.editions == "-") continue;
        const bool fs = &dialogOf(r.code) == &foshan;
        // A six-digit code ending in 00 is a city code. Only the Foshan dialog has a CityCode
        // field; for the other dialogs it goes into AreaCode.
        if (r.code.size() == 6 && r.code.ends_with("00")) {
            if (fs)
                Count("city code (CityCode)", true, foshan, {{"CityCode", r.code}}, "CityCode");
            else
                county(r.code, "county code (AreaCode)", true);  // those dialogs take the city too
        } else if (r.code.size() == 6) {
            county(r.code, "county code (AreaCode)", true);
        } else if (fs) {
            town(r.code, "town code, 9 digits (TownCode)", true);
            town(r.code + "000", "town code, 12 digits ending 000 (TownCode)", true);
        }
    }
    // Wrong division codes.
    for (const char* city : {"4418", "4406", "4453", "4413", "4409", "4416", "1307", "3307"}) {
        // Suffixes 01 to 99 under each city prefix, 441801 for example; only codes missing from
        // the table count.
        for (int n = 1; n <= 99; ++n) {
            char code[8];
            std::snprintf(code, sizeof code, "%s%02d", city, n);
            if (!codes.count(code)) county(code, "county that does not exist (AreaCode)", false);
        }
    }
    // Abolished counties go through their own dialog and count as wrong.
    for (const Row& r : table) {
        if (r.editions == "-") county(r.code, "abolished county (AreaCode)", false);
    }
    for (const Row& r : table) {
        // Only current Foshan-dialog counties get made-up towns, with three-digit suffixes from
        // four ranges: 440605 with 7 gives 440605007.
        if (r.code.size() != 6 || r.code.ends_with("00") || r.editions == "-" ||
            &dialogOf(r.code) != &foshan)
            continue;
        for (const auto& [from, to] : {std::pair{1, 20}, {100, 130}, {200, 215}, {400, 410}}) {
            for (int n = from; n <= to; ++n) {
                char code[12];
                std::snprintf(code, sizeof code, "%s%03d", r.code.c_str(), n);
                if (!codes.count(code)) town(code, "town that does not exist (TownCode)", false);
            }
        }
    }
    for (const Row& r : table) {
        // Each current nine-digit Foshan town is cut to 7 and 8 digits and padded to 10 and 11,
        // and every one of these must be flagged. So must the 12-digit village codes ending in 001
        // or 201.
        if (r.code.size() != 9 || r.editions == "-" || &dialogOf(r.code) != &foshan) continue;
        for (const std::string& wrong :
             {r.code.substr(0, 7), r.code.substr(0, 8), r.code + "0", r.code + "00"})
            town(wrong, "town code of 7, 8, 10 or 11 digits (TownCode)", false);
        for (const char* village : {"001", "201"})
            town(r.code + village, "village code (TownCode)", false);
    }

    // Coordinates: the seats of the dialogs' cities, and of their neighbours.
    struct Seat {
        const char* city;
        const char* lon;
        const char* lat;
    };
    // Five of these prefixes fall to the Foshan dialog under dialogOf, and the other three to
    // their own dialogs.
    const Seat own[] = {{"4418", "113.056", "23.682"}, {"4406", "113.122", "23.021"},
                        {"4453", "112.044", "22.915"}, {"4413", "114.416", "23.111"},
                        {"4409", "110.925", "21.663"}, {"4416", "114.700", "23.744"},
                        {"1307", "114.886", "40.768"}, {"3307", "119.647", "29.079"}};
    const Seat neighbours[] = {
        {"Guangzhou", "113.264", "23.129"}, {"Shenzhen", "114.058", "22.543"},
        {"Hong Kong", "114.169", "22.319"}, {"Dongguan", "113.752", "23.021"},
        {"Zhongshan", "113.393", "22.517"}, {"Jiangmen", "113.082", "22.579"},
        {"Zhaoqing", "112.465", "23.047"},  {"Shaoguan", "113.597", "24.810"},
        {"Yangjiang", "111.983", "21.858"}, {"Zhanjiang", "110.359", "21.271"},
        {"Shanwei", "115.375", "22.786"},   {"Meizhou", "116.122", "24.289"},
        {"Ganzhou", "114.935", "25.831"},   {"Wuzhou", "111.279", "23.477"},
        {"Yulin", "110.181", "22.654"},     {"Hezhou", "111.566", "24.404"},
        {"Beijing", "116.407", "39.904"},   {"Datong", "113.300", "40.076"},
        {"Chengde", "117.963", "40.952"},   {"Ulanqab", "113.133", "41.034"},
        {"Hangzhou", "120.155", "30.274"},  {"Quzhou", "118.859", "28.970"},
        {"Lishui", "119.923", "28.468"},    {"Taizhou", "121.421", "28.656"},
        {"Shaoxing", "120.580", "30.030"}};
    // Zhangjiakou names its coordinate keys jd and wd; the other dialogs use Lon and Lat.
    const auto lonLat = [&](const Dialog& d) {
        return &d == &zhangjiakou ? std::pair<std::string, std::string>{"jd", "wd"}
                                  : std::pair<std::string, std::string>{"Lon", "Lat"};
    };
    for (const Seat& s : own) {
        // The city prefix plus 00 picks the dialog: 4413 gives 441300 and the Foshan dialog, which
        // is also given that CityCode.
        const Dialog& d = dialogOf(std::string(s.city) + "00");
        const auto [lon, lat] = lonLat(d);
        Values v{{lon, std::string(s.lon)}, {lat, std::string(s.lat)}};
        if (&d == &foshan) v["CityCode"] = std::string(s.city) + "00";
        // Both coordinates are set, but only advice on the longitude key is counted.
        Count("coordinates of the dialog's city seat", true, d, v, lon);
    }
    // The first 16 neighbour Qingyuan and the Foshan dialog's cities, 4 Zhangjiakou, 5 Jinhua.
    const std::pair<const Dialog*, std::span<const Seat>> near[] = {
        {&qingyuan, std::span(neighbours).first(16)},
        {&foshan, std::span(neighbours).first(16)},
        {&zhangjiakou, std::span(neighbours).subspan(16, 4)},
        {&jinhua, std::span(neighbours).subspan(20)}};
    // Neighbours get no CityCode, even in the Foshan dialog.
    for (const auto& [d, seats] : near) {
        const auto [lon, lat] = lonLat(*d);
        for (const Seat& s : seats) {
            Values v{{lon, std::string(s.lon)}, {lat, std::string(s.lat)}};
            Count("coordinates of a neighbouring city's seat", false, *d, v, lon);
        }
    }
    // Every ordered pair of distinct Foshan-dialog cities: five cities give 20 cases, each putting
    // one city's seat under another city's CityCode.
    for (const Seat& s : own) {
        for (const Seat& city : own) {
            if (std::string(s.city) == city.city ||
                &dialogOf(std::string(s.city) + "00") != &foshan ||
                &dialogOf(std::string(city.city) + "00") != &foshan)
                continue;
            Values v{{"Lon", s.lon}, {"Lat", s.lat}, {"CityCode", std::string(city.city) + "00"}};
            Count("Foshan dialog: seat of one city with another's CityCode", false, foshan, v,
                  "Lon");
        }
    }
    // Qingyuan's seat longitude cut to 0, 1 and 2 decimals, with the latitude left at 3.
    for (const char* coarse : {"113", "113.1", "113.06"}) {
        Count("coordinates with fewer than 3 decimals", false, qingyuan,
              {{"Lon", coarse}, {"Lat", "23.682"}}, "Lon");
    }

    // Mobile numbers.
    for (int second = 0; second <= 9; ++second) {
        // Eleven-digit numbers made of 1, a second digit, a third digit and then 12345678. Second
        // digits 3 to 9 give 70 real numbers; 0 to 2 give 30 wrong ones.
        for (int n = 0; n < 10; ++n) {
            const std::string number =
                "1" + std::to_string(second) + std::to_string(n) + "12345678";
            Count(
                second >= 3 ? "mobile number 1[3-9] and 9 digits" : "mobile number 10, 11, 12 ...",
                second >= 3, qingyuan, {{"Phone", number}}, "Phone");
        }
    }

    // Dates the dialogs keep as they are stored.
    for (const char* bad : {"abc", "2023-02-29", "2023-13-01", "20230101", "2023/01/01"}) {
        // Each bad value goes into clsj and then into gzsj, with the other key left unset.
        for (const char* key : {"clsj", "gzsj"})
            Count("Zhangjiakou: malformed stored clsj, gzsj", false, zhangjiakou, {{key, bad}},
                  key);
    }
    for (const char* good : {"2019-01-01", "2024-02-29"}) {
        for (const char* key : {"clsj", "gzsj"})
            Count("Zhangjiakou: real clsj, gzsj", true, zhangjiakou, {{key, good}}, key);
    }
    // The picker shows today when it cannot show the stored date.
    for (const char* bad : {"abc", "1900-06-01", "2021-02-31", "20210101"}) {
        // The shown value is set to the date the advice is computed at, while the stored value is
        // one the picker cannot show. Each case that draws no advice counts as a miss.
        Count("Jinhua: stored registerDate the picker cannot show", false, jinhua,
              {{"registerDate", "2026-06-01"}, {"stored:registerDate", bad}}, "registerDate");
    }
    for (const char* good : {"2019-01-01", "2024-02-29"}) {
        // Shown and stored values agree, so any advice here is a false alarm.
        Count("Jinhua: stored registerDate the picker shows", true, jinhua,
              {{"registerDate", good}, {"stored:registerDate", good}}, "registerDate");
    }

    // Prints a Markdown table.
    std::printf("| values | count | false alarms | misses |\n|---|---|---|---|\n");
    for (const Group& g : groups) {
        // A real group fills only the false-alarm column, with its advised count. A wrong group
        // fills only the misses column, with values minus advised.
        std::printf("| %s | %d | %s | %s |\n", g.name.c_str(), g.values,
                    g.real ? std::to_string(g.advised).c_str() : "",
                    g.real ? "" : std::to_string(g.values - g.advised).c_str());
    }
    return 0;
}
