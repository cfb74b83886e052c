// Which label names which field, and the creation order that lets Windows
// find it: the name a screen reader gives each field of every dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

std::vector<const DialogResource*> EveryLayout() {
    std::vector<const DialogResource*> layouts;
    for (int id : EveryDialogId()) layouts.push_back(&DialogResourceOf(id));
    return layouts;
}

std::string Utf8(const std::string& gbk) {
    return GbkToUtf8(gbk);
}

// Fields whose label stands apart from them in the table, or shares their row
// with another field's label or a format hint; written from the drawn
// dialogs, not from the rule.
struct NamedField {
    int dialog;
    int id;
    GbkLiteral name;
};
constexpr NamedField kNamedFields[] = {
    {IDD_FS_SD, 1006, "加油站地址"_gbk},
    {IDD_FS_SD, 1007, "加油站联系人"_gbk},
    {IDD_FS_SD, 1011, "年经营规模"_gbk},
    {IDD_FS_SD, 1032, "成立日期"_gbk},
    {IDD_FS_SD, 1038, "柴油年销售量"_gbk},
    {IDD_FS_SD, 1000, "所属城市区划编码"_gbk},
    {IDD_GDQY, 1029, "加油站简称"_gbk},
    {IDD_GDQY, 1032, "成立日期"_gbk},
    {IDD_ZJ_JH, 1021, "注册时间"_gbk},
    {IDD_ZJ_JH, 1022, "法人"_gbk},
    {IDD_ZJ_JH, 1024, "username"},
    {IDD_ZJ_JH, 1026, "token"},
    {IDD_HB_ZJK, 1052, "成立时间"_gbk},
    {IDD_HB_ZJK, 1057, "年吞吐量（天然气）"_gbk},
    {IDD_HB_ZJK, 1074, "加油站地址(行政区)"_gbk},
};

TEST(FieldLabels, NameFieldsAsTheDialogsShowThem) {
    for (const NamedField& expected : kNamedFields) {
        const DialogResource& res = *FindDialogResource(expected.dialog);
        const ControlDef* field = FindControl(res, expected.id);
        ASSERT_NE(field, nullptr) << expected.id;
        EXPECT_EQ(Utf8(FieldName(res, *field)), Utf8(expected.name)) << expected.id;
    }
}

// A row with a hint, a second field, a field under nothing, a label that two
// fields share, and both colons.
constexpr ControlDef kRowControls[] = {
    {ControlKind::Label, kNoId, "A:", 10, 10, 20, 8, style::kLabel},
    {ControlKind::Edit, 1, "", 40, 8, 40, 14, style::kEdit},
    {ControlKind::Label, kNoId, "(hint)", 85, 10, 30, 8, style::kLabel},
    {ControlKind::Edit, 2, "", 160, 8, 40, 14, style::kEdit},
    {ControlKind::Label, kNoId, "乙："_gbk, 120, 10, 30, 8, style::kLabel},
    {ControlKind::Edit, 3, "", 40, 40, 40, 14, style::kEdit},
    {ControlKind::Label, kNoId, "(格式:YYYYMMDD)"_gbk, 10, 70, 25, 8, style::kLabel},
    {ControlKind::DatePicker, 4, "", 40, 68, 40, 14, style::kDatePicker},
    {ControlKind::Edit, 5, "", 90, 68, 40, 14, style::kEdit},
};
constexpr DialogResource kRows{
    900, "Rows", 220, 100, "MS Shell Dlg", 8, style::kRegionDialog, kRowControls};

TEST(FieldLabels, TheNearestLabelLeftOnTheRowNamesAField) {
    const auto name = [](int id) { return Utf8(FieldName(kRows, *FindControl(kRows, id))); };
    const std::string hint = "(格式:YYYYMMDD)"_gbk;
    EXPECT_EQ(name(1), "A");
    EXPECT_EQ(name(2), Utf8("乙"_gbk));  // not the hint of the field before it, further left
    EXPECT_EQ(name(3), "");              // no label on its row
    EXPECT_EQ(name(4), Utf8(hint));      // a colon inside the text stays
    EXPECT_EQ(name(5), Utf8(hint));      // the nearest label, beyond the picker
    EXPECT_EQ(NameFromLabel("token:"), "token");
    EXPECT_EQ(NameFromLabel(""), "");
}

std::string Describe(const std::vector<const ControlDef*>& order) {
    std::ostringstream out;
    for (const ControlDef* c : order)
        out << (c->id == kNoId ? Utf8(c->text) : std::to_string(c->id)) << " ";
    return out.str();
}

class LayoutOrder : public testing::TestWithParam<const DialogResource*> {};

// Windows announces a field by the label just before it in the creation
// order; the tab order and every control stay.
TEST_P(LayoutOrder, PutsEachFieldsLabelDirectlyBeforeItAndKeepsTheTabOrder) {
    const DialogResource& res = *GetParam();
    const std::vector<const ControlDef*> order = CreationOrder(res);
    SCOPED_TRACE(Describe(order));
    std::vector<const ControlDef*> table, created;
    for (const ControlDef& c : res.controls) table.push_back(&c);
    created = order;
    std::sort(table.begin(), table.end());
    std::sort(created.begin(), created.end());
    EXPECT_EQ(created, table);  // each control once

    std::vector<const ControlDef*> tabStops, createdTabStops;
    for (const ControlDef& c : res.controls) {
        if (IsTabStop(c)) tabStops.push_back(&c);
    }
    for (const ControlDef* c : order) {
        if (IsTabStop(*c)) createdTabStops.push_back(c);
    }
    EXPECT_EQ(createdTabStops, tabStops);

    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!IsField(*order[i])) continue;
        SCOPED_TRACE(order[i]->id);
        ASSERT_GT(i, 0u);
        EXPECT_EQ(order[i - 1]->kind, ControlKind::Label);
        EXPECT_EQ(order[i - 1], LabelOf(res, *order[i]));
        EXPECT_NE(FieldName(res, *order[i]), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, LayoutOrder, testing::ValuesIn(EveryLayout()),
                         [](const testing::TestParamInfo<const DialogResource*>& info) {
                             return std::to_string(info.param->id);
                         });

TEST(FieldLabels, CreationOrderMovesOnlyLabelsThatNameAField) {
    std::vector<long> rows;  // places in the table
    for (const ControlDef* c : CreationOrder(kRows)) rows.push_back(c - kRowControls);
    // The label of field 2 comes before it, the shared one before the first of
    // its fields, the hint stays.
    EXPECT_EQ(rows, (std::vector<long>{0, 1, 2, 4, 3, 5, 6, 7, 8}));
}

// The headless window tells tests the names the other front ends announce.
TEST(FieldLabels, HeadlessWindowNamesFieldsByLabelAndButtonsByText) {
    std::ostringstream shown;
    Transcript transcript(shown);
    HeadlessBackend backend(transcript);
    CDialogEx dialog(DialogResourceOf(IDD_ZJ_JH));
    HeadlessWindow window(backend, dialog, DialogResourceOf(IDD_ZJ_JH));
    EXPECT_EQ(Utf8(window.AccessibleName(1006)), Utf8("加油站地址"_gbk));
    EXPECT_EQ(window.AccessibleName(1026), "token");
    EXPECT_EQ(Utf8(window.AccessibleName(1018)), Utf8("触发上传"_gbk));
    EXPECT_EQ(window.AccessibleName(4242), "");
}

}  // namespace
}  // namespace quarnet
