// What the operator sees besides the fields' texts on the system's controls:
// format hints as cue banners and tooltips, required marks after a refused
// upload trigger, and a dialog larger than the screen that opens at its top
// left and shows a field's label with the field.
// Narrow literals here are GBK at run time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/QuarnetApp.h"
#include "fields/ActionWrites.h"
#include "platform/DialogMetrics.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/tests/TempDir.h"
#include "regions/CDlgGDQY.h"
#include "regions/CDlg_HB_ZJK.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

using Driver = std::function<void(Win32Window&)>;

// Runs `dialog` in a fresh folder on a work area of `area`; `drive` gets the
// open dialog once, then Esc closes it.
void RunDialog(CFieldDialog& dialog, const Driver& drive, const RECT& area = {0, 0, 8000, 8000}) {
    TempDir folder;
    std::ostringstream ignored;
    Transcript transcript(ignored);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    backend.LimitWorkArea(area);
    ActionWrites writes;
    writes.Attach(dialog);
    bool driven = false;
    backend.SetDriver([&] {
        if (!std::exchange(driven, true)) drive(backend.Top());
        if (!backend.Top().IsClosing()) backend.Top().Command(IDCANCEL);
    });
    BackendScope scope(backend);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(driven);
}

std::string CueBanner(HWND edit) {
    wchar_t text[256] = {};
    SendMessageW(edit, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(text), 256);
    return GbkDroppingOthers(text);
}

std::wstring RawText(HWND edit) {
    wchar_t text[256] = {};
    GetWindowTextW(edit, text, 256);
    return text;
}

TEST(Win32GuidanceTest, EveryEditShowsItsFormAsCueBannerAndTooltipButNotAsText) {
    for (const AppRegion& region : Regions()) {
        const std::unique_ptr<CDialogEx> made = region.make();
        auto& dialog = dynamic_cast<CFieldDialog&>(*made);
        RunDialog(dialog, [&](Win32Window& w) {
            for (const FieldRow& row : dialog.FieldTable()) {
                if (!IsBoundEdit(row)) continue;  // a date picker has no hint
                const HWND edit = GetDlgItem(w.Handle(), row.id);
                const std::string hint = dialog.FieldHint(row);
                ASSERT_NE(w.GuidanceOf(row.id), nullptr) << row.id;
                EXPECT_FALSE(hint.empty()) << row.id;
                EXPECT_EQ(w.GuidanceOf(row.id)->hint, hint) << row.id;
                // The checks' limits on a line of their own where the hint says
                // what the platform expects.
                const std::string limits = dialog.FieldLimits(row);
                EXPECT_EQ(GbkDroppingOthers(w.ToolTipText(edit)),
                          limits == hint ? hint : hint + "\r\n" + limits)
                    << row.id;
                EXPECT_EQ(w.GetWindowText(row.id), "") << row.id;  // a fresh folder: no file
                if (!IsMultiLine(*FindControl(dialog.Layout(), row.id))) {
                    EXPECT_EQ(CueBanner(edit), hint) << region.name << " " << row.id;
                    EXPECT_EQ(RawText(edit), L"") << row.id;
                }
            }
        });
    }
}

TEST(Win32GuidanceTest, ARefusedTriggerMarksEmptyFieldsTillTheyHoldTextAndKeepsTheFocus) {
    CDlgGDQY dialog;
    RunDialog(dialog, [&](Win32Window& w) {
        w.Focus(1002);
        w.TypeChar(1002, "a");
        w.Focus(1018);
        w.Click(1018);
        for (const FieldRow& row : dialog.FieldTable()) {
            EXPECT_EQ(w.GuidanceOf(row.id)->required, row.id != 1002) << row.id;
        }
        // The click put the focus on the trigger, and there it stays: no field
        // gets it, so no focus-loss check runs.
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1018);
        HDC dc = GetDC(w.Handle());
        const HWND marked = GetDlgItem(w.Handle(), 1006);
        EXPECT_NE(SendMessageW(w.Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(marked)),
                  0);
        EXPECT_EQ(GetBkColor(dc), kRequiredTint);
        ReleaseDC(w.Handle(), dc);
        EXPECT_EQ(GbkDroppingOthers(w.ToolTipText(marked)),
                  "最多499个汉字或999个字母数字\r\n"_gbk + kRequiredNote.str());
        w.Focus(1006);
        w.TypeChar(1006, "x");
        EXPECT_FALSE(w.GuidanceOf(1006)->required);
        EXPECT_EQ(GbkDroppingOthers(w.ToolTipText(marked)), "最多499个汉字或999个字母数字"_gbk);
        EXPECT_TRUE(w.GuidanceOf(1007)->required);
    });
}

RECT PlaceInDialog(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Where the label of `field` stands now, from the field's place and the layout.
RECT LabelPlace(HWND dialog, const DialogResource& resource, int field) {
    const ControlDef& def = *FindControl(resource, field);
    const ControlDef& label = *LabelOf(resource, def);
    RECT at{def.x, def.y, def.x + def.cx, def.y + def.cy};
    RECT labelAt{label.x, label.y, label.x + label.cx, label.y + label.cy};
    MapDialogRect(dialog, &at);
    MapDialogRect(dialog, &labelAt);
    const RECT place = PlaceInDialog(dialog, GetDlgItem(dialog, field));
    OffsetRect(&labelAt, place.left - at.left, place.top - at.top);
    return labelAt;
}

bool InView(HWND dialog, const RECT& place) {
    RECT client;
    GetClientRect(dialog, &client);
    RECT both;
    return IntersectRect(&both, &client, &place) && EqualRect(&both, &place);
}

// 1024 x 600, and 1366 x 768 above a task bar (at 144 DPI: 1.5 x scaling).
class Win32SmallScreenGuidanceTest : public ::testing::TestWithParam<RECT> {};

TEST_P(Win32SmallScreenGuidanceTest, ALargeDialogOpensAtItsTopLeftAndShowsFieldsWithTheirLabels) {
    CDlg_HB_ZJK dialog;
    RunDialog(
        dialog,
        [&](Win32Window& w) {
            const HWND hwnd = w.Handle();
            // The exit button has the focus, at the far bottom right.
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
            EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), 0);
            EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 0);
            for (int field : {1041, 1071, 1075, 1074}) {
                w.Focus(field);
                EXPECT_TRUE(InView(hwnd, PlaceInDialog(hwnd, GetDlgItem(hwnd, field)))) << field;
                EXPECT_TRUE(InView(hwnd, LabelPlace(hwnd, dialog.Layout(), field))) << field;
            }
            // The refused trigger brings the first empty field with its label.
            w.Focus(1071);
            w.Click(1028);
            EXPECT_TRUE(InView(hwnd, LabelPlace(hwnd, dialog.Layout(), 1029)));
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1028);
        },
        GetParam());
}

INSTANTIATE_TEST_SUITE_P(Screens, Win32SmallScreenGuidanceTest,
                         ::testing::Values(RECT{0, 0, 1024, 600}, RECT{0, 0, 1366, 728}));

}  // namespace
}  // namespace quarnet
