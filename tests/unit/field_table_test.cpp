// A field's row states its rule once: the dialog's checks, their events and
// the opening's checks all come from it.
#include <gtest/gtest.h>

#include <string>

#include "fields/FieldTable.h"
#include "settings/Config.h"
#include "tests/unit/HeadlessRun.h"
#include "tests/unit/TempFolder.h"

namespace quarnet {
namespace {

constexpr ControlDef kControls[] = {
    {ControlKind::PushButton, IDCANCEL, "Exit", 0, 0, 10, 10, style::kButton},
    {ControlKind::Edit, 1001, "", 0, 20, 10, 10, style::kDigitsEdit},
    {ControlKind::Edit, 1002, "", 0, 40, 10, 10, style::kEdit},
    {ControlKind::Edit, 1003, "", 0, 60, 10, 10, style::kEdit},
    {ControlKind::Edit, 1004, "", 0, 80, 10, 10, style::kEdit},
    {ControlKind::Edit, 1005, "", 0, 100, 10, 10, style::kEdit},
};
constexpr DialogResource kResource{
    900, "Test", 200, 200, "MS Shell Dlg", 8, style::kRegionDialog, kControls};

constexpr FieldRow kRows[] = {
    {.id = 1001, .key = "Code", .form = DigitCount(6, 6), .refused = "code", .opening = 2},
    {.id = 1002, .key = "Name", .form = UpToBytes(3), .refused = "name", .opening = 1},
    {.id = 1003, .key = "Plain"},
    // No message: the form only describes; the text is written as it stands.
    {.id = 1004, .key = "Lon", .form = kCoordinateForm},
    {.id = 1005, .key = "Lat", .form = {FormRule::Coordinate, 0, 4}, .refused = "lat"},
};
constexpr EventEntry kNoOthers[] = {{Notify::BnClicked, 9999, nullptr}};
constexpr auto kEvents = FieldEvents<kRows, kNoOthers>();
constexpr auto kOpening = OpeningChecks<kRows>();

// Each edit's change, then the one focus-loss check its form has, then the rest.
static_assert(kEvents.size() == 7);
static_assert(kEvents[5].code == Notify::EnKillFocus && kEvents[5].id == 1001);
static_assert(kEvents[5].handler == &OnEnKillFocusByForm<kRows, 0>);
static_assert(kEvents[1].handler == &OnEnChangeByForm<kRows, 1>);
static_assert(kEvents[3].handler == &OnEnChangePlain<kRows, 3>);
// In the order of the rows' places, each by the check its form has.
static_assert(kOpening.size() == 2);
static_assert(kOpening[0] == &OnEnChangeByForm<kRows, 1>);
static_assert(kOpening[1] == &OnEnKillFocusByForm<kRows, 0>);

class RowsDialog : public CFieldDialog {
  public:
    RowsDialog() : CFieldDialog(kResource, {kRows, kEvents, kOpening, {}}) {}
};

TEST(FieldTable, TheOpeningChecksTheStoredValuesInTheRowsOrderWithTheirMessages) {
    TempFolder folder;
    ASSERT_TRUE(WriteConfig("Code", "12"));
    ASSERT_TRUE(WriteConfig("Name", "long"));
    ASSERT_TRUE(WriteConfig("Lon", "1,5"));
    RowsDialog dialog;
    const std::string shown = RunHeadless(dialog, [](HeadlessWindow& w) {
        EXPECT_EQ(w.GetWindowText(1001), "");
        EXPECT_EQ(w.GetWindowText(1004), "1,5");
    });
    // The name is refused while it loads, the code when the opening checks it
    // again; the coordinate without a message is kept as it stands.
    EXPECT_EQ(shown, "message: name\nmessage: code\n");
    EXPECT_EQ(ReadConfig("Code"), "");
    EXPECT_EQ(ReadConfig("Name"), "");
    EXPECT_EQ(ReadConfig("Lon"), "1,5");
    EXPECT_EQ(ReadConfig("Plain"), "");
}

TEST(FieldTable, TypingAndLeavingCheckByTheRowsForm) {
    TempFolder folder;
    RowsDialog dialog;
    const std::string shown = RunHeadless(dialog, [](HeadlessWindow& w) {
        w.Focus(1002);
        w.Paste(1002, "abcd", true);
        EXPECT_EQ(w.GetWindowText(1002), "");
        w.Focus(1001);
        w.Paste(1001, "1234567", true);
        w.Focus(1003);
        EXPECT_EQ(w.GetWindowText(1001), "");
        w.Focus(1005);
        w.Paste(1005, "1.25", true);  // as long as the form allows
        w.TypeChar(1005, "5");
        EXPECT_EQ(w.GetWindowText(1005), "");
    });
    // The empty code at the opening, then each refused text.
    EXPECT_EQ(shown, "message: code\nmessage: name\nmessage: code\nmessage: lat\n");
    EXPECT_EQ(ReadConfig("Lat"), "");
}

}  // namespace
}  // namespace quarnet
