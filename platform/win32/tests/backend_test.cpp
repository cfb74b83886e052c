// The dialog layer on the system's real controls: the notifications that the
// dialogs rely on, and the input rules the back end adds. Needs a display.
// Narrow literals here are GBK at run time; u8"" literals are UTF-8.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Calendar.h"
#include "platform/DialogMetrics.h"
#include "platform/FieldMarks.h"
#include "platform/Replay.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/tests/DialogSteps.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

// Copies the bytes of a u8"" literal into a std::string unchanged, so UTF-8 text can be passed
// where the back end takes narrow strings; unlike the "..."_gbk literals, the result stays UTF-8.
std::string U8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

// Control ids of the test dialog; recorded events carry these numbers, so "change 101 ..." comes
// from kPlain and "click 105" from kButton.
constexpr int kPlain = 101;
constexpr int kDigits = 102;
constexpr int kToken = 103;
constexpr int kPicker = 104;
constexpr int kButton = 105;

// Id 2 is IDCANCEL's value, so this push button is the one Esc and Command(IDCANCEL) act on.
// kToken is the only multi-line edit, which is why Enter breaks a line there and ends the dialog
// from the other edits.
constexpr ControlDef kControls[] = {
    {ControlKind::PushButton, 2, "退出"_gbk, 10, 80, 40, 14, style::kButton},
    {ControlKind::Edit, kPlain, "", 10, 10, 80, 14, style::kEdit},
    {ControlKind::Edit, kDigits, "", 10, 30, 80, 14, style::kDigitsEdit},
    {ControlKind::Edit, kToken, "", 100, 10, 80, 40, style::kMaskedMultiLineEdit},
    {ControlKind::DatePicker, kPicker, "", 100, 60, 80, 14, style::kDatePicker},
    {ControlKind::PushButton, kButton, "按钮"_gbk, 60, 80, 40, 14, style::kButton},
};

// A 200 by 100 dialog-unit dialog, resource id 900, in 8-point MS Shell Dlg, with the controls
// above.
constexpr DialogResource kTestDialog{900, "测试"_gbk,           200,      100, "MS Shell Dlg",
                                     8,   style::kRegionDialog, kControls};

// Records every notification as "change 101 TEXT", "killfocus 101",
// "date 104 TEXT" or "click 105", and lets a test react to it.
class Recorder : public CDialogEx {
  public:
    // Every Recorder, including one opened from inside another, is built from the same
    // kTestDialog, so the ids below hold for nested dialogs too.
    Recorder() : CDialogEx(kTestDialog) {}

    std::span<const EventEntry> GetMessageMap() const override;

    // The text part is the control's window text read when the notification arrives, so typing "中"
    // after "ab" records "change 101 ab中". The entry is stored before react runs, so react sees it
    // as events.back() and may open dialogs or throw after it is kept.
    void Note(const char* what, int id, bool withText) {
        std::ostringstream event;
        event << what << ' ' << id;
        if (withText) event << ' ' << GetWindowText(id);
        events.push_back(event.str());
        if (react) react(*this, events.back());
    }

    // Kept in arrival order with duplicates; tests compare whole vectors, so an extra or reordered
    // notification fails them.
    std::vector<std::string> events;
    // Optional; when empty, Note only records.
    std::function<void(Recorder&, const std::string&)> react;
};

// One instantiation per id lets a single body serve all three edits, since each message-map entry
// needs a function of its own.
template <int Id>
void Changed(Recorder& d) {
    d.Note("change", Id, true);
}
template <int Id>
void LostFocus(Recorder& d) {
    d.Note("killfocus", Id, false);
}
void DateChanged(Recorder& d) {
    d.Note("date", kPicker, true);
}
void Clicked(Recorder& d) {
    d.Note("click", kButton, false);
}

// Only these pairs reach Note: change and focus loss of the three edits, the picker's date change
// and kButton's click. Anything else, such as kButton losing focus, leaves no trace in events.
constexpr EventEntry kEvents[] = {
    {Notify::EnChange, kPlain, Route<&Changed<kPlain>>},
    {Notify::EnChange, kDigits, Route<&Changed<kDigits>>},
    {Notify::EnChange, kToken, Route<&Changed<kToken>>},
    {Notify::EnKillFocus, kPlain, Route<&LostFocus<kPlain>>},
    {Notify::EnKillFocus, kDigits, Route<&LostFocus<kDigits>>},
    {Notify::EnKillFocus, kToken, Route<&LostFocus<kToken>>},
    {Notify::DtnDateTimeChange, kPicker, Route<&DateChanged>},
    {Notify::BnClicked, kButton, Route<&Clicked>},
};

// Returns a span over the static table, so the entries outlive every Recorder.
std::span<const EventEntry> Recorder::GetMessageMap() const {
    return kEvents;
}

using Events = std::vector<std::string>;

// Each test gets a fresh back end and dialog. Message boxes are answered through transcript, which
// writes into messages, so a box shown during a test shows up as a line such as "message: box\n".
class Win32DialogTest : public ::testing::Test {
  protected:
    // Set before any Run, so a box raised by a handler is answered instead of waiting for a user.
    void SetUp() override { backend.AnswerMessageBoxes(transcript); }

    // After the last step, RunSteps' driver sends IDCANCEL, so a test needs no closing step of its
    // own.
    int Run(std::vector<Step> steps) {
        return RunSteps(backend, dialog, kTestDialog, std::move(steps));
    }

    // Sends one UTF-16 unit straight to the control as WM_CHAR with a repeat count of 1, bypassing
    // TypeChar; used for lone surrogates and non-ASCII digits.
    static void SendChar(Win32Window& w, int id, wchar_t c) {
        SendMessageW(GetDlgItem(w.Handle(), id), WM_CHAR, c, 1);
    }

    // The transcript line for one refusal, with the GBK message converted to UTF-8 as the
    // comparisons here expect.
    std::string Refused() const { return "message: " + GbkToUtf8(kCharacterRefusedMessage) + "\n"; }

    // Declared before transcript, which takes a reference to it; members are built in declaration
    // order, so moving this below transcript would hand it an unbuilt stream.
    std::ostringstream messages;
    Transcript transcript{messages};
    Win32Backend backend;
    Recorder dialog;
};

// The change arrives inside the step, before SetWindowText returns; setting the same text again
// still raises one, and the multi-line kToken takes its text without raising any.
TEST_F(Win32DialogTest, SettingTextRaisesEditChangeAtOnceForSingleLineEditsOnly) {
    Run({[&](Win32Window& w) {
        w.SetWindowText(kPlain, "中文"_gbk);
        EXPECT_EQ(dialog.events, Events{"change 101 中文"_gbk});
        w.SetWindowText(kPlain, "中文"_gbk);
        w.SetWindowText(kToken, "tok");
        EXPECT_EQ(w.GetWindowText(kToken), "tok");
    }});
    // Exactly two entries: both sets on kPlain, and nothing from kToken.
    EXPECT_EQ(dialog.events, (Events{"change 101 中文"_gbk, "change 101 中文"_gbk}));
}

// Six entries for eight actions: "ab", each typed character, the backspace, the paste of "cd", and
// the first empty paste emptying the field; the second empty paste changes nothing and raises
// nothing.
TEST_F(Win32DialogTest, EachTypedCharacterIsOneEditChangeAtTheEnd) {
    Run({[&](Win32Window& w) {
        w.SetWindowText(kPlain, "ab");
        w.Focus(kPlain);
        w.TypeChar(kPlain, U8(u8"中"));
        w.TypeChar(kPlain, " ");
        w.Backspace(kPlain);
        w.Paste(kPlain, "cd", false);
        w.Paste(kPlain, "", true);
        w.Paste(kPlain, "", true);
    }});
    EXPECT_EQ(dialog.events,
              (Events{"change 101 ab", "change 101 ab中"_gbk, "change 101 ab中 "_gbk,
                      "change 101 ab中"_gbk, "change 101 ab中cd"_gbk, "change 101 "}));
    // Every character here fits GBK, so no refusal message.
    EXPECT_EQ(messages.str(), "");
}

// The colour painted at a client point of window.
COLORREF PixelAt(HWND window, POINT at) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, at.x, at.y);
    ReleaseDC(window, dc);
    return colour;
}

// COLORREF keeps red in its low byte; this reorders to 0xRRGGBB so values compare with kAdviceRgb
// and 0xFFFFFF; a pure red COLORREF 0x0000FF becomes 0xFF0000.
std::uint32_t Rgb(COLORREF c) {
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// EnumChildWindows callback counting children whose text is "!", through the int passed as LPARAM;
// returning TRUE keeps the walk going over every child.
BOOL CALLBACK NoteExclamation(HWND child, LPARAM found) {
    if (WindowText(child) == L"!") ++*reinterpret_cast<int*>(found);
    return TRUE;
}

// Advice beside a field: a filled warning sign drawn on the dialog's face,
// at 3:1 at least against it, with a tooltip, which goes again; no window of
// its own (a screen reader hears the advice in the field's description); the
// field's text, its notifications and the transcript stay as they are.
TEST_F(Win32DialogTest, AdviceSignAppearsWithItsTooltipAndGoes) {
    // Text is set and events cleared first, so any notification that setting the advice raised
    // would show in the final check.
    Run({[&](Win32Window& w) {
        w.SetWindowText(kPlain, "1380013800");
        dialog.events.clear();
        const std::string advice = "手机号码应为以1开头的11位数字"_gbk;
        w.Dialog().SetFieldAdvice(kPlain, advice);
        // In the dialog's client coordinates; the field's screen rectangle is mapped to the same
        // ones below.
        const RECT sign = w.AdviceSign(kPlain);
        ASSERT_FALSE(IsRectEmpty(&sign));
        RECT field;
        GetWindowRect(GetDlgItem(w.Handle(), kPlain), &field);
        // The RECT is passed as its two corner POINTs, so both are mapped.
        MapWindowPoints(nullptr, w.Handle(), reinterpret_cast<POINT*>(&field), 2);
        EXPECT_LE(sign.right, field.left) << "left of the field";
        // At least 10 pixels tall.
        EXPECT_GE(sign.bottom - sign.top, 10) << "as large as the text";
        const std::wstring expected(AsWide(GbkToUtf16(advice)));
        EXPECT_EQ(w.ToolTipText(GetDlgItem(w.Handle(), kPlain)), expected);
        EXPECT_EQ(w.SignToolTip(kPlain), expected);
        EXPECT_EQ(w.AnnotationsOf(kPlain)->description, expected);
        int exclamations = 0;
        EnumChildWindows(w.Handle(), NoteExclamation, reinterpret_cast<LPARAM>(&exclamations));
        EXPECT_EQ(exclamations, 0) << "no window, so no object of the accessibility tree";

        // Painted already: amber fill and a white "!", against the face.
        const int height = sign.bottom - sign.top;
        // A point a quarter across and 2 pixels above the sign's bottom, expected to be amber
        // fill.
        const POINT fill{sign.left + (sign.right - sign.left) / 4, sign.bottom - 2};
        HDC screen = GetDC(w.Handle());
        // The dialog's DPI, so WarningSignIn gives the same bar geometry the back end painted; the
        // bar's centre must be white.
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(w.Handle(), screen);
        const MarkRect drawn =
            WarningSignIn({sign.left, sign.top, sign.right, sign.bottom}, dpi).bar;
        const POINT bar{(drawn.left + drawn.right) / 2, (drawn.top + drawn.bottom) / 2};
        const std::uint32_t face = Rgb(GetSysColor(COLOR_3DFACE));
        EXPECT_EQ(Rgb(PixelAt(w.Handle(), fill)), kAdviceRgb);
        EXPECT_EQ(Rgb(PixelAt(w.Handle(), bar)), 0xFFFFFFu);
        // The fill must stand at least 3:1 against the dialog's face colour, whatever the system's
        // theme sets it to.
        EXPECT_GE(ContrastRatio(kAdviceRgb, face), 3.0);
        // Printed for a person to read; nothing checks it.
        std::cout << "[ advice ] sign " << sign.right - sign.left << "x" << height << ", contrast "
                  << ContrastRatio(kAdviceRgb, face) << ":1 on the face " << std::hex << face
                  << std::dec << "\n";

        // Empty advice removes the sign: its rectangle empties, the fill point shows the face
        // again, both tooltips empty, and the field's text and events stay as they were.
        w.Dialog().SetFieldAdvice(kPlain, "");
        const RECT gone = w.AdviceSign(kPlain);
        EXPECT_TRUE(IsRectEmpty(&gone));
        EXPECT_EQ(Rgb(PixelAt(w.Handle(), fill)), face) << "the sign goes whole";
        EXPECT_EQ(w.SignToolTip(kPlain), L"");
        EXPECT_EQ(w.ToolTipText(GetDlgItem(w.Handle(), kPlain)), L"");
        EXPECT_EQ(w.GetWindowText(kPlain), "1380013800");
        EXPECT_EQ(dialog.events, Events{}) << "no notification";
    }});
    EXPECT_EQ(messages.str(), "");
}

// Five refusals: the typed emoji, the typed Hangul, the surrogate pair sent as two WM_CHARs (one
// message for the pair), the paste of "ab한", refused whole so even "ab" is not kept, and "©"
// pasted into the digits edit. The field stays empty and no change is raised.
TEST_F(Win32DialogTest, RefusesTextThatGbkCannotHoldWithOneMessage) {
    Run({[&](Win32Window& w) {
        w.Focus(kPlain);
        w.TypeChar(kPlain, U8(u8"😀"));
        w.TypeChar(kPlain, U8(u8"한"));
        SendChar(w, kPlain, 0xD83D);  // a surrogate pair from the keyboard
        SendChar(w, kPlain, 0xDE00);
        w.Paste(kPlain, U8(u8"ab한"), false);
        w.Paste(kDigits, U8(u8"©"), true);
        EXPECT_EQ(w.GetWindowText(kPlain), "");
    }});
    EXPECT_EQ(dialog.events, Events{});
    EXPECT_EQ(messages.str(), Refused() + Refused() + Refused() + Refused() + Refused());
}

// Letters, a full-width digit and an Arabic-Indic digit are dropped without a message; only "7"
// gets in. The paste of "x." is accepted, so the digits rule holds for keys alone.
TEST_F(Win32DialogTest, DigitsOnlyEditTakesOnlyAsciiDigitsFromTheKeyboard) {
    Run({[&](Win32Window& w) {
        w.Focus(kDigits);
        w.TypeChar(kDigits, "a");
        w.TypeChar(kDigits, U8(u8"３"));
        SendChar(w, kDigits, L'b');
        SendChar(w, kDigits, L'３');
        SendChar(w, kDigits, L'٣');
        w.TypeChar(kDigits, "7");
        w.Paste(kDigits, "x.", false);
    }});
    EXPECT_EQ(dialog.events, (Events{"change 102 7", "change 102 7x."}));
    EXPECT_EQ(messages.str(), "");
}

// kPlain to kDigits reports 101; focusing kDigits again reports nothing; the message box takes
// focus without a report and gives it back to kDigits; kDigits to kButton reports 102; leaving
// kButton reports nothing, as it has no entry in kEvents.
TEST_F(Win32DialogTest, FocusLossIsReportedOnlyForMovesWithinTheDialog) {
    Run({[&](Win32Window& w) {
             w.Focus(kPlain);
             w.Focus(kDigits);
             w.Focus(kDigits);
             w.ShowMessage("box");
             EXPECT_EQ(GetFocus(), GetDlgItem(w.Handle(), kDigits));
             w.Focus(kButton);
             w.Focus(kToken);
         },
         [&](Win32Window& w) { w.Command(IDCANCEL); }});
    EXPECT_EQ(dialog.events, (Events{"killfocus 101", "killfocus 102"}));
    EXPECT_EQ(messages.str(), "message: box\n");
}

// The focus-loss handler shows a box, which takes focus while open; focus must still end on
// kDigits afterwards.
TEST_F(Win32DialogTest, FocusEndsOnTheTargetWhateverTheFocusLossShows) {
    dialog.react = [](Recorder& d, const std::string& event) {
        if (event == "killfocus 101") d.MessageBox("bad");
    };
    Run({[&](Win32Window& w) {
        w.Focus(kPlain);
        w.Focus(kDigits);
        EXPECT_EQ(GetFocus(), GetDlgItem(w.Handle(), kDigits));
    }});
    EXPECT_EQ(dialog.events, Events{"killfocus 101"});
    EXPECT_EQ(messages.str(), "message: bad\n");
}

// The picker opens on today's local date, and SetDate raises nothing; only PickDate notifies,
// once, with the text in the format set here.
TEST_F(Win32DialogTest, DatePickerIsSetSilentlyAndPickedWithANotification) {
    Run({[&](Win32Window& w) {
        EXPECT_EQ(w.GetDate(kPicker), LocalToday());
        w.SetDateFormat(kPicker, std::string("''yyyy'-'MM'-'dd''"));
        w.SetDate(kPicker, {2021, 3, 9});
        EXPECT_EQ(w.GetWindowText(kPicker), "2021-03-09");
        // What the picker itself shows: it draws from the format it was given
        // after the caller's string has gone.
        EXPECT_EQ(WindowText(GetDlgItem(w.Handle(), kPicker)), L"2021-03-09");
        // 29 February 2020 exists, so the date is accepted as picked.
        w.PickDate(kPicker, {2020, 2, 29});
    }});
    EXPECT_EQ(dialog.events, Events{"date 104 2020-02-29"});
}

// In kToken, Enter inserts "\r\n" and raises a change; one backspace after the "b" is gone removes
// the whole CR LF pair, taking "a\r\n" back to "a". Enter in kPlain closes the dialog with IDOK
// before RunSteps would cancel.
TEST_F(Win32DialogTest, EnterBreaksTheLineInAMultiLineEditAndIsOkElsewhere) {
    const int result = Run({[&](Win32Window& w) {
                                w.TypeChar(kToken, "a");
                                w.Enter(kToken);
                                w.TypeChar(kToken, "b");
                                w.Backspace(kToken);
                                w.Backspace(kToken);
                                EXPECT_EQ(w.GetWindowText(kToken), "a");
                            },
                            [&](Win32Window& w) { w.Enter(kPlain); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.events, (Events{"change 103 a", "change 103 a\r\n", "change 103 a\r\nb",
                                     "change 103 a\r\n", "change 103 a"}));
}

// The click handler opens a second dialog whose modal loop runs inside it; the driver goes on
// there, so the second step sees nested as Top, and its IDCANCEL returns to the outer dialog,
// where the third step runs.
TEST_F(Win32DialogTest, StepsGoOnInsideADialogThatAClickOpens) {
    Recorder nested;
    dialog.react = [&](Recorder&, const std::string& event) {
        if (event == "click 105") backend.RunModal(nested, kTestDialog);
    };
    Run({[&](Win32Window& w) { w.Click(kButton); },
         [&](Win32Window& w) {
             EXPECT_EQ(&w.Dialog(), &nested);
             w.SetWindowText(kPlain, "inner");
             w.Command(IDCANCEL);
         },
         [&](Win32Window& w) { EXPECT_EQ(&w.Dialog(), &dialog); }});
    EXPECT_EQ(dialog.events, Events{"click 105"});
    EXPECT_EQ(nested.events, Events{"change 101 inner"});
}

// A throwing handler ends the dialog with IDABORT, marks the back end failed, and no later step
// runs.
TEST_F(Win32DialogTest, AHandlersExceptionEndsTheDialogsInsteadOfCrossingTheLoop) {
    dialog.react = [](Recorder&, const std::string&) { throw std::runtime_error("handler"); };
    const int result = Run({[&](Win32Window& w) { w.Click(kButton); },
                            [&](Win32Window&) { ADD_FAILURE() << "driven after the failure"; }});
    EXPECT_EQ(result, IDABORT);
    EXPECT_TRUE(backend.Failed());
}

// Every control of every dialog stands where its layout table puts it, in
// tab order, with its class, text and style.
class DialogLayoutTest : public ::testing::TestWithParam<int> {};

// Reads at most 255 characters; longer text is cut.
std::wstring WindowTextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

// Reads at most 63 characters.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

// The Win32 window classes the back end creates per kind; any other value gives an empty name,
// which no class matches.
std::wstring ExpectedClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
            return L"Button";
        case ControlKind::Label:
            return L"Static";
        case ControlKind::Edit:
            return L"Edit";
        case ControlKind::DatePicker:
            return L"SysDateTimePick32";
    }
    return L"";
}

// Formats as "left,top WxH".
std::string Describe(const RECT& r) {
    std::ostringstream out;
    out << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
    return out.str();
}

// The dialog manager converts position and size each on its own.
RECT DialogUnitsToPixels(HWND dialog, const ControlDef& c) {
    // Right and bottom carry cx and cy, so MapDialogRect rounds the size on its own. With a
    // horizontal base unit of 7, x 10 maps to 18 and cx 1 to 2, giving a right edge of 20, while
    // mapping x + cx = 11 whole would give 19.
    RECT r{c.x, c.y, c.cx, c.cy};
    MapDialogRect(dialog, &r);
    return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}

// The control's screen rectangle, mapped into the dialog's client coordinates.
RECT PlaceInDialog(HWND dialog, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The controls in the order the back end creates them.
void ExpectLayout(HWND dialog, const DialogResource& resource) {
    // The children are walked in window order, one per table entry in CreationOrder.
    HWND control = GetWindow(dialog, GW_CHILD);
    for (const ControlDef* created : CreationOrder(resource)) {
        const ControlDef& def = *created;
        ASSERT_NE(control, nullptr) << def.id;
        RECT want = DialogUnitsToPixels(dialog, def);
        const RECT got = PlaceInDialog(dialog, control);
        // A label leaves its field's advice sign room at its right, and one
        // too narrow for its text grows to the left (FitLabel).
        if (def.kind == ControlKind::Label && !EqualRect(&want, &got)) {
            // LabelLeftLimit is in dialog units; only the left edge is converted.
            RECT limit{LabelLeftLimit(resource, def), 0, 0, 0};
            MapDialogRect(dialog, &limit);
            EXPECT_GE(got.left, limit.left) << "a label grows only into free room";
            EXPECT_LE(got.right, want.right) << "never over its field";
            want.left = got.left;
            want.right = got.right;
        }
        EXPECT_TRUE(EqualRect(&want, &got))
            << "control " << def.id << " at " << Describe(got) << " instead of " << Describe(want);
        EXPECT_EQ(GetDlgCtrlID(control), def.id);
        EXPECT_EQ(ClassOf(control), ExpectedClass(def.kind)) << def.id;
        const auto style = static_cast<std::uint32_t>(GetWindowLongW(control, GWL_STYLE));
        // Only the table's bits are required, apart from WS_BORDER; extra bits the system sets are
        // allowed.
        EXPECT_EQ(style & def.style & ~WS_BORDER, def.style & ~WS_BORDER) << def.id;
        // The picker's window text is not compared with the table; the other controls' text is,
        // after conversion to GBK.
        if (def.kind != ControlKind::DatePicker) {
            EXPECT_EQ(GbkDroppingOthers(WindowTextOf(control)), def.text) << def.id;
        }
        control = GetWindow(control, GW_HWNDNEXT);
    }
    // A child left over after the table ends fails the layout.
    EXPECT_EQ(control, nullptr) << "more controls than the table has";
}

// Opens the dialog where nothing scrolls, lets `look` at its window, closes it.
void LookAtOpenDialog(const DialogResource& resource,
                      const std::function<void(Win32Window&)>& look) {
    // A back end of its own, with box answers written to a stream nobody reads.
    std::ostringstream ignored;
    Transcript transcript(ignored);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    // Room for every dialog at any DPI: nothing scrolls.
    backend.LimitWorkArea({0, 0, 8000, 8000});
    CDialogEx dialog(resource);
    // The driver looks once and then cancels, so DoModal must return IDCANCEL.
    backend.SetDriver([&] {
        look(backend.Top());
        backend.Top().Command(IDCANCEL);
    });
    BackendScope scope(backend);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The client area must be exactly the resource's size in dialog units.
TEST_P(DialogLayoutTest, ControlsStandWhereTheTablePutsThem) {
    const DialogResource& resource = *FindDialogResource(GetParam());
    LookAtOpenDialog(resource, [&](Win32Window& window) {
        const HWND hwnd = window.Handle();
        RECT client;
        GetClientRect(hwnd, &client);
        RECT size{0, 0, resource.cx, resource.cy};
        MapDialogRect(hwnd, &size);
        EXPECT_TRUE(EqualRect(&client, &size));
        // The Song-style face of a Chinese Windows: its base units, not a
        // Sans CJK face's third taller ones, whatever the test prefix has.
        RECT base{0, 0, 4, 8};
        // A 4 by 8 dialog-unit rectangle maps to the horizontal and vertical base units in pixels;
        // the vertical one may differ by a pixel from ChineseDialogBaseUnits.
        MapDialogRect(hwnd, &base);
        HDC screen = GetDC(nullptr);
        const BaseUnits chinese =
            ChineseDialogBaseUnits(resource.pointSize, GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(base.right, chinese.x);
        EXPECT_NEAR(base.bottom, chinese.y, 1);
        EXPECT_EQ(GbkDroppingOthers(WindowTextOf(hwnd)), resource.caption);
        ExpectLayout(hwnd, resource);
    });
}

// The system names a field without a name of its own after the label just
// before it in the window order; Tab still walks the table's order.
TEST_P(DialogLayoutTest, EachFieldIsAnnouncedByItsLabelAndTabKeepsTheTableOrder) {
    // The expected tab order is the table order, filtered by IsTabStop.
    const DialogResource& resource = *FindDialogResource(GetParam());
    std::vector<int> tabStops;
    for (const ControlDef& def : resource.controls) {
        if (IsTabStop(def)) tabStops.push_back(def.id);
    }
    LookAtOpenDialog(resource, [&](Win32Window& window) {
        for (const ControlDef& def : resource.controls) {
            if (def.kind == ControlKind::Label) continue;
            SCOPED_TRACE(def.id);
            // A field must be named by FieldName and any other control by its own text; either way
            // the name must not be empty.
            const std::string want =
                IsField(def) ? FieldName(resource, def) : std::string(def.text);
            EXPECT_NE(want, "");
            EXPECT_EQ(window.AccessibleName(def.id), want);
        }
        const HWND hwnd = window.Handle();
        const HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
        std::vector<int> walked;
        // The walk ends at null, on wrapping back to the first stop, or after one stop more than
        // expected, so a cycle that never returns to first still ends and fails the comparison.
        for (HWND at = first; at != nullptr && walked.size() <= tabStops.size();) {
            walked.push_back(GetDlgCtrlID(at));
            at = GetNextDlgTabItem(hwnd, at, FALSE);
            if (at == first) break;
        }
        EXPECT_EQ(walked, tabStops);
    });
}

// One instance per id from EveryDialogId.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLayoutTest, ::testing::ValuesIn(EveryDialogId()));

// From the top left, clicks in the scroll bars' troughs, a page at a time,
// until the whole control is in the client area.
bool ScrollIntoView(HWND dialog, HWND control) {
    // Starts at the top left; each outer pass pages across as needed, then pages down once.
    SendMessageW(dialog, WM_HSCROLL, SB_TOP, 0);
    SendMessageW(dialog, WM_VSCROLL, SB_TOP, 0);
    for (int down = 0; down < 50; ++down) {
        for (int across = 0; across < 50; ++across) {
            RECT client;
            GetClientRect(dialog, &client);
            const RECT place = PlaceInDialog(dialog, control);
            RECT both;
            // Fully visible when the overlap with the client area is the whole control.
            if (IntersectRect(&both, &client, &place) && EqualRect(&both, &place)) return true;
            // Once the control fits across, stop paging sideways and page down; the horizontal
            // position is kept for the next row.
            if (place.right <= client.right && place.left >= client.left) break;
            SendMessageW(dialog, WM_HSCROLL, place.left < client.left ? SB_PAGEUP : SB_PAGEDOWN, 0);
        }
        SendMessageW(dialog, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    // Not fully visible after 50 pages down, each with up to 50 pages across.
    return false;
}

struct ScreenCase {
    int dialog;
    RECT workArea;
};

// Lets gtest print a case as "dialog in left,top WxH".
void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.dialog << " in " << Describe(c.workArea);
}

// A work area smaller than the dialog: the dialog stays inside it, and the
// operator scrolls to every button and presses it with the mouse.
class SmallScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// The frame must lie inside the work area; each push button is scrolled into view and must be the
// child found at its centre, so nothing covers it. Then the exit button is pressed with mouse
// messages at (2,2) of its client area, and the dialog must begin closing.
void ScrollToEveryButtonAndClickExit(const DialogResource& resource, Win32Window& window,
                                     const RECT& workArea) {
    const HWND hwnd = window.Handle();
    RECT frame;
    GetWindowRect(hwnd, &frame);
    RECT inside;
    IntersectRect(&inside, &frame, &workArea);
    EXPECT_TRUE(EqualRect(&inside, &frame)) << Describe(frame);
    for (const ControlDef& def : resource.controls) {
        if (def.kind != ControlKind::PushButton) continue;
        const HWND button = GetDlgItem(hwnd, def.id);
        ASSERT_TRUE(ScrollIntoView(hwnd, button)) << def.id;
        const RECT place = PlaceInDialog(hwnd, button);
        const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        EXPECT_EQ(ChildWindowFromPoint(hwnd, centre), button) << def.id;
    }
    const HWND exit = GetDlgItem(hwnd, IDCANCEL);
    ASSERT_TRUE(ScrollIntoView(hwnd, exit));
    SendMessageW(exit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageW(exit, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_TRUE(window.IsClosing()) << "the exit button did not close the dialog";
}

// std::exchange makes the checks run only on the driver's first call; a later call cancels if the
// exit click did not close the dialog.
TEST_P(SmallScreenTest, EveryButtonCanBeScrolledToAndClicked) {
    const ScreenCase& c = GetParam();
    const DialogResource& resource = *FindDialogResource(c.dialog);
    std::ostringstream ignored;
    Transcript transcript(ignored);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    backend.LimitWorkArea(c.workArea);
    CDialogEx dialog(resource);
    bool checked = false;
    backend.SetDriver([&] {
        if (!std::exchange(checked, true)) {
            ScrollToEveryButtonAndClickExit(resource, backend.Top(), c.workArea);
        }
        if (!backend.Top().IsClosing()) backend.Top().Command(IDCANCEL);
    });
    BackendScope scope(backend);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

constexpr RECT kLaptop{0, 0, 1366, 728};  // 1366 x 768 above a task bar
// A 1024 by 560 work area offset to (100, 50).
constexpr RECT kNetbook{100, 50, 1124, 610};

// The main dialog on the netbook; every region's dialog on both.
std::vector<ScreenCase> ScreenCases() {
    // The main dialog once, then each region dialog on both work areas: one case plus two per
    // region dialog.
    std::vector<ScreenCase> cases{{IDD_QUARNET_DIALOG, kNetbook}};
    for (const RECT& area : {kLaptop, kNetbook}) {
        for (int id : RegionDialogIds()) cases.push_back({id, area});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SmallScreenTest, ::testing::ValuesIn(ScreenCases()));

}  // namespace
}  // namespace quarnet
