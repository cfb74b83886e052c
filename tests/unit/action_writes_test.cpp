// Writes collected per operator action: how often the settings file is
// replaced, watched from outside through inotify.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/QuarnetApp.h"
#include "fields/ActionWrites.h"
#include "fields/FieldDialog.h"
#include "platform/headless/HeadlessBackend.h"
#include "regions/CDlg_HB_ZJK.h"
#include "settings/Config.h"
#include "settings/Profile.h"
#include "tests/unit/FileBytes.h"
#include "tests/unit/HeadlessRun.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

// Counts the times Quarnet.ini in the current folder is replaced (a file
// renamed over it) or written in place (its writes, which inotify merges into
// one event while nobody reads them), and the times it was opened for writing
// at all: a writer that changes something takes its lock through a handle
// opened for writing, one that changes nothing must not even do that.
class ReplacementCounter {
  public:
    ReplacementCounter() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, ".", IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE);
    }
    ~ReplacementCounter() { close(fd_); }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    int Take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0 && std::string(event->name) == "Quarnet.ini") {
                    count += (event->mask & (IN_MOVED_TO | IN_MODIFY)) != 0;
                    opened_ += (event->mask & IN_CLOSE_WRITE) != 0;
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    }
    // Closes of Quarnet.ini opened for writing since the last call.
    int TakeOpened() {
        Take();
        return std::exchange(opened_, 0);
    }

  private:
    int fd_;
    int opened_ = 0;
};

// With the application's own owner of writes, or `writes`.
std::string Play(const std::string& script, ActionWrites* writes = nullptr) {
    std::ostringstream out;
    Transcript transcript(out);
    ReplayScript replay = ReplayScript::Parse(script, Regions());
    std::optional<CQuarnetApp> made;
    CQuarnetApp& app = writes ? made.emplace(*writes) : made.emplace();
    PlayHeadless(replay, transcript, [&] { app.InitInstance(); });
    return out.str();
}

struct OpeningCase {
    const char* region;
    const char* stored;  // nullptr: no file
    int replacements;    // opening, then typing one character into 1002... below
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
    *os << c.region;
}

class OpeningTest : public ::testing::TestWithParam<OpeningCase> {
  protected:
    TempFolder folder_;
    ReplacementCounter counter_;
};

// Once per opening, once more for each message box shown while writes were
// pending (what the operator is told is on disk already); none when the
// opening changes nothing.
TEST_P(OpeningTest, ReplacesTheFileOncePerActionAndNeverForNoChange) {
    const OpeningCase& c = GetParam();
    if (c.stored) std::ofstream("Quarnet.ini", std::ios::binary) << c.stored;
    counter_.Take();
    const std::string open = std::string("open ") + c.region + "\nclose\n";
    Play(open);
    EXPECT_EQ(counter_.Take(), c.replacements);

    const std::string after = Slurp("Quarnet.ini");
    const auto modified = std::filesystem::last_write_time("Quarnet.ini");
    counter_.TakeOpened();
    Play(open);
    EXPECT_EQ(counter_.Take(), 0);
    EXPECT_EQ(counter_.TakeOpened(), 0);
    EXPECT_EQ(Slurp("Quarnet.ini"), after);
    EXPECT_EQ(std::filesystem::last_write_time("Quarnet.ini"), modified);
}

// Every region on a missing file, and a stored value that a check refuses.
std::vector<OpeningCase> OpeningCases() {
    std::vector<OpeningCase> cases;
    for (const AppRegion& region : Regions()) cases.push_back({region.name.data(), nullptr, 1});
    // The box for the refused longitude comes after the first fields' writes:
    // those are applied before it.
    cases.push_back({"qingyuan", "[Config]\r\nLon=x\r\n", 2});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Regions, OpeningTest, ::testing::ValuesIn(OpeningCases()));

class ActionWritesTest : public ::testing::Test {
  protected:
    TempFolder folder_;
    ReplacementCounter counter_;
};

TEST_F(ActionWritesTest, EveryKeystrokeAndClickIsOneReplacement) {
    Play("open zhangjiakou\nclose\n");
    counter_.Take();
    Play("open zhangjiakou\ntype 1041 ab\nbackspace 1041\npaste 1041 cd\nclose\n");
    EXPECT_EQ(counter_.Take(), 4);
    EXPECT_EQ(ReadConfig("jyzmc"), "acd");
}

TEST_F(ActionWritesTest, ANestedDialogsOpeningIsAppliedOnItsOwn) {
    // The main dialog's click holds no writes of its own; the region's
    // opening is one replacement, made before the region dialog runs.
    Play("open jinhua\nshow 1002\nclose\nexit\n");
    EXPECT_EQ(counter_.Take(), 1);
}

// A dialog of one field whose handler reads back what it wrote.
constexpr ControlDef kControls[] = {
    {ControlKind::Edit, 1002, "", 0, 0, 10, 10, style::kEdit},
};
constexpr DialogResource kResource{
    901, "Test", 200, 200, "MS Shell Dlg", 8, style::kRegionDialog, kControls};

class OneFieldDialog : public CFieldDialog {
  public:
    OneFieldDialog() : CFieldDialog(kResource) {}
    std::span<const EventEntry> GetMessageMap() const override { return kEvents; }
    void OnChange() {
        WriteField(*this, "StationName", GetItemString(*this, 1002));
        seen.push_back(ReadSetting("StationName"));  // the action's own write
    }
    std::vector<std::string> seen;

  private:
    static constexpr EventEntry kEvents[] = {
        {Notify::EnChange, 1002, Route<&OneFieldDialog::OnChange>},
    };
};

class PerActionDialogTest : public ::testing::Test {
  protected:
    void Run(const std::function<void(HeadlessWindow&)>& body) {
        std::ostringstream out;
        Transcript transcript(out);
        HeadlessBackend backend(transcript);
        backend.SetDriver([&](HeadlessWindow& w) { body(w); });
        BackendScope scope(backend);
        ActionWrites writes;
        writes.Attach(dialog_);
        backend.RunModal(dialog_, kResource);
    }
    TempFolder folder_;
    OneFieldDialog dialog_;
};

TEST_F(PerActionDialogTest, ReadsSeeTheActionsWritesBeforeTheyAreApplied) {
    ReplacementCounter counter;
    Run([&](HeadlessWindow& w) {
        w.Focus(1002);
        w.TypeChar(1002, "a");
    });
    EXPECT_EQ(dialog_.seen, (std::vector<std::string>{"a"}));
    EXPECT_EQ(counter.Take(), 1);
}

TEST(ConfigBatchTest, ADryRunListsItsChangesAndWritesNothing) {
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary) << "[Config]\r\nA=1\r\nB=2\r\n";
    ConfigBatch batch(ConfigBatch::Mode::DryRun);
    EXPECT_TRUE(batch.Write("A", "1"));
    EXPECT_TRUE(batch.Write("b", "3"));
    EXPECT_TRUE(batch.Write("C", ""));
    EXPECT_TRUE(batch.Write("B", "4"));
    EXPECT_EQ(batch.Read("B"), "4");
    EXPECT_TRUE(batch.Apply());
    EXPECT_EQ(batch.Changes(), (std::vector<ConfigChange>{{"b", "2", "4"}}));
    EXPECT_EQ(Slurp("Quarnet.ini"), "[Config]\r\nA=1\r\nB=2\r\n");
}

// An audit tells of one state of the file, however long its opening runs.
TEST(ConfigBatchTest, ADryRunTellsOfTheFileAsItFirstReadIt) {
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary) << "[Config]\r\nA=1\r\n";
    ConfigBatch batch(ConfigBatch::Mode::DryRun);
    EXPECT_EQ(batch.Read("A"), "1");
    std::ofstream("Quarnet.ini", std::ios::binary) << "[Config]\r\nA=2\r\nB=3\r\n";
    EXPECT_EQ(batch.Read("A"), "1");
    EXPECT_EQ(batch.Read("B"), "");
    EXPECT_TRUE(batch.Write("B", "4"));
    EXPECT_EQ(batch.Changes(), (std::vector<ConfigChange>{{"B", "", "4"}}));
}

TEST(ConfigBatchTest, TheProgramRunsDryInADryRunBatch) {
    TempFolder folder;
    const std::string stored = "[Config]\r\nLon=x\r\n";
    std::ofstream("Quarnet.ini", std::ios::binary) << stored;
    ActionWrites dryRun(ConfigBatch::Mode::DryRun);
    Play("open qingyuan\ntype 1002 a\nclose\n", &dryRun);
    EXPECT_EQ(dryRun.Batch().Changes(),
              (std::vector<ConfigChange>{{"StationName", "", "a"}, {"Lon", "x", ""}}));
    EXPECT_EQ(Slurp("Quarnet.ini"), stored);
}

// Collected writes give the bytes that the same writes made one by one give,
// also when a key is written again in another spelling.
TEST(ConfigBatchTest, GivesTheBytesOfTheWritesMadeInTurn) {
    const std::pair<const char*, const char*> writes[] = {
        {"A", "1"}, {"B", " 2 "}, {"a", "3"}, {"C", ""}, {"b", "4"}, {"D", "x\r\ny"}};
    const char* starts[] = {"", "[Other]\nA=0\n", "; c\r\n[config]\r\nb=0\r\n\r\n[Other]\r\n",
                            "\xEF\xBB\xBF[Config]\r\nC=9"};
    for (const char* start : starts) {
        ConfigBatch batch;
        std::string inTurn = start;
        for (const auto& [key, value] : writes) {
            EXPECT_TRUE(batch.Write(key, value));
            inTurn = ProfileWrite(inTurn, kSettingsSection, key, StorableValue(value));
        }
        EXPECT_EQ(batch.EditedBytes(start), inTurn) << start;
    }
}

// A value that could not be read is no value: nothing the action made of it
// is written, even once the file could be written, until the failure is
// forgotten at the action's end.
TEST(ConfigBatchTest, AFailedReadSpoilsTheWritesOfItsAction) {
    TempFolder folder;
    std::filesystem::create_directory("Quarnet.ini");
    ConfigBatch batch;
    EXPECT_EQ(batch.Read("A"), "");
    std::filesystem::remove("Quarnet.ini");
    std::ofstream("Quarnet.ini", std::ios::binary) << "[Config]\r\nA=1\r\n";
    EXPECT_TRUE(batch.Write("A", ""));  // collected
    const FileResult spoiled = batch.Apply();
    EXPECT_EQ(spoiled.error, FileError::Read);
    EXPECT_EQ(spoiled.systemError, EISDIR);
    EXPECT_EQ(Slurp("Quarnet.ini"), "[Config]\r\nA=1\r\n");

    batch.ForgetReads();
    EXPECT_TRUE(batch.Write("A", "2"));
    EXPECT_TRUE(batch.Apply());
    EXPECT_EQ(batch.Read("A"), "2");

    std::filesystem::remove("Quarnet.ini");
    ASSERT_EQ(mkfifo("Quarnet.ini", 0644), 0);
    EXPECT_EQ(batch.Read("A"), "");
    EXPECT_EQ(batch.ReadFailure().error, FileError::NotRegular);
    EXPECT_TRUE(batch.AccessFailed());
}

// A dialog that cannot read its file at the opening saves nothing: one box,
// and the title says so until a write succeeds again.
TEST(ReadFailureTest, MarksTheTitleUntilAWriteSucceeds) {
    TempFolder folder;
    std::filesystem::create_directory("Quarnet.ini");
    CDlg_HB_ZJK dialog;
    std::vector<std::string> titles;
    const std::string shown = RunHeadless(dialog, [&](HeadlessWindow& w) {
        titles.push_back(w.Title());
        w.TypeChar(1072, "1");
        titles.push_back(w.Title());
        std::filesystem::remove("Quarnet.ini");
        w.TypeChar(1072, "2");
        titles.push_back(w.Title());
    });
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
    const std::string title = "张家口设置"_gbk, marked = title + "（未保存）"_gbk;
    EXPECT_EQ(titles, (std::vector<std::string>{marked, marked, title}));
}

// Another writer that lands between an action's reads and its replacement:
// it writes when the action settles, before the action's writes are applied.
class WriterBetweenReadAndLock : public ActionWrites {
  public:
    // Lands in the action that settles writes after `skip` others have.
    WriterBetweenReadAndLock(std::string key, std::string value, int skip)
        : key_(std::move(key)), value_(std::move(value)), skip_(skip) {}
    void Settle(CDialogEx* dialog) override {
        if (!Batch().Empty() && skip_-- == 0) {
            EXPECT_TRUE(WriteProfileString(kSettingsFile, kSettingsSection, key_, value_));
        }
        ActionWrites::Settle(dialog);
    }

  private:
    std::string key_;
    std::string value_;
    int skip_;
};

struct OvertakenCase {
    const char* script;
    const char* key;
    const char* other;     // what the other writer writes
    const char* expected;  // what the file holds afterwards
    int skip = 0;          // actions with writes before the other writer's
};

void PrintTo(const OvertakenCase& c, std::ostream* os) {
    *os << c.script;
}

class OvertakenTest : public ::testing::TestWithParam<OvertakenCase> {};

// An opening writes back what it loaded: where the file holds something else
// by then, the other writer's value stays. What the action really changed is
// written over it: the last writer wins.
TEST_P(OvertakenTest, AWriteBackNeverUndoesAnotherWriter) {
    const OvertakenCase& c = GetParam();
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary)
        << "[Config]\r\nStationName=old\r\njyzmc=old\r\n";
    WriterBetweenReadAndLock other(c.key, c.other, c.skip);
    Play(c.script, &other);
    std::string value;
    ASSERT_TRUE(ReadConfigFile(c.key, value));
    EXPECT_EQ(value, c.expected);
    EXPECT_GT(std::ranges::count(Slurp("Quarnet.ini"), '\n'), 10);  // the other keys are written
}

INSTANTIATE_TEST_SUITE_P(
    Regions, OvertakenTest,
    ::testing::Values(OvertakenCase{"open qingyuan\nclose\n", "StationName", "new", "new"},
                      OvertakenCase{"open foshan\nclose\n", "StationName", "new", "new"},
                      OvertakenCase{"open jinhua\nclose\n", "StationName", "new", "new"},
                      OvertakenCase{"open zhangjiakou\nclose\n", "jyzmc", "new", "new"},
                      // A key the file did not hold yet, written back empty.
                      OvertakenCase{"open qingyuan\nclose\n", "Address", "new", "new"},
                      // A typed change is no write-back: it wins.
                      OvertakenCase{"open qingyuan\ntype 1002 x\nclose\n", "StationName", "new",
                                    "oldx", 1}));

// The exit status tells the failures of its own run: a later run in the
// same program that saves everything succeeds.
TEST(PlayedReplayStatusTest, TellsTheFailuresOfItsOwnRun) {
    TempFolder folder;
    const auto status = [] {
        std::ostringstream out;
        Transcript transcript(out);
        ReplayScript replay = ReplayScript::Parse("open qingyuan\nclose\n", Regions());
        CQuarnetApp app;
        PlayHeadless(replay, transcript, [&] { app.InitInstance(); });
        return app.PlayedReplayStatus();
    };
    std::filesystem::create_directory("Quarnet.ini");
    EXPECT_EQ(status(), 1);
    std::filesystem::remove("Quarnet.ini");
    EXPECT_EQ(status(), 0);
}

// Another writer of ours, inside its edit (a thread here), holds the
// writers' lock: this one gives up after its allowance, the file as it was.
TEST(WritersLockTest, AWriterThatCannotHaveTheLockFailsAndChangesNothing) {
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary) << "[Config]\r\nA=1\r\n";
    std::promise<void> inside, release;
    std::thread holder([&] {
        int looks = 0;
        EXPECT_TRUE(EditProfileFile(kSettingsFile, [&](std::string_view file) {
            // The first look is made without the lock, the second under it.
            if (++looks == 2) {
                inside.set_value();
                release.get_future().wait();
            }
            return ProfileWrite(file, kSettingsSection, "B", "1");
        }));
    });
    // A guard against a hang only: the holder signals as soon as it is inside.
    ASSERT_EQ(inside.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const FileResult result = WriteConfig("A", "2");
    release.set_value();
    holder.join();
    EXPECT_EQ(result.error, FileError::Locked);
    EXPECT_EQ(ReadConfig("A"), "1");
    EXPECT_TRUE(WriteConfig("A", "2"));
}

}  // namespace
}  // namespace quarnet
