// The settings file on Windows: replaced whole through a temporary file, its
// attributes kept, and a file that the monitoring system holds open waited
// for a while before the write is given up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

#include "platform/win32/Win32.h"
#include "platform/win32/tests/TempDir.h"
#include "settings/ProfileFile.h"
#include "settings/Win32Errors.h"
#include "tests/unit/FileBytes.h"

namespace quarnet {
namespace {

namespace fs = std::filesystem;

const std::string kFile = "./Quarnet.ini";
const std::string kOriginal = "[Config]\r\nA=1\r\n";

// The value of Config/key as the file holds it now; empty when it cannot be read.
std::string Stored(std::string_view key) {
    std::string bytes;
    static_cast<void>(ReadProfileFile(kFile, bytes));
    return ProfileRead(bytes, "Config", key, 1000);
}

void Store(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

int FilesIn(const fs::path& folder) {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Opens the file as a reader that shares neither writing nor deletion, so
// the file can be neither replaced nor written while it is open.
HANDLE OpenAsMonitor() {
    return CreateFileW(L"Quarnet.ini", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

class ProfileFileTest : public ::testing::Test {
  protected:
    TempDir dir;
};

TEST_F(ProfileFileTest, CreatesAMissingFileAndReplacesAnExistingOne) {
    ASSERT_TRUE(WriteProfileString(kFile, "Config", "A", "1"));
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal);
    ASSERT_TRUE(WriteProfileString(kFile, "Config", "B", "2"));
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal + "B=2\r\n");
    EXPECT_EQ(Stored("B"), "2");
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST_F(ProfileFileTest, KeepsTheFilesAttributes) {
    Store("Quarnet.ini", kOriginal);
    const DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
    ASSERT_TRUE(SetFileAttributesW(L"Quarnet.ini", attributes));
    ASSERT_TRUE(WriteProfileString(kFile, "Config", "A", "2"));
    EXPECT_EQ(GetFileAttributesW(L"Quarnet.ini") & ~FILE_ATTRIBUTE_NOT_CONTENT_INDEXED, attributes);
    EXPECT_EQ(Stored("A"), "2");
}

// What the C runtime's fopen gives: read and write shared, deletion not. The
// file cannot be replaced, so it is written in place at once, as the
// platform's profile functions write it; the holder reads the new content.
TEST_F(ProfileFileTest, WritesInPlaceBesideAHolderThatSharesWriting) {
    Store("Quarnet.ini", kOriginal);
    HANDLE holder = CreateFileW(L"Quarnet.ini", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const ULONGLONG start = GetTickCount64();
    const FileResult result = WriteProfileString(kFile, "Config", "A", "22");
    EXPECT_LT(GetTickCount64() - start, 1000u);
    char seen[64] = {};
    DWORD n = 0;
    EXPECT_TRUE(ReadFile(holder, seen, sizeof seen - 1, &n, nullptr));
    CloseHandle(holder);
    EXPECT_TRUE(result) << result.systemError;
    EXPECT_EQ(std::string(seen, n), "[Config]\r\nA=22\r\n");
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

// A reader looping beside the writer always finds the file: the new file
// takes the old one's place in one step, never after a delete or a rename.
TEST_F(ProfileFileTest, AReaderBesideTheWriterAlwaysFindsTheFile) {
    Store("Quarnet.ini", kOriginal);
    std::atomic<bool> writing{true};
    std::future<std::pair<int, int>> reader = std::async(std::launch::async, [&] {
        int looks = 0, missed = 0;
        while (writing) {
            HANDLE file = CreateFileW(L"Quarnet.ini", GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ++looks;
            if (file != INVALID_HANDLE_VALUE) {
                CloseHandle(file);
            } else if (GetLastError() == ERROR_FILE_NOT_FOUND) {
                ++missed;
            }
        }
        return std::pair{looks, missed};
    });
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(WriteProfileString(kFile, "Config", "A", std::to_string(i)));
    }
    writing = false;
    const auto [looks, missed] = reader.get();
    std::printf("%d looks beside 100 writes, %d missed the file\n", looks, missed);
    EXPECT_GT(looks, 0);
    EXPECT_EQ(missed, 0);
}

TEST_F(ProfileFileTest, LeavesAReadOnlyFileAloneAtOnce) {
    Store("Quarnet.ini", kOriginal);
    ASSERT_TRUE(SetFileAttributesW(L"Quarnet.ini", FILE_ATTRIBUTE_READONLY));
    const ULONGLONG start = GetTickCount64();
    const FileResult result = WriteProfileString(kFile, "Config", "A", "2");
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(result.error, FileError::Replace);
    EXPECT_EQ(result.systemError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal);
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

// Nothing to write, nothing refused: a dialog opened on a read-only file that
// already holds what the opening writes reports no failure, as on Linux.
TEST_F(ProfileFileTest, AcceptsAWriteToAReadOnlyFileThatChangesNothing) {
    Store("Quarnet.ini", kOriginal);
    const std::string stored = Stored("A");
    ASSERT_TRUE(SetFileAttributesW(L"Quarnet.ini", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(WriteProfileString(kFile, "Config", "A", stored));
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal);
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST_F(ProfileFileTest, WaitsForTheMonitoringSystemToLetGo) {
    Store("Quarnet.ini", kOriginal);
    HANDLE monitor = OpenAsMonitor();
    ASSERT_NE(monitor, INVALID_HANDLE_VALUE);
    std::thread release([monitor] {
        Sleep(400);
        CloseHandle(monitor);
    });
    const FileResult result = WriteProfileString(kFile, "Config", "A", "2");
    release.join();
    EXPECT_TRUE(result) << result.systemError;
    EXPECT_EQ(Stored("A"), "2");
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

// Held by a program that shares nothing, for a moment: a read waits for it as
// a write does. Within one operator action (a wait scope) the waits of all
// its reads and writes together stay within one allowance.
TEST_F(ProfileFileTest, AReadWaitsForAHeldFileAndAnActionWaitsOneAllowanceInAll) {
    Store("Quarnet.ini", kOriginal);
    const auto holdAll = [] {
        return CreateFileW(L"Quarnet.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE held = holdAll();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        Sleep(300);
        CloseHandle(held);
    });
    std::string bytes;
    const FileResult read = ReadProfileFile(kFile, bytes);
    release.join();
    EXPECT_TRUE(read) << read.systemError;
    EXPECT_EQ(bytes, kOriginal);

    held = holdAll();
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const ULONGLONG start = GetTickCount64();
    {
        ProfileWait action;
        for (int i = 0; i < 3; ++i) {
            const FileResult failed = ReadProfileFile(kFile, bytes, action);
            EXPECT_EQ(failed.error, FileError::Read);
            EXPECT_EQ(failed.systemError, ERROR_SHARING_VIOLATION);
        }
        const auto writeA = [](std::string_view file) {
            return ProfileWrite(file, "Config", "A", "2");
        };
        EXPECT_EQ(EditProfileFile(kFile, writeA, action).error, FileError::Read);
    }
    const ULONGLONG waited = GetTickCount64() - start;
    CloseHandle(held);
    EXPECT_GE(waited, 1500u);
    EXPECT_LT(waited, 4000u);
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal);
}

// A writer killed in the middle leaves its temporary file under its one
// fixed name; the next one replaces it, and touches no other file.
TEST_F(ProfileFileTest, ReplacesTheTemporaryFileOfAKilledWriter) {
    Store("Quarnet.ini", kOriginal);
    Store(".Quarnet.ini.tmp", "x");
    Store(".Quarnet.ini.notes.tmp", "y");
    ASSERT_TRUE(WriteProfileString(kFile, "Config", "A", "2"));
    EXPECT_FALSE(fs::exists(".Quarnet.ini.tmp"));
    EXPECT_TRUE(fs::exists(".Quarnet.ini.notes.tmp"));
}

TEST_F(ProfileFileTest, GivesUpOnAFileHeldOpenAndKeepsItsContent) {
    Store("Quarnet.ini", kOriginal);
    HANDLE monitor = OpenAsMonitor();
    ASSERT_NE(monitor, INVALID_HANDLE_VALUE);
    const ULONGLONG start = GetTickCount64();
    const FileResult result = WriteProfileString(kFile, "Config", "A", "2");
    const ULONGLONG waited = GetTickCount64() - start;
    CloseHandle(monitor);
    EXPECT_GE(waited, 1500u);
    EXPECT_LT(waited, 5000u);
    EXPECT_EQ(result.error, FileError::Replace);
    EXPECT_NE(result.systemError, 0);
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal);
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

TEST_F(ProfileFileTest, ReportsAFolderInTheFilesPlace) {
    fs::create_directory("Quarnet.ini");
    const FileResult result = WriteProfileString(kFile, "Config", "A", "1");
    EXPECT_EQ(result.error, FileError::Read);
    EXPECT_EQ(result.systemError, static_cast<int>(kErrorDirectoryNotSupported));
    EXPECT_EQ(Stored("A"), "");
}

TEST_F(ProfileFileTest, ReportsAMissingFolderAsCreateFailure) {
    const FileResult result = WriteProfileString("./missing/Quarnet.ini", "Config", "A", "1");
    EXPECT_EQ(result.error, FileError::Create);
    EXPECT_FALSE(fs::exists("missing"));
}

// Another writer inside its edit (a thread here) holds the writers' lock: a
// write through another spelling of the same path waits for it and gives up
// after about two seconds, the file unchanged.
TEST_F(ProfileFileTest, AWriterGivesUpWhileAnotherHoldsTheLock) {
    Store("Quarnet.ini", kOriginal);
    std::promise<void> inside, release;
    std::thread holder([&] {
        EXPECT_TRUE(EditProfileFile(kFile, [&](std::string_view file) {
            inside.set_value();
            release.get_future().wait();
            return std::string(file);
        }));
    });
    inside.get_future().wait();
    const FileResult result = WriteProfileString(".\\QUARNET.INI", "Config", "A", "2");
    release.set_value();
    holder.join();
    EXPECT_EQ(result.error, FileError::Locked);
    EXPECT_EQ(Slurp("Quarnet.ini"), kOriginal);
    EXPECT_TRUE(WriteProfileString(kFile, "Config", "A", "2"));
}

TEST_F(ProfileFileTest, RefusesAnInvalidKeyWithoutTouchingTheFile) {
    const FileResult result = WriteProfileString(kFile, "Config", "A=B", "1");
    EXPECT_EQ(result.error, FileError::InvalidKey);
    EXPECT_FALSE(fs::exists("Quarnet.ini"));
}

const std::string kStation =
    "[Config]\r\nStationName=North\r\nAddress=Main Road 1\r\nGASCAPACITY=30\r\nDIESELS=12\r\n";

void ExpectStationKept() {
    for (const char* key : {"StationName", "Address", "GASCAPACITY", "DIESELS"}) {
        EXPECT_EQ(Stored(key), ProfileRead(kStation, "Config", key, 1000)) << key;
    }
}

unsigned long long FileIndexOf(const wchar_t* path) {
    HANDLE file = CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// The monitoring system writes a key that we never write through the
// platform's own profile function, each of the first two times our edit looks
// at the file, so that its write lands between our read and our replacement:
// it is read and our key written again.
TEST_F(ProfileFileTest, AProfileFunctionsWriteWhileWeEditIsKept) {
    Store("Quarnet.ini", kStation);
    int looks = 0;
    const FileResult result = EditProfileFile(kFile, [&](std::string_view file) {
        if (++looks <= 2) {
            EXPECT_TRUE(WritePrivateProfileStringA("Config", "TriggerUploadFlag",
                                                   std::to_string(looks).c_str(), kFile.c_str()));
        }
        return ProfileWrite(file, "Config", "GASSALES", "2000");
    });
    ASSERT_TRUE(result) << result.systemError;
    EXPECT_EQ(Stored("TriggerUploadFlag"), std::to_string(std::min(looks, 2)));
    EXPECT_EQ(Stored("GASSALES"), "2000");
    ExpectStationKept();
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

// A writer has emptied the file when our save comes, and writes its text
// through the same handle after it: our save goes into that very file, so
// the other writer's text is what the file ends with, never our key alone.
TEST_F(ProfileFileTest, AFileEmptiedByAnotherWriterGetsItsTextAfterOurSave) {
    Store("Quarnet.ini", kStation);
    const unsigned long long index = FileIndexOf(L"Quarnet.ini");
    HANDLE editor = CreateFileW(L"Quarnet.ini", GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(editor, INVALID_HANDLE_VALUE);
    const FileResult result = WriteProfileString(kFile, "Config", "GASSALES", "2000");
    DWORD n = 0;
    EXPECT_TRUE(
        WriteFile(editor, kStation.data(), static_cast<DWORD>(kStation.size()), &n, nullptr));
    CloseHandle(editor);
    EXPECT_TRUE(result) << result.systemError;
    EXPECT_EQ(FileIndexOf(L"Quarnet.ini"), index);
    ExpectStationKept();
    EXPECT_EQ(FilesIn(dir.path()), 1);
}

// Whatever stands at the temporary file's fixed name, the save is made; a
// link there is never followed.
TEST_F(ProfileFileTest, WhateverStandsAtTheTemporaryNameNeverStopsASave) {
    HANDLE held = INVALID_HANDLE_VALUE;
    const struct {
        const char* name;
        std::function<void()> make;
    } kCases[] = {
        {"a folder", [] { fs::create_directory(".Quarnet.ini.tmp"); }},
        {"a file held open",
         [&] {
             Store(".Quarnet.ini.tmp", "x");
             held = CreateFileW(L".Quarnet.ini.tmp", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
         }},
        {"a link to another file",
         [] {
             std::error_code ignored;
             fs::create_symlink("other.txt", ".Quarnet.ini.tmp", ignored);
         }},
    };
    for (const auto& c : kCases) {
        TempDir folder;
        Store("Quarnet.ini", kStation);
        Store("other.txt", "other");
        c.make();
        const FileResult result = WriteProfileString(kFile, "Config", "GASSALES", "2000");
        EXPECT_TRUE(result) << c.name << ": " << result.systemError;
        EXPECT_EQ(Stored("GASSALES"), "2000") << c.name;
        EXPECT_EQ(Slurp("other.txt"), "other") << c.name;
        int others = 0;
        for (const auto& entry : fs::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            others += name != "Quarnet.ini" && name != "other.txt" && name != ".Quarnet.ini.tmp";
        }
        EXPECT_EQ(others, 0) << c.name;
        if (held != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(held, INVALID_HANDLE_VALUE));
    }
}

// NUL bytes at the end are what a write in place cut short leaves: the next
// write drops them, also one that changes no value.
TEST_F(ProfileFileTest, TheNextWriteDropsATornTail) {
    Store("Quarnet.ini", kStation + std::string(7, '\0'));
    EXPECT_EQ(Stored("DIESELS"), "12");
    ASSERT_TRUE(WriteProfileString(kFile, "Config", "DIESELS", "12"));
    EXPECT_EQ(Slurp("Quarnet.ini"), kStation);
}

}  // namespace
}  // namespace quarnet
