/*
 * Drives a small test dialog headlessly to check how binding a field runs its change handler, how
 * the trigger button checks fields and writes the upload flag, and how failed settings writes are
 * reported. FieldsTest::Run gives each run a fresh backend over the shared transcript and a fresh
 * ActionWrites attached to the member dialog, then runs the dialog modally while the test body
 * acts through the window. Each message shown lands in out_ as one line, which MessageCount
 * counts. TestDialog's handlers record what they saw in `seen`, and the 1002 handler writes
 * StationName, so config values, titles and `seen` can be checked after the run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "fields/ActionWrites.h"
#include "fields/FieldDialog.h"
#include "fields/UploadTrigger.h"
#include "platform/headless/HeadlessBackend.h"
#include "settings/Config.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

// The transcript is UTF-8; plain literals here are GBK.
std::string Utf8(const char8_t* text) {
    // char8_t and char have the same representation, so the UTF-8 bytes are reused as they are;
    // the result is compared with the UTF-8 transcript, not with the GBK literals.
    return reinterpret_cast<const char*>(text);
}

// The tests refer to these controls by id: 1001 is a digits-only edit, 1002 a plain edit, 1026 a
// masked multi-line edit and 1018 the trigger button.
constexpr ControlDef kControls[] = {
    {ControlKind::PushButton, IDCANCEL, "Exit", 0, 0, 10, 10, style::kButton},
    {ControlKind::Edit, 1001, "", 0, 20, 10, 10, style::kDigitsEdit},
    {ControlKind::Edit, 1002, "", 0, 40, 10, 10, style::kEdit},
    {ControlKind::Edit, 1026, "", 0, 60, 10, 10, style::kMaskedMultiLineEdit},
    {ControlKind::PushButton, 1018, "Trigger", 0, 80, 10, 10, style::kButton},
};
// "Test" is the unmarked title that the write-failure tests compare against.
constexpr DialogResource kResource{
    900, "Test", 200, 200, "MS Shell Dlg", 8, style::kRegionDialog, kControls};

// A dialog whose edit-change handler of 1002 records what it saw and can be
// told to clear its control once, as a failed check does.
class TestDialog : public CFieldDialog {
  public:
    TestDialog() : CFieldDialog(kResource) {}
    std::span<const EventEntry> GetMessageMap() const override { return kEvents; }

    // The text is recorded first, so a nested change raised by the clear is recorded after the
    // outer one. The outer call then writes whatever the control holds once the nested BindField
    // returns, which is "" after a clear.
    void OnChange1002() {
        seen.push_back(GetItemString(*this, 1002));
        if (clearOnce) {
            clearOnce = false;
            // The 7 does not survive: the nested-clear test expects the outer BindField's flag 0
            // to remain, so the outer flag is recorded after its handler returns.
            BindField(*this, 1002, "", 7);
        }
        WriteField(*this, "StationName", GetItemString(*this, 1002));
    }
    // The prefix tells these entries apart from those of 1002 in the shared `seen` list.
    void OnChange1026() { seen.push_back("token:" + GetItemString(*this, 1026)); }
    void OnTrigger() { OnTriggerUpload(*this); }

    std::vector<std::string> seen;
    bool clearOnce = false;

  private:
    // Each entry pairs a notification and a control id with a member handler; GetMessageMap hands
    // this table to the base dialog.
    static constexpr EventEntry kEvents[] = {
        {Notify::EnChange, 1002, Route<&TestDialog::OnChange1002>},
        {Notify::EnChange, 1026, Route<&TestDialog::OnChange1026>},
        {Notify::BnClicked, 1018, Route<&TestDialog::OnTrigger>},
    };
};

class FieldsTest : public ::testing::Test {
  protected:
    // Runs the dialog headlessly; `body` acts while it is open.
    void Run(const std::function<void(HeadlessWindow&)>& body) {
        // backend and writes are locals, so each Run starts fresh while the member dialog keeps
        // `seen` and m_fieldMap for the assertions after it.
        HeadlessBackend backend(transcript_);
        backend.SetDriver([&](HeadlessWindow& w) { body(w); });
        BackendScope scope(backend);
        ActionWrites writes;
        writes.Attach(dialog);
        backend.RunModal(dialog, kResource);
    }
    std::string Messages() const { return out_.str(); }
    // Counts line breaks, so each reported message is expected to add exactly one line to the
    // transcript.
    long MessageCount() const {
        const std::string all = out_.str();
        return std::count(all.begin(), all.end(), '\n');
    }

    TempFolder folder_;
    std::ostringstream out_;
    // out_ is declared before transcript_, which is built over it, so member order here must stay
    // as it is.
    Transcript transcript_{out_};
    TestDialog dialog;
};

TEST_F(FieldsTest, BindFieldRunsTheHandlerBeforeRecordingTheFlag) {
    Run([&](HeadlessWindow&) {
        // Flag 5 is replaced: the test expects the last bind's flag 3.
        dialog.m_fieldMap[1002] = 5;
        BindField(dialog, 1002, "abc", 0);
        BindField(dialog, 1002, "abc", 3);  // same text still raises the change
    });
    EXPECT_EQ(dialog.seen, (std::vector<std::string>{"abc", "abc"}));
    EXPECT_EQ(dialog.m_fieldMap.at(1002), 3);
    // StationName comes from the handler's WriteField, not from BindField itself.
    EXPECT_EQ(ReadConfig("StationName"), "abc");
}

TEST_F(FieldsTest, NestedClearLeavesTheOuterFlagAndAnEmptyValue) {
    Run([&](HeadlessWindow&) {
        dialog.clearOnce = true;
        BindField(dialog, 1002, "too long", 0);
    });
    EXPECT_EQ(dialog.seen, (std::vector<std::string>{"too long", ""}));
    EXPECT_EQ(dialog.m_fieldMap.at(1002), 0);
    EXPECT_EQ(ReadConfig("StationName"), "");
}

// Setting the multi-line edit's text raises no change, so `seen` stays empty until Enter types a
// line break; the one recorded text is then "tok\r\n".
TEST_F(FieldsTest, MultiLineSetTextRaisesNothingButTypingDoes) {
    Run([&](HeadlessWindow& w) {
        BindField(dialog, 1026, "tok", 0);
        w.Focus(1026);
        w.Enter(1026);
    });
    EXPECT_EQ(dialog.seen, (std::vector<std::string>{"token:tok\r\n"}));
}

// With nothing bound, m_fieldMap is empty, so no field is checked; the flag is written as "1" and
// one message line appears.
TEST_F(FieldsTest, TriggerWithEmptyMapSucceedsAtOnce) {
    Run([&](HeadlessWindow& w) { w.Click(1018); });
    EXPECT_EQ(ReadConfig("TriggerUploadFlag"), "1");
    EXPECT_NE(Messages().find("message: "), std::string::npos);
}

// 1001 is the first empty field with flag 0, and the test expects exactly one message and no
// settings file, so 1026 is not reported as well and no flag is written.
TEST_F(FieldsTest, TriggerStopsAtTheFirstEmptyMandatoryFieldAndWritesNothing) {
    Run([&](HeadlessWindow& w) {
        BindField(dialog, 1001, "", 0);
        BindField(dialog, 1026, "", 0);
        BindField(dialog, 1002, " ", 0);  // a blank counts as filled
        // Removed after binding because the 1002 handler has already written StationName to the
        // file.
        std::filesystem::remove("Quarnet.ini");
        w.Click(1018);
    });
    EXPECT_EQ(MessageCount(), 1);
    EXPECT_FALSE(std::filesystem::exists("Quarnet.ini"));
}

TEST_F(FieldsTest, TriggerSkipsFieldsThatMayBeEmpty) {
    Run([&](HeadlessWindow& w) {
        // Flag 1 lets 1001 stay empty; 1002 has text, so the upload flag is written.
        BindField(dialog, 1001, "", 1);
        BindField(dialog, 1002, "x", 0);
        w.Click(1018);
    });
    EXPECT_EQ(ReadConfig("TriggerUploadFlag"), "1");
}

// A failed write as the operator's action applies it.
class WriteFailureTest : public FieldsTest {};

// The box comes once per run of failures; the title says "not saved" for as
// long as the run lasts.
TEST_F(WriteFailureTest, AFailedWriteIsReportedOncePerFailureStreakAndMarkedWhileItLasts) {
    // Trace: the title starts plain; "a" and "b" fail, giving one message and a marked title
    // twice; "c" succeeds and the title is plain again; "d" fails once more, giving the second
    // message and a marked title.
    std::vector<std::string> titles;
    std::filesystem::create_directory("Quarnet.ini");  // fails for root too
    Run([&](HeadlessWindow& w) {
        titles.push_back(w.Title());
        w.Focus(1002);
        w.TypeChar(1002, "a");
        titles.push_back(w.Title());
        w.TypeChar(1002, "b");
        titles.push_back(w.Title());
        std::filesystem::remove("Quarnet.ini");
        w.TypeChar(1002, "c");  // succeeds: the next failure is reported again
        titles.push_back(w.Title());
        // Removes the file that the successful "c" write created, so that a folder can take its
        // place again.
        std::filesystem::remove("Quarnet.ini");
        std::filesystem::create_directory("Quarnet.ini");
        w.TypeChar(1002, "d");
        titles.push_back(w.Title());
        EXPECT_EQ(w.GetWindowText(1002), "abcd");  // the control keeps its text
    });
    EXPECT_EQ(MessageCount(), 2) << Messages();
    const std::string marked = std::string("Test") + "（未保存）"_gbk;
    EXPECT_EQ(titles, (std::vector<std::string>{"Test", marked, marked, "Test", marked}));
}

// The trigger's flag write fails, so the title is marked and the transcript holds the failure text
// instead of the success text.
TEST_F(WriteFailureTest, TriggerReportsAFailedWriteInsteadOfSuccess) {
    std::filesystem::create_directory("Quarnet.ini");
    Run([&](HeadlessWindow& w) {
        w.Click(1018);
        EXPECT_NE(w.Title(), "Test");
    });
    EXPECT_EQ(Messages().find(Utf8(u8"触发上传成功")), std::string::npos) << Messages();
    EXPECT_NE(Messages().find(Utf8(u8"触发上传失败")), std::string::npos);
}

struct PatternCase {
    const char* text;
    const char* pattern;
    bool matches;
};

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

// The whole text must match: "12" against "1|12" matches because the second alternative covers
// both characters, while "ab" against "[a-z]" covers only a prefix.
TEST_P(PatternTest, MatchesTheWholeText) {
    const PatternCase& c = GetParam();
    EXPECT_EQ(MatchesPattern(c.text, c.pattern), c.matches) << c.text << " ~ " << c.pattern;
}

// What a field accepts is tested through its handler (station_fields_test).
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternTest,
    ::testing::Values(PatternCase{"12", "1|12", true},    // a later alternative may cover all
                      PatternCase{"ab", "[a-z]", false},  // a prefix match does not count
                      PatternCase{"AB", "ab", false}));

}  // namespace
}  // namespace quarnet
