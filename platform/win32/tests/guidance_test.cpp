// What the operator sees besides the fields' texts on the system's controls:
// format hints as cue banners and tooltips, required marks after a refused
// upload trigger, and a dialog larger than the screen that opens at its top
// left and shows a field's label with the field.
// Narrow literals here are GBK at run time.
#include <gtest/gtest.h>
// clang-format off
#include "platform/win32/Win32.h"
#include <oleacc.h>
// clang-format on

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/QuarnetApp.h"
#include "fields/ActionWrites.h"
#include "platform/DialogMetrics.h"
#include "platform/FieldMarks.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/tests/TempDir.h"
#include "regions/CDlgGDQY.h"
#include "regions/CDlg_HB_ZJK.h"
#include "regions/CDlg_ZJ_JH.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

using Driver = std::function<void(Win32Window&)>;

bool Empty(RECT r) {
    return IsRectEmpty(&r);
}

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
                    // Whole, or shortened with an ellipsis where the edit is narrow.
                    const std::wstring cue(AsWide(GbkToUtf16(CueBanner(edit))));
                    const std::wstring whole(AsWide(GbkToUtf16(hint)));
                    EXPECT_TRUE(cue == whole || (cue.size() > 1 && cue.back() == L'\u2026' &&
                                                 whole.starts_with(cue.substr(0, cue.size() - 1))))
                        << region.name << " " << row.id;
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
        // The cue banner's grey against a plain and a marked field, in the
        // colours the tests run with (Windows 10's defaults).
        const auto rgb = [](COLORREF c) {
            return static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 |
                                              GetBValue(c));
        };
        const std::uint32_t grey = rgb(GetSysColor(COLOR_GRAYTEXT));
        EXPECT_GE(ContrastRatio(grey, rgb(GetSysColor(COLOR_WINDOW))), 4.5);
        EXPECT_GE(ContrastRatio(grey, kRequiredTintRgb), 4.5);
        std::cout << "[ hint   ] grey " << std::hex << grey << std::dec << ": "
                  << ContrastRatio(grey, rgb(GetSysColor(COLOR_WINDOW))) << ":1 on the field, "
                  << ContrastRatio(grey, kRequiredTintRgb) << ":1 on a marked one; typed text "
                  << ContrastRatio(rgb(GetSysColor(COLOR_WINDOWTEXT)), kRequiredTintRgb) << ":1\n";
        // Marked and painted in the same moment as the box closed: nothing
        // left for the message loop to paint, the frame red, the field tinted.
        for (const FieldRow& row : dialog.FieldTable()) {
            if (row.id == 1002) continue;
            EXPECT_FALSE(GetUpdateRect(GetDlgItem(w.Handle(), row.id), nullptr, FALSE)) << row.id;
        }
        const RECT frame = w.RequiredFrame(1006);
        ASSERT_FALSE(IsRectEmpty(&frame));
        EXPECT_FALSE(GetUpdateRect(w.Handle(), nullptr, FALSE));
        HDC screen = GetDC(w.Handle());
        EXPECT_EQ(GetPixel(screen, frame.left, (frame.top + frame.bottom) / 2), RGB(0xC0, 0, 0));
        ReleaseDC(w.Handle(), screen);
        EXPECT_EQ(w.AnnotationsOf(1006)->description,
                  std::wstring(AsWide(
                      GbkToUtf16("最多499个汉字或999个字母数字\n"_gbk + kRequiredNote.str()))));
        w.Focus(1006);
        w.TypeChar(1006, "x");
        EXPECT_TRUE(Empty(w.RequiredFrame(1006)));
        EXPECT_FALSE(w.GuidanceOf(1006)->required);
        EXPECT_EQ(GbkDroppingOthers(w.ToolTipText(marked)), "最多499个汉字或999个字母数字"_gbk);
        EXPECT_TRUE(w.GuidanceOf(1007)->required);
    });
}

// What MSAA tells a screen reader of a control's client object: its name
// and description; nullopt where it has no object for it.
struct Heard {
    std::wstring name, description;
};
std::optional<Heard> HeardThroughMsaa(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return std::nullopt;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    Heard heard;
    const auto take = [](BSTR text, std::wstring& into) {
        if (text != nullptr) into = text;
        SysFreeString(text);
    };
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK) take(text, heard.name);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK) take(text, heard.description);
    object->Release();
    return heard;
}

std::wstring Wide(const std::string& gbk) {
    return std::wstring(AsWide(GbkToUtf16(gbk)));
}

// A screen reader hears a field's hint, advice and required note as its
// description, and the registration picker by its label, not its date.
// Where the system's MSAA takes no annotation (Wine), what the program set
// is checked instead, and the test says so.
TEST(Win32AccessibilityTest, FieldsAreDescribedAndThePickerNamedByItsLabel) {
    CDlg_ZJ_JH dialog;
    RunDialog(dialog, [&](Win32Window& w) {
        w.Click(1018);  // refused: every empty field marked
        const ControlDef& picker = *FindControl(dialog.Layout(), 1021);
        const std::wstring label = Wide(FieldName(dialog.Layout(), picker));
        EXPECT_EQ(w.AccessibleName(1021), FieldName(dialog.Layout(), picker));
        ASSERT_NE(w.AnnotationsOf(1021), nullptr);
        EXPECT_EQ(w.AnnotationsOf(1021)->name, label);
        int described = 0;
        for (const FieldRow& row : dialog.FieldTable()) {
            if (!IsMandatory(row)) continue;
            const FieldGuidance* guidance = w.GuidanceOf(row.id);
            ASSERT_NE(guidance, nullptr);
            const std::wstring expected = Wide(TooltipText(*guidance));
            const Annotations::Set* set = w.AnnotationsOf(row.id);
            ASSERT_NE(set, nullptr) << row.id;
            EXPECT_EQ(set->description, expected) << row.id;
            EXPECT_TRUE(guidance->required) << row.id;
            const std::optional<Heard> heard = HeardThroughMsaa(GetDlgItem(w.Handle(), row.id));
            ASSERT_TRUE(heard.has_value()) << row.id;
            if (set->accepted) {
                EXPECT_EQ(heard->description, expected) << row.id;
                ++described;
            }
        }
        const std::optional<Heard> pickerHeard = HeardThroughMsaa(GetDlgItem(w.Handle(), 1021));
        ASSERT_TRUE(pickerHeard.has_value());
        if (w.AnnotationsOf(1021)->accepted) {
            EXPECT_EQ(pickerHeard->name, label);
        }
        std::cout << "[ msaa   ] annotations "
                  << (w.AnnotationsAvailable() ? "offered" : "not offered") << " by the system; "
                  << described << " descriptions answered through MSAA; the picker is heard as \""
                  << GbkDroppingOthers(pickerHeard->name) << "\"\n";
    });
}

// A sighted keyboard user reads what a mouse user reads on hovering: the
// tooltip of a field with a required mark shows below it while it has the
// focus, and goes when the focus moves to a field without one.
TEST(Win32GuidanceTest, MarkedFieldShowsItsTooltipWhileItHasTheFocus) {
    CDlgGDQY dialog;
    RunDialog(dialog, [&](Win32Window& w) {
        w.Focus(1002);
        w.TypeChar(1002, "a");
        w.Click(1018);
        w.Focus(1006);
        const HWND tip = w.FocusTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(IsWindowVisible(tip));
        RECT field, shown;
        GetWindowRect(GetDlgItem(w.Handle(), 1006), &field);
        GetWindowRect(tip, &shown);
        EXPECT_GE(shown.top, field.bottom);
        EXPECT_LT(shown.top, field.bottom + 40);
        EXPECT_NEAR(shown.left, field.left, 2);
        w.Focus(1002);  // holds text: no mark
        EXPECT_EQ(w.FocusTip(), nullptr);
        EXPECT_FALSE(IsWindowVisible(tip));
        w.Focus(1007);
        EXPECT_NE(w.FocusTip(), nullptr);
        w.TypeChar(1007, "x");  // the mark goes with the text, and the tip with it
        EXPECT_EQ(w.FocusTip(), nullptr);
    });
}

RECT PlaceInDialog(HWND dialog, HWND control);

// The width of a control's text in its own font.
LONG TextWidth(HWND control) {
    const std::wstring text = WindowText(control);
    HDC dc = GetDC(control);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ReleaseDC(control, dc);
    return extent.cx;
}

// Every label's text against its control at the DPI the tests run at: drawn
// whole on one line, never over its field or its neighbour on the row.
TEST(Win32LabelFitTest, EveryLabelIsDrawnWhole) {
    for (const AppRegion& region : Regions()) {
        const std::unique_ptr<CDialogEx> made = region.make();
        auto& dialog = dynamic_cast<CFieldDialog&>(*made);
        RunDialog(dialog, [&](Win32Window& w) {
            HDC dc = GetDC(w.Handle());
            std::cout << "[ labels ] " << region.name << " at " << GetDeviceCaps(dc, LOGPIXELSX)
                      << " DPI\n";
            ReleaseDC(w.Handle(), dc);
            for (const ControlDef& def : dialog.Layout().controls) {
                if (def.kind != ControlKind::Label) continue;
                const HWND label = w.WindowOf(def);
                ASSERT_NE(label, nullptr);
                RECT client, at{def.x, def.y, def.x + def.cx, def.y + def.cy},
                    limit{LabelLeftLimit(dialog.Layout(), def), 0, 0, 0};
                GetClientRect(label, &client);
                MapDialogRect(w.Handle(), &at);
                MapDialogRect(w.Handle(), &limit);
                const RECT place = PlaceInDialog(w.Handle(), label);
                EXPECT_LE(TextWidth(label), client.right)
                    << region.name << " " << GbkDroppingOthers(WindowText(label));
                EXPECT_LE(place.right, at.right + 1) << "never over its field";
                EXPECT_GE(place.left, limit.left);
            }
        });
    }
}

BOOL CALLBACK NoteChild(HWND child, LPARAM into) {
    reinterpret_cast<std::vector<HWND>*>(into)->push_back(child);
    return TRUE;
}

// With advice and a required mark on every field at once, each field's
// warning sign has its full size beside it (left, or where its label leaves
// no room, right of it): clear of its label's text, of every other control
// (the dialog's notes right of some fields among them) and of every required
// frame, and painted on the face.
TEST(Win32LabelFitTest, EveryAdviceSignHasItsFullSizeBesideItsField) {
    for (const AppRegion& region : Regions()) {
        const std::unique_ptr<CDialogEx> made = region.make();
        auto& dialog = dynamic_cast<CFieldDialog&>(*made);
        RunDialog(dialog, [&](Win32Window& w) {
            std::vector<int> fields;
            for (const ControlDef& def : dialog.Layout().controls) {
                if (!IsField(def) || LabelOf(dialog.Layout(), def) == nullptr) continue;
                fields.push_back(def.id);
                w.Dialog().SetFieldAdvice(def.id, "x");
                w.Dialog().SetRequiredMark(def.id, true);
            }
            std::vector<HWND> children;
            EnumChildWindows(w.Handle(), NoteChild, reinterpret_cast<LPARAM>(&children));
            HDC dc = GetDC(w.Handle());
            TEXTMETRICW metrics{};
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w.Handle(), WM_GETFONT, 0, 0)));
            GetTextMetricsW(dc, &metrics);
            const int em = metrics.tmHeight - metrics.tmInternalLeading;
            const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
            int onTheRight = 0, seen = 0;
            for (const int id : fields) {
                SCOPED_TRACE(id);
                const HWND field = GetDlgItem(w.Handle(), id);
                const RECT sign = w.AdviceSign(id), place = PlaceInDialog(w.Handle(), field);
                EXPECT_EQ(sign.right - sign.left, AdviceSignSide(place.bottom - place.top, em))
                    << region.name;
                EXPECT_EQ(sign.bottom - sign.top, sign.right - sign.left);
                const bool left = sign.right <= place.left;
                EXPECT_TRUE(left || sign.left >= place.right) << "beside the field";
                const HWND label =
                    w.WindowOf(*LabelOf(dialog.Layout(), *FindControl(dialog.Layout(), id)));
                EXPECT_TRUE(!left ||
                            PlaceInDialog(w.Handle(), label).left + TextWidth(label) < sign.left)
                    << "clear of the label's text";
                onTheRight += !left;
                for (const HWND other : children) {
                    RECT at = PlaceInDialog(w.Handle(), other), overlap;
                    EXPECT_FALSE(IsWindowVisible(other) && IntersectRect(&overlap, &at, &sign))
                        << GbkDroppingOthers(WindowText(other));
                }
                for (const int framed : fields) {
                    RECT frame = w.RequiredFrame(framed), overlap;
                    EXPECT_FALSE(IntersectRect(&overlap, &frame, &sign)) << framed;
                }
                // A dialog larger than the test display (192 DPI) is read
                // where it shows; the system answers CLR_INVALID beyond.
                const POINT fill{sign.left + (sign.right - sign.left) / 4, sign.bottom - 2};
                const COLORREF painted = GetPixel(dc, fill.x, fill.y);
                if (painted == CLR_INVALID) continue;
                EXPECT_EQ(painted, RGB((kAdviceRgb >> 16) & 0xFF, (kAdviceRgb >> 8) & 0xFF,
                                       kAdviceRgb & 0xFF));
                ++seen;
            }
            EXPECT_GT(seen, 0) << region.name;
            ReleaseDC(w.Handle(), dc);
            const RECT sign = fields.empty() ? RECT{} : w.AdviceSign(fields.front());
            std::cout << "[ signs  ] " << region.name << ": " << fields.size() << " signs ("
                      << onTheRight << " right of their fields) " << sign.right - sign.left << "x"
                      << sign.bottom - sign.top << " px, strokes " << MarkStroke(dpi) << " px at "
                      << dpi << " DPI; " << seen << " read back on the display\n";
        });
    }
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
