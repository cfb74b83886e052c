// Faults that a settings write meets at a station: a read-only folder, a full
// disk, a directory where the file should be, and power or process loss in the
// middle of a write. None may leave a torn, empty or half-written file or lose
// a key written before, and each failure is reported with its cause.
// Narrow literals here are GBK at run time, as the stored data is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "settings/Config.h"
#include "settings/Profile.h"
#include "settings/ProfileFile.h"
#include "tests/unit/FileBytes.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"

namespace quarnet {
namespace {

namespace fs = std::filesystem;

// Temporary files that a write left beside the settings file.
std::set<std::string> Leftovers(const fs::path& folder = ".") {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".Quarnet.ini.")) names.insert(name);
    }
    return names;
}

// Mounts made here vanish with the process, even when a test dies, where a
// mount namespace of our own can be had.
bool PrivateMounts() {
    static const bool ok = ::unshare(CLONE_NEWNS) == 0 &&
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return ok;
}

// A small tmpfs at `path`, unmounted again when the object goes.
class SmallDisk {
  public:
    SmallDisk(const fs::path& path, const char* options) : path_(fs::absolute(path)) {
        PrivateMounts();
        fs::create_directory(path_);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    bool MakeReadOnly() {
        return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    fs::path path_;
    bool mounted_ = false;
};

// Writes zeros to `path` until the disk refuses more.
void FillUp(const char* path) {
    std::ofstream out(path, std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
}

// Creates empty files until no inode is left.
void UseUpInodes() {
    for (int i = 0; std::ofstream(".filler" + std::to_string(i)); ++i) {
    }
}

// A file size limit stands in for a full disk where nothing can be mounted:
// the temporary file is created but cannot be filled.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        handler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t handler_;
};

// ---------------------------------------------------------------- failed writes

const std::map<std::string, std::string> kEarlierKeys = {
    {"StationName", "清远加油站"_gbk}, {"Lon", "113.25"}, {"TriggerUploadFlag", "1"}};

const std::string kLongAddress(990, 'x');

// What a fault case may set up around the settings file.
struct Scene {
    SmallDisk* disk = nullptr;  // the tmpfs holding the file, where asked for
    std::unique_ptr<FileSizeLimit> limit;
};

struct FaultCase {
    const char* name;
    const char* diskOptions;  // the tmpfs the file lies on; nullptr: the temp folder
    // Sets up the fault around the file that holds kEarlierKeys. False: the
    // fault cannot be made on this machine.
    std::function<bool(Scene&)> make;
    FileError error;
    int systemError;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedWriteTest : public ::testing::TestWithParam<FaultCase> {
  protected:
    void WriteEarlierKeys() {
        for (const auto& [key, value] : kEarlierKeys) ASSERT_TRUE(WriteConfig(key, value));
        before_ = SlurpIfAny("Quarnet.ini");
    }

    void ExpectNothingLost() {
        EXPECT_EQ(SlurpIfAny("Quarnet.ini"), before_) << "the file changed";
        EXPECT_EQ(Leftovers(), std::set<std::string>{}) << "a temporary file stayed";
        for (const auto& [key, value] : kEarlierKeys) EXPECT_EQ(ReadConfig(key), value) << key;
    }

    TempFolder folder_;
    std::optional<std::string> before_;
};

TEST_P(FailedWriteTest, KeepsTheFileAndReportsWhy) {
    const FaultCase& c = GetParam();
    std::optional<SmallDisk> disk;
    Scene scene;
    if (c.diskOptions) {
        disk.emplace("disk", c.diskOptions);
        if (!disk->Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
        fs::current_path("disk");
        scene.disk = &*disk;
    }
    WriteEarlierKeys();
    if (!c.make(scene)) GTEST_SKIP() << "cannot make this fault here";
    const FileResult result = WriteConfig("Address", kLongAddress);
    scene.limit.reset();
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.systemError, c.systemError);
    ExpectNothingLost();
    fs::current_path(folder_.path());
}

// The earlier keys were never written where the settings file is a folder.
TEST(FailedWrite, DirectoryInPlaceOfTheFileIsReportedAndLeftAlone) {
    TempFolder folder;
    fs::create_directory("Quarnet.ini");
    const FileResult result = WriteConfig("StationName", "清远加油站"_gbk);
    EXPECT_EQ(result.error, FileError::Read);
    EXPECT_EQ(result.systemError, EISDIR);
    EXPECT_TRUE(fs::is_directory("Quarnet.ini"));
    EXPECT_TRUE(fs::is_empty("Quarnet.ini"));
    EXPECT_EQ(Leftovers(), std::set<std::string>{});
    EXPECT_EQ(ReadConfig("StationName"), "");
}

// Root writes into a folder without write permission, so a read-only mount
// makes the folder read-only. The file size limit stands in for a full disk
// on machines where nothing can be mounted.
const FaultCase kFaultCases[] = {
    // A file on a read-only file system is refused before anything is made.
    {"ReadOnlyFolder", "size=64k", [](Scene& s) { return s.disk->MakeReadOnly(); },
     FileError::Replace, EROFS},
    {"DiskFull", "size=64k", [](Scene&) { return FillUp(".filler"), true; }, FileError::Write,
     ENOSPC},
    {"NoInodeLeft", "size=64k,nr_inodes=32", [](Scene&) { return UseUpInodes(), true; },
     FileError::Create, ENOSPC},
    {"FileSizeLimit", nullptr,
     [](Scene& s) { return s.limit = std::make_unique<FileSizeLimit>(256), true; },
     FileError::Write, EFBIG},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedWriteTest, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- killed writers

constexpr int kKeys = 40;
constexpr int kWrites = 1500;
constexpr int kKills = 300;
constexpr long kTimeBudgetUs = 25'000'000;

// <chrono> cannot be built with the GBK execution character set.
long NowUs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000 + now.tv_nsec / 1000;
}

std::string KeyOf(int write) {
    return "Key" + std::to_string(write % kKeys);
}

// The longest value; shorter where a test keeps the file within one page.
int valueLimit = 400;

// Values grow, so that a torn file would show at any cut.
std::string ValueOf(int write) {
    std::string value = std::to_string(write) + ":";
    while (value.size() + 2 <= static_cast<std::size_t>(write % valueLimit)) value += "加"_gbk;
    return value;
}

// The file after each complete write; states[0]: no file yet, or an empty one.
class States {
  public:
    explicit States(bool startsEmpty = false) : files_{""} {
        if (startsEmpty) index_.emplace("", 0);
        for (int i = 1; i <= kWrites; ++i) {
            files_.push_back(
                ProfileWrite(files_.back(), kSettingsSection, KeyOf(i), StorableValue(ValueOf(i))));
            index_.emplace(files_.back(), i);
        }
    }
    // After which write the file has these bytes; -1 when after none.
    int IndexOf(const std::optional<std::string>& file) const {
        if (!file) return 0;
        const auto found = index_.find(*file);
        return found == index_.end() ? -1 : found->second;
    }

  private:
    std::vector<std::string> files_;
    std::unordered_map<std::string, int> index_;
};

// Sends 0 down `ack` once it runs, then writes `first`, `first + 1`, ... and
// after each completed write sends its number. Never returns.
[[noreturn]] void Writer(int first, int ack) {
    const int running = 0;
    if (::write(ack, &running, sizeof running) != sizeof running) ::_exit(4);
    for (int i = first; i <= kWrites; ++i) {
        if (!WriteConfig(KeyOf(i), ValueOf(i))) ::_exit(3);
        if (::write(ack, &i, sizeof i) != sizeof i) ::_exit(4);
    }
    ::_exit(0);
}

struct Round {
    int lastAcknowledged = 0;
    bool finished = false;
};

// Starts a writer at `first`, kills it `delayUs` after it runs (after its
// first write is through, when `afterAWrite`), and collects its acks. The
// delay is the injected fault, a random instant in the writer's work; what
// it waits for first is a signal from the writer, never a time, since a busy
// machine may take longer to fork or to write than anything measured.
Round KillWriterAfter(int first, long delayUs, bool afterAWrite) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Writer(first, fds[1]);
    }
    ::close(fds[1]);
    Round round{first - 1, false};
    int running = -1;
    bool started = ::read(fds[0], &running, sizeof running) == sizeof running;
    if (started && afterAWrite) {
        int n = 0;
        started = ::read(fds[0], &n, sizeof n) == sizeof n;
        if (started) round.lastAcknowledged = n;
    }
    if (started) ::usleep(static_cast<useconds_t>(delayUs));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    round.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (int n; ::read(fds[0], &n, sizeof n) == sizeof n;) round.lastAcknowledged = n;
    ::close(fds[0]);
    return round;
}

long MicrosecondsPerWrite() {
    TempFolder scratch;
    const long start = NowUs();
    for (int i = 1; i <= 10; ++i) EXPECT_TRUE(WriteConfig(KeyOf(i), ValueOf(i)));
    return (NowUs() - start) / 10;
}

// Every key holds the value of its last write up to `last`.
void ExpectKeysOfWritesUpTo(int last) {
    std::map<std::string, std::string> values;
    for (int i = 1; i <= last; ++i) values[KeyOf(i)] = ValueOf(i);
    for (const auto& [key, value] : values) ASSERT_EQ(ReadConfig(key), value) << key;
}

// Kills writers at random instants until kKills or the time budget is
// reached, checking the file after each kill; `mended` takes what a kill
// left to what the next write reads of it. Counts kills, surviving writes and
// those made but not acknowledged.
struct KillCounts {
    int kills = 0, survived = 0, killedBeforeAck = 0, torn = 0;
};

KillCounts KillWriters(const States& states, long write,
                       std::string (*mended)(const std::string&)) {
    std::mt19937 random(20250611);
    std::uniform_int_distribution<long> delay(0, 3 * write + 200);
    // A write takes longer on a busy machine than it took above: after ten
    // kills in a row before any write was through, the next waits for one.
    int fruitless = 0;
    const long deadline = NowUs() + kTimeBudgetUs;
    int next = 1;
    KillCounts counts;
    while (counts.kills < kKills && NowUs() < deadline) {
        const Round round = KillWriterAfter(next, delay(random), fruitless >= 10);
        const std::optional<std::string> file = SlurpIfAny("Quarnet.ini");
        const std::optional<std::string> read = file ? std::optional(mended(*file)) : file;
        counts.torn += read != file;
        const int state = states.IndexOf(read);
        EXPECT_NE(state, -1) << "after kill " << counts.kills << " the file is no complete write's";
        if (state == -1) break;
        EXPECT_GE(state, round.lastAcknowledged) << "an acknowledged write was lost";
        EXPECT_LE(state, round.lastAcknowledged + 1) << "a write nobody started";
        ExpectKeysOfWritesUpTo(state);
        counts.killedBeforeAck += state > round.lastAcknowledged;
        fruitless = state >= next ? 0 : fruitless + 1;
        next = state + 1;
        if (round.finished) break;
        ++counts.kills;
    }
    counts.survived = next - 1;
    return counts;
}

TEST(KilledWriter, LeavesTheFileOfACompleteWriteAndLosesNoAcknowledgedKey) {
    const States states;
    const long write = MicrosecondsPerWrite();
    TempFolder folder;
    const KillCounts counts =
        KillWriters(states, write, [](const std::string& file) { return file; });
    std::cout << "killed " << counts.kills << " writers (one write takes ~" << write << " us); "
              << counts.survived << " writes survived, " << counts.killedBeforeAck
              << " of them killed after the rename, before the ack; " << Leftovers().size()
              << " temporary files left by killed writers\n";
    EXPECT_GT(counts.survived, 0) << "no write ever completed: the kills came too early";
}

// A second hard link makes every write one in place. A kill in the middle
// of one leaves a complete write, at most followed by NUL bytes where the
// text got shorter, and the next write drops them. (The file stays within one
// page, as the real one does: a kill cannot cut the writing of one page.)
TEST(KilledWriter, InPlaceLeavesNothingThatTheNextWriteKeeps) {
    valueLimit = 48;
    const States states(true);
    const long write = MicrosecondsPerWrite();
    TempFolder folder;
    std::ofstream("Quarnet.ini", std::ios::binary).flush();
    fs::create_hard_link("Quarnet.ini", "second link.ini");
    const KillCounts counts = KillWriters(
        states, write, [](const std::string& file) { return std::string(WithoutTornTail(file)); });
    std::cout << "killed " << counts.kills << " writers in place; " << counts.survived
              << " writes survived, " << counts.torn << " kills left NUL bytes at the end\n";
    EXPECT_GT(counts.survived, 0) << "no write ever completed: the kills came too early";
    EXPECT_TRUE(WriteConfig("After", "1"));
    EXPECT_EQ(Slurp("Quarnet.ini").find('\0'), std::string::npos);
    EXPECT_EQ(fs::hard_link_count("Quarnet.ini"), 2u);
    valueLimit = 400;
}

}  // namespace
}  // namespace quarnet
