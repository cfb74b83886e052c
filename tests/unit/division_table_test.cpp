// The division table and what stands on it: the table itself (every county's
// towns under it, every successor a current code), no advice on any real code
// of either edition and advice on every abolished one, and on the open
// dialogs the place beside each code, the completion lists of the parent's
// divisions, the coordinates held against the city in CityCode and the
// stored dates the dialogs keep or cannot show.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "fields/Advice.h"
#include "fields/Divisions.h"
#include "regions/CDlg_FS_SD.h"
#include "regions/CDlg_HB_ZJK.h"
#include "regions/CDlg_ZJ_JH.h"
#include "tests/unit/HeadlessRun.h"
#include "tests/unit/TempFolder.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

const City* CityOf(const std::string& code) {
    for (std::span<const City> cities :
         {std::span<const City>(kQingyuanCities), std::span<const City>(kFoshanCities),
          std::span<const City>(kZhangjiakouCities), std::span<const City>(kJinhuaCities)}) {
        for (const City& city : cities) {
            if (code.starts_with(city.division)) return &city;
        }
    }
    return nullptr;
}

TEST(DivisionTable, HoldsTheDialogsCitiesWholeAndConsistent) {
    std::set<std::string> codes;
    std::size_t towns = 0;
    for (const Division& d : AllDivisions()) {
        SCOPED_TRACE(d.code);
        EXPECT_TRUE(codes.insert(d.code).second) << "each code once";
        ASSERT_TRUE(d.code.size() == 6 || d.code.size() == 9);
        EXPECT_NE(CityOf(d.code), nullptr);
        EXPECT_FALSE(d.name.empty());
        if (d.code.size() == 9) {
            ++towns;
            EXPECT_NE(FindDivision(d.code.substr(0, 6)), nullptr) << "its county is there";
        }
        if (!d.successor.empty()) {
            const Division* after = FindDivision(d.successor);
            ASSERT_NE(after, nullptr);
            EXPECT_TRUE(after->newer) << "a successor is a code in use";
        }
        if (d.Abolished()) {
            EXPECT_FALSE(d.successor.empty());
        }
    }
    for (const char* city :
         {"441800", "440600", "445300", "441300", "440900", "441600", "130700", "330700"}) {
        EXPECT_NE(FindDivision(city), nullptr) << city;
        EXPECT_FALSE(DivisionsUnder(city).empty()) << city;
    }
    EXPECT_GT(towns, 800u);
    EXPECT_EQ(FindDivision("440604100000"), FindDivision("440604100")) << "12 digits ending 000";
    EXPECT_EQ(FindDivision("440604100001"), nullptr);
    EXPECT_EQ(FindDivision("441802")->name, std::string("清城区"_gbk));
    EXPECT_EQ(PlaceWords(*FindDivision("441827")),
              std::string("清新县（已撤销，现为441803 清新区）"_gbk));
    EXPECT_EQ(PlaceWords(*FindDivision("130771")),
              std::string("张家口经济开发区（统计用区划）"_gbk));
}

// Every real county and town, of either edition, in its field: not one false
// alarm. Every abolished code: advised, naming the code in its place.
TEST(DivisionTable, NoAdviceOnAnyRealCodeAndAdviceOnEveryAbolishedOne) {
    std::size_t held = 0;
    for (const Division& d : AllDivisions()) {
        SCOPED_TRACE(d.code);
        const City& city = *CityOf(d.code);
        const std::span<const City> cities(&city, 1);
        const bool isCity = d.code.ends_with("00") && d.code.size() == 6;
        const std::optional<Advice> advice =
            d.code.size() == 9
                ? AdviseDivisionCode(d.code, cities, DivisionLevel::Town, d.code.substr(0, 6))
            : isCity ? AdviseDivisionCode(d.code, cities, DivisionLevel::City, "")
                     : AdviseDivisionCode(d.code, cities, DivisionLevel::County,
                                          d.code.substr(0, 4) + "00");
        if (!d.Abolished()) {
            EXPECT_EQ(advice, std::nullopt) << GbkToUtf8(advice->text);
            ++held;
            continue;
        }
        ASSERT_TRUE(advice.has_value());
        EXPECT_EQ(advice->rule, AdviceRule::DivisionAbolished);
        EXPECT_NE(advice->text.find(d.successor), std::string::npos) << GbkToUtf8(advice->text);
    }
    EXPECT_GT(held, 950u);
}

// The Foshan dialog opened on a stored file: the places beside the codes,
// each field's choices those of its parent, and the coordinates held against
// the city that CityCode names.
TEST(DivisionPlaces, ShownBesideTheCodesWithTheParentsChoices) {
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary)
        << "[Config]\r\nCityCode=440600\r\nAreaCode=440604\r\nTownCode=440604100\r\n"
           "Lon=110.925\r\nLat=21.663\r\n";
    CDlg_FS_SD dialog;
    RunHeadless(dialog, [&](HeadlessWindow& w) {
        EXPECT_EQ(w.FieldNote(1000), std::string("佛山市"_gbk));
        EXPECT_EQ(w.FieldNote(1001), std::string("禅城区"_gbk));
        EXPECT_EQ(w.FieldNote(1017), std::string("南庄镇"_gbk));
        EXPECT_EQ(w.Completions(1000).size(), 5u) << "the dialog's five cities";
        ASSERT_EQ(w.Completions(1001).size(), 5u) << "Foshan's five counties";
        EXPECT_EQ(w.Completions(1001)[0], (Completion{"440604", "禅城区"_gbk}));
        for (const Completion& c : w.Completions(1017)) EXPECT_TRUE(c.value.starts_with("440604"));
        EXPECT_NE(w.AdviceMark(1004), "") << "Maoming's seat is not in Foshan";

        w.Paste(1001, "440605", true);
        EXPECT_EQ(w.FieldNote(1001), std::string("南海区"_gbk)) << "as it is typed";
        EXPECT_TRUE(w.Completions(1017).front().value.starts_with("440605"))
            << "the towns follow the county";
        w.Paste(1017, "440605999", true);
        EXPECT_EQ(w.FieldNote(1017), "") << "a code the table lacks names no place";
        w.Focus(1002);
        EXPECT_EQ(w.AdviceMark(1017), std::string("南海区没有编码为440605999的乡镇街道"_gbk));

        w.Paste(1000, "440900", true);
        w.Focus(1002);
        EXPECT_EQ(w.AdviceMark(1004), "") << "in Maoming now";
        EXPECT_EQ(GetItemString(w.Dialog(), 1000), "440900") << "notes change no text";
    });
}

// Dates the dialogs keep as the file holds them: Zhangjiakou's until the
// field is left, Jinhua's picker showing today while the file keeps its text.
TEST(StoredDates, ThatNameNoDayOrThatThePickerCannotShowAreAdvised) {
    {
        TempFolder folder;
        std::ofstream("Quarnet.ini", std::ios::binary)
            << "[Config]\r\nclsj=2023-02-29\r\ngzsj=2020-05-01\r\n";
        CDlg_HB_ZJK dialog;
        RunHeadless(dialog, [&](HeadlessWindow& w) {
            EXPECT_EQ(w.AdviceMark(1052),
                      std::string("不是一个有效的日期（应为YYYY-MM-DD），离开此栏时会被清空"_gbk));
            EXPECT_EQ(w.AdviceMark(1053), "");
        });
    }
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary) << "[Config]\r\nregisterDate=1900-06-01\r\n";
    CDlg_ZJ_JH dialog;
    RunHeadless(dialog, [&](HeadlessWindow& w) {
        const std::string mark = w.AdviceMark(1021);
        EXPECT_NE(mark.find("1900-06-01"), std::string::npos) << GbkToUtf8(mark);
        EXPECT_NE(mark.find("今天"_gbk.str()), std::string::npos) << GbkToUtf8(mark);
        w.PickDate(1021, {2020, 5, 1});
        EXPECT_EQ(w.AdviceMark(1021), "") << "a picked date is what the file holds";
    });
}

}  // namespace
}  // namespace quarnet
