// Other programs beside us that take none of our locks: an editor that
// empties the file and then writes it, one that writes it in place, one that
// renames its own copy over it, and readers that lock what they read. No text
// of theirs may be lost through us, and none of them may stop a save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "settings/Config.h"
#include "settings/Profile.h"
#include "tests/unit/FileBytes.h"
#include "tests/unit/TempFolder.h"

namespace quarnet {
namespace {

namespace fs = std::filesystem;

const std::string kStation =
    "[Config]\r\nStationName=North\r\nAddress=Main Road 1\r\nGASCAPACITY=30\r\nDIESELS=12\r\n";
const char* const kStationKeys[] = {"StationName", "Address", "GASCAPACITY", "DIESELS"};

void ExpectStationKept() {
    for (const char* key : kStationKeys) {
        EXPECT_EQ(ReadConfig(key), ProfileRead(kStation, kSettingsSection, key, 1000)) << key;
    }
}

void Put(const std::string& bytes) {
    std::ofstream("Quarnet.ini", std::ios::binary) << bytes;
}

bool WriteAllTo(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

ino_t InodeOf(const char* path) {
    struct stat st {};
    ::stat(path, &st);
    return st.st_ino;
}

std::set<std::string> Entries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// How another program puts its whole text into the file.
struct OtherWriter {
    const char* name;
    void (*write)(const std::string& text);
};

void PrintTo(const OtherWriter& w, std::ostream* os) {
    *os << w.name;
}

const OtherWriter kOtherWriters[] = {
    {"in place",
     [](const std::string& text) {
         const int fd = ::open("Quarnet.ini", O_WRONLY);
         ASSERT_GE(fd, 0);
         EXPECT_TRUE(WriteAllTo(fd, text));
         EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(text.size())), 0);
         ::close(fd);
     }},
    {"emptied, then written",
     [](const std::string& text) {
         const int fd = ::open("Quarnet.ini", O_WRONLY | O_TRUNC);
         ASSERT_GE(fd, 0);
         EXPECT_TRUE(WriteAllTo(fd, text));
         ::close(fd);
     }},
    {"its own copy renamed over it",
     [](const std::string& text) {
         std::ofstream("copy.ini", std::ios::binary) << text;
         EXPECT_EQ(::rename("copy.ini", "Quarnet.ini"), 0);
     }},
};

class OtherWriterTest : public ::testing::TestWithParam<OtherWriter> {
  protected:
    TempFolder folder_;
};

// The other writer changes a key that we never write, each of the first two
// times our edit looks at the file, so that its change lands between our
// read and our replacement: it is read and our key written again.
TEST_P(OtherWriterTest, AChangeMadeWhileWeEditIsKept) {
    Put(kStation);
    int looks = 0;
    const FileResult result = EditProfileFile(kSettingsFile, [&](std::string_view file) {
        if (++looks <= 2) {
            GetParam().write(
                ProfileWrite(kStation, kSettingsSection, "Mon", std::to_string(looks)));
        }
        return ProfileWrite(file, kSettingsSection, "GASSALES", "2000");
    });
    ASSERT_TRUE(result) << result.systemError;
    EXPECT_EQ(ReadConfig("Mon"), std::to_string(std::min(looks, 2)));
    EXPECT_EQ(ReadConfig("GASSALES"), "2000");
    ExpectStationKept();
}

INSTANTIATE_TEST_SUITE_P(Writers, OtherWriterTest, ::testing::ValuesIn(kOtherWriters),
                         [](const auto& info) { return std::to_string(info.index); });

// An editor has emptied the file when our save comes, and writes its text
// through the same descriptor after it: our save is written into that very
// file, so the editor's text is what the file ends with, never our key alone.
TEST(EmptiedFile, GetsTheOtherWritersTextAfterOurSave) {
    TempFolder folder;
    Put(kStation);
    const ino_t inode = InodeOf("Quarnet.ini");
    const int editor = ::open("Quarnet.ini", O_WRONLY | O_TRUNC);
    ASSERT_GE(editor, 0);
    EXPECT_TRUE(WriteConfig("GASSALES", "2000"));
    ASSERT_TRUE(WriteAllTo(editor, kStation));
    ::close(editor);
    EXPECT_EQ(InodeOf("Quarnet.ini"), inode);
    ExpectStationKept();
    EXPECT_EQ(Entries(), std::set<std::string>{"Quarnet.ini"});
}

// The editor empties the file and writes half its text while our edit looks
// at the file, and the rest after our save: the file is shorter than a moment
// ago, so our save goes into that very file too.
TEST(EmptiedFile, CutShortWhileWeEditGetsTheOtherWritersText) {
    TempFolder folder;
    Put(kStation);
    const std::size_t half = kStation.size() / 2;
    int editor = -1;
    ASSERT_TRUE(EditProfileFile(kSettingsFile, [&](std::string_view file) {
        if (editor < 0) {
            editor = ::open("Quarnet.ini", O_WRONLY | O_TRUNC);
            EXPECT_TRUE(WriteAllTo(editor, kStation.substr(0, half)));
        }
        return ProfileWrite(file, kSettingsSection, "GASSALES", "2000");
    }));
    ASSERT_GE(editor, 0);
    ASSERT_TRUE(WriteAllTo(editor, kStation.substr(half)));
    ::close(editor);
    ExpectStationKept();
}

// Locks that anyone who may read the folder or the file can take, held
// through a descriptor of their own, as another program would hold them.
struct ReaderLock {
    const char* name;
    const char* path;
    int (*take)(int fd);
};

void PrintTo(const ReaderLock& l, std::ostream* os) {
    *os << l.name;
}

int ReadLockWholeFile(int fd) {
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

const ReaderLock kReaderLocks[] = {
    {"shared flock on the folder", ".", [](int fd) { return ::flock(fd, LOCK_SH); }},
    {"exclusive flock on the folder", ".", [](int fd) { return ::flock(fd, LOCK_EX); }},
    {"shared flock on the file", "Quarnet.ini", [](int fd) { return ::flock(fd, LOCK_SH); }},
    {"exclusive flock on the file", "Quarnet.ini", [](int fd) { return ::flock(fd, LOCK_EX); }},
    {"read lock on the whole file", "Quarnet.ini", ReadLockWholeFile},
};

class ReaderLockTest : public ::testing::TestWithParam<ReaderLock> {
  protected:
    TempFolder folder_;
};

TEST_P(ReaderLockTest, DoesNotStopASave) {
    Put(kStation);
    const int reader = ::open(GetParam().path, O_RDONLY);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(GetParam().take(reader), 0);
    const FileResult first = WriteConfig("GASSALES", "2000");
    const FileResult second = WriteConfig("GASSALES", "2100");
    ::close(reader);
    EXPECT_TRUE(first) << static_cast<int>(first.error);
    EXPECT_TRUE(second) << static_cast<int>(second.error);
    EXPECT_EQ(ReadConfig("GASSALES"), "2100");
    ExpectStationKept();
    EXPECT_EQ(Entries(), std::set<std::string>{"Quarnet.ini"});
}

INSTANTIATE_TEST_SUITE_P(Locks, ReaderLockTest, ::testing::ValuesIn(kReaderLocks),
                         [](const auto& info) { return std::to_string(info.index); });

// Whatever stands at the temporary file's fixed name, the save is made, and
// a link there is never followed.
TEST(TemporaryName, WhateverStandsThereNeverStopsASave) {
    const struct {
        const char* name;
        void (*make)();
    } kCases[] = {
        {"a folder",
         [] {
             fs::create_directory(".Quarnet.ini.tmp");
             std::ofstream(".Quarnet.ini.tmp/inside") << "x";
         }},
        {"a link to another file", [] { fs::create_symlink("other.txt", ".Quarnet.ini.tmp"); }},
        {"a FIFO", [] { ASSERT_EQ(::mkfifo(".Quarnet.ini.tmp", 0600), 0); }},
    };
    for (const auto& c : kCases) {
        TempFolder folder;
        Put(kStation);
        std::ofstream("other.txt") << "other";
        c.make();
        const FileResult result = WriteConfig("GASSALES", "2000");
        EXPECT_TRUE(result) << c.name << ": " << result.systemError;
        EXPECT_EQ(ReadConfig("GASSALES"), "2000") << c.name;
        EXPECT_EQ(Slurp("other.txt"), "other") << c.name;
        std::set<std::string> left = Entries();
        left.erase(".Quarnet.ini.tmp");
        EXPECT_EQ(left, (std::set<std::string>{"Quarnet.ini", "other.txt"})) << c.name;
    }
}

// NUL bytes at the end are what a write in place cut short leaves: the next
// write drops them, also one that changes no value.
TEST(TornTail, TheNextWriteDropsIt) {
    TempFolder folder;
    Put(kStation + std::string(7, '\0'));
    EXPECT_EQ(ReadConfig("DIESELS"), "12");
    ASSERT_TRUE(WriteConfig("DIESELS", "12"));
    EXPECT_EQ(Slurp("Quarnet.ini"), kStation);
    Put(kStation + std::string(7, '\0'));
    ASSERT_TRUE(WriteConfig("GASSALES", "2000"));
    EXPECT_EQ(Slurp("Quarnet.ini"), kStation + "GASSALES=2000\r\n");
}

}  // namespace
}  // namespace quarnet
