// Catches transcription faults in the dialog tables. The expected IDs below are
// each dialog's fields (from its field table) and buttons as its handlers know
// them, written apart from the layouts, so a mistyped ID or a wrong style
// shows up as a difference.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "regions/CDlgGDQY.h"
#include "regions/CDlg_FS_SD.h"
#include "regions/CDlg_HB_ZJK.h"
#include "regions/CDlg_ZJ_JH.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

struct DialogCase {
    const char* name;
    int id;
    bool resizable;
    std::set<int> buttons;
    std::set<int> edits;
    std::set<int> digitsOnly;
    std::set<int> maskedMultiLine;
    std::set<int> datePickers;
};

// The edit controls that a dialog's field table names.
template <class RegionDialog>
std::set<int> FieldIds() {
    std::set<int> ids;
    for (const FieldRow& row : RegionDialog().FieldTable()) {
        if (!IsBoundEdit(row)) continue;  // a date picker, listed apart
        // A row named twice shows as a difference: the layout has no negative ID.
        if (!ids.insert(row.id).second) ids.insert(-row.id);
    }
    return ids;
}

const DialogCase kCases[] = {
    {"Main", IDD_QUARNET_DIALOG, true, MainDialogButtons(), {}, {}, {}, {}},
    {"Qingyuan",
     IDD_GDQY,
     false,
     {2, 1018},
     FieldIds<CDlgGDQY>(),
     {1001, 1030, 1032, 1034, 1008, 1035, 1036, 1037, 1038},
     {},
     {}},
    {"Foshan",
     IDD_FS_SD,
     false,
     {2, 1018},
     FieldIds<CDlg_FS_SD>(),
     {1000, 1001, 1017, 1008, 1009, 1010, 1011, 1012, 1019, 1030, 1032, 1034, 1035, 1036, 1037,
      1038},
     {},
     {}},
    {"Zhangjiakou",
     IDD_HB_ZJK,
     false,
     {2, 1028},
     FieldIds<CDlg_HB_ZJK>(),
     {1046, 1050, 1057, 1058, 1060, 1061, 1062, 1063, 1064, 1066, 1067, 1068, 1070, 1071},
     {},
     {}},
    {"Jinhua",
     IDD_ZJ_JH,
     false,
     {2, 1018, 1027},
     FieldIds<CDlg_ZJ_JH>(),
     {1001, 1008},
     {1026},
     {1021}},
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

class DialogResourceTest : public testing::TestWithParam<DialogCase> {
  protected:
    const DialogResource& Resource() const {
        const DialogResource* res = FindDialogResource(GetParam().id);
        if (res == nullptr) throw std::runtime_error("dialog resource missing");
        return *res;
    }
};

TEST_P(DialogResourceTest, IsFoundByNumberAndHasItsFrame) {
    const DialogResource* res = FindDialogResource(GetParam().id);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->id, GetParam().id);
    EXPECT_EQ(std::string_view(res->font), "MS Shell Dlg");
    EXPECT_EQ(res->pointSize, 8);
    EXPECT_EQ(res->style, GetParam().resizable ? style::kMainDialog : style::kRegionDialog);
    EXPECT_EQ(IsResizable(*res), GetParam().resizable);
}

TEST_P(DialogResourceTest, ControlsHaveDistinctIdsAndLieInsideTheDialog) {
    const DialogResource& res = Resource();
    std::set<int> seen;
    for (const ControlDef& c : res.controls) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " at " << c.x << "," << c.y);
        if (c.id != kNoId) {
            EXPECT_TRUE(seen.insert(c.id).second) << "duplicate ID";
            EXPECT_EQ(FindControl(res, c.id), &c);
        }
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_GT(c.cx, 0);
        EXPECT_GT(c.cy, 0);
        EXPECT_LE(c.x + c.cx, res.cx);
        EXPECT_LE(c.y + c.cy, res.cy);
    }
}

// A kind paired with another kind's style renders as the wrong control on
// Win32, which passes the style word through, but looks right elsewhere.
TEST_P(DialogResourceTest, StyleMatchesKind) {
    for (const ControlDef& c : Resource().controls) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " at " << c.x << "," << c.y);
        switch (c.kind) {
            case ControlKind::PushButton:
                EXPECT_EQ(c.style, style::kButton);
                break;
            case ControlKind::Label:
                EXPECT_EQ(c.style, style::kLabel);
                break;
            case ControlKind::DatePicker:
                EXPECT_EQ(c.style, style::kDatePicker);
                break;
            case ControlKind::Edit:
                EXPECT_TRUE(c.style == style::kEdit || c.style == style::kDigitsEdit ||
                            c.style == style::kMaskedMultiLineEdit)
                    << std::hex << c.style;
                break;
        }
        EXPECT_EQ(std::string_view(c.text).empty(),
                  c.kind == ControlKind::Edit || c.kind == ControlKind::DatePicker);
    }
}

TEST_P(DialogResourceTest, ExitButtonLeadsTheTabOrder) {
    const DialogResource& res = Resource();
    ASSERT_FALSE(res.controls.empty());
    EXPECT_EQ(res.controls.front().id, 2);
    EXPECT_EQ(res.controls.front().kind, ControlKind::PushButton);
    EXPECT_EQ(std::string_view(res.controls.front().text), "退出"_gbk);
}

TEST_P(DialogResourceTest, ControlsMatchTheFieldTables) {
    std::set<int> buttons, edits, digitsOnly, maskedMultiLine, datePickers;
    for (const ControlDef& c : Resource().controls) {
        if (c.kind == ControlKind::PushButton) buttons.insert(c.id);
        if (c.kind == ControlKind::DatePicker) datePickers.insert(c.id);
        if (IsEdit(c)) edits.insert(c.id);
        if (IsDigitsOnly(c)) digitsOnly.insert(c.id);
        if (IsMultiLine(c) || IsMasked(c)) maskedMultiLine.insert(c.id);
        if (IsMultiLine(c) != IsMasked(c)) ADD_FAILURE() << c.id << " only half a token edit";
    }
    EXPECT_EQ(buttons, GetParam().buttons);
    EXPECT_EQ(edits, GetParam().edits);
    EXPECT_EQ(digitsOnly, GetParam().digitsOnly);
    EXPECT_EQ(maskedMultiLine, GetParam().maskedMultiLine);
    EXPECT_EQ(datePickers, GetParam().datePickers);
}

TEST(DialogResources, EveryDialogHasItsCase) {
    std::set<int> given;
    for (const DialogCase& c : kCases) given.insert(c.id);
    for (int id : EveryDialogId()) EXPECT_TRUE(given.count(id)) << "no case for " << id;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogResourceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DialogCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(DialogResourceLookup, UnknownNumbersAndUnnamedControlsAreNotFound) {
    EXPECT_EQ(FindDialogResource(IDR_MAINFRAME), nullptr);  // an icon, not a dialog
    EXPECT_EQ(FindDialogResource(0), nullptr);
    EXPECT_EQ(FindDialogResource(131), nullptr);

    const DialogResource* res = FindDialogResource(IDD_GDQY);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(FindControl(*res, kNoId), nullptr);
    EXPECT_EQ(FindControl(*res, 9999), nullptr);
    // The one label that carries an ID is still a label, found like any control.
    const ControlDef* typeLabel = FindControl(*res, 1039);
    ASSERT_NE(typeLabel, nullptr);
    EXPECT_EQ(typeLabel->kind, ControlKind::Label);
}

}  // namespace
}  // namespace quarnet
