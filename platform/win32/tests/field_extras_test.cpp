// The place beside a division code and the completion list under it, on the
// system's controls: the note is no part of the text and names no field; the
// list follows the typed digits, never takes the focus (so no focus-loss
// check runs on a half-typed code), and a choice is put in as a paste would,
// one change; Enter without a chosen row is the dialog's.
// Narrow literals here are GBK at run time.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Replay.h"
#include "platform/win32/FieldExtras.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/tests/DialogSteps.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"
#include "text/WideText.h"

namespace quarnet {
namespace {

// kCode is the division-code edit whose change and focus-loss notifications the dialog records;
// kOther is a second edit whose only use is to take the focus away.
constexpr int kCode = 201;
constexpr int kOther = 202;

// The label comes before the code edit, so the edit takes its accessible name from it; the test
// expects that name without the full-width colon.
constexpr ControlDef kControls[] = {
    {ControlKind::Label, kNoId, "区划："_gbk, 10, 12, 30, 8, style::kLabel},
    {ControlKind::Edit, kCode, "", 45, 10, 109, 14, style::kDigitsEdit},
    {ControlKind::Edit, kOther, "", 45, 30, 109, 14, style::kEdit},
    {ControlKind::PushButton, 2, "退出"_gbk, 10, 60, 40, 14, style::kButton},
};
constexpr DialogResource kCodes{910, "区划"_gbk,           200,      80, "MS Shell Dlg",
                                8,   style::kRegionDialog, kControls};

class CodeDialog : public CDialogEx {
  public:
    CodeDialog() : CDialogEx(kCodes) {}
    std::span<const EventEntry> GetMessageMap() const override { return kEvents; }
    // Records the edit's text at each EN_CHANGE, so the log shows both how many changes came and
    // what text each one saw.
    void Changed() { events.push_back("change " + GetWindowText(kCode)); }
    void Left() { events.push_back("killfocus"); }
    std::vector<std::string> events;

  private:
    // Only kCode's notifications are routed, so focus moving to kOther adds nothing to events
    // except kCode's own focus loss.
    static constexpr EventEntry kEvents[] = {
        {Notify::EnChange, kCode, Route<&CodeDialog::Changed>},
        {Notify::EnKillFocus, kCode, Route<&CodeDialog::Left>}};
};

class FieldExtrasTest : public ::testing::Test {
  protected:
    // Message boxes shown during a run are answered and written to messages; each test then
    // expects messages to be empty, so any unexpected box fails it.
    void SetUp() override { backend.AnswerMessageBoxes(transcript); }
    void Run(std::vector<Step> steps) { RunSteps(backend, dialog, kCodes, std::move(steps)); }
    // Sends the key straight to the control whatever has the focus, with a repeat count of 1 in
    // lParam.
    static void Key(Win32Window& w, int id, WPARAM key) {
        SendMessageW(GetDlgItem(w.Handle(), id), WM_KEYDOWN, key, 1);
    }

    std::ostringstream messages;
    Transcript transcript{messages};
    Win32Backend backend;
    CodeDialog dialog;
};

// Reads at most 127 characters; longer text is cut.
std::wstring Text(HWND window) {
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

TEST_F(FieldExtrasTest, NoteShowsThePlaceInTheEditsRightEndApartFromItsText) {
    Run({[&](Win32Window& w) {
        w.SetWindowText(kCode, "441802");
        w.Dialog().SetFieldNote(kCode, "清城区"_gbk);
        const FieldNote* note = w.Note(kCode);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(IsWindowVisible(note->Handle()));
        EXPECT_EQ(Text(note->Handle()), std::wstring(AsWide(GbkToUtf16("清城区"_gbk))));
        EXPECT_EQ(w.GetWindowText(kCode), "441802") << "no part of the text";
        const HWND edit = GetDlgItem(w.Handle(), kCode);
        RECT field, words;
        GetWindowRect(edit, &field);
        GetWindowRect(note->Handle(), &words);
        EXPECT_TRUE(words.left > field.left && words.right < field.right) << "inside the edit";
        const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
        // The right margin, in the high word, must be at least the note's width so typed text
        // stops before the note; clearing the note puts it back to 0.
        EXPECT_GE(HIWORD(margins), words.right - words.left) << "the text stops short";
        EXPECT_EQ(w.AccessibleName(kCode), "区划"_gbk.str()) << "the field keeps its label";

        w.Dialog().SetFieldNote(kCode, "");
        EXPECT_FALSE(IsWindowVisible(note->Handle()));
        EXPECT_EQ(HIWORD(SendMessageW(edit, EM_GETMARGINS, 0, 0)), 0);
    }});
    EXPECT_EQ(messages.str(), "");
}

TEST_F(FieldExtrasTest, ListFollowsTheDigitsAndPutsAChoiceInAsOneChange) {
    Run({[&](Win32Window& w) {
        w.Dialog().SetCompletions(
            kCode, {{"441802", "清城区"_gbk}, {"441803", "清新区"_gbk}, {"441821", "佛冈县"_gbk}});
        const HWND list = w.Completions(kCode)->List();
        w.Focus(kCode);
        EXPECT_FALSE(IsWindowVisible(list)) << "nothing typed yet";
        // After "44180" only 441802 and 441803 match the typed prefix, so 441821 is left out and
        // the list holds two rows.
        for (const char* digit : {"4", "4", "1", "8", "0"}) w.TypeChar(kCode, digit);
        ASSERT_TRUE(IsWindowVisible(list));
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
        EXPECT_EQ(GetFocus(), GetDlgItem(w.Handle(), kCode)) << "the list never takes the focus";

        // Cleared so that only the events caused by choosing a row are compared.
        dialog.events.clear();
        // The second Down lands on the second row, 441803, which Enter then puts in.
        Key(w, kCode, VK_DOWN);
        Key(w, kCode, VK_DOWN);
        Key(w, kCode, VK_RETURN);
        EXPECT_EQ(w.GetWindowText(kCode), "441803");
        EXPECT_EQ(dialog.events, std::vector<std::string>{"change 441803"})
            << "one change, no focus loss";
        EXPECT_FALSE(IsWindowVisible(list));

        // Deleting the last digit leaves "44180", which again matches two rows, so the list shows
        // again.
        w.Backspace(kCode);
        EXPECT_TRUE(IsWindowVisible(list));
        w.Focus(kOther);
        EXPECT_FALSE(IsWindowVisible(list)) << "gone with the focus";
    }});
    EXPECT_EQ(messages.str(), "");
}

}  // namespace
}  // namespace quarnet
