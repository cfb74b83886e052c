// The main dialog on the system's controls names the settings file it edits,
// and outside C:\VR says, in the colour that warns, where the monitoring
// system reads instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/QuarnetApp.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/tests/TempDir.h"

namespace quarnet {
namespace {

constexpr COLORREF kWarningRed = RGB(0xC0, 0x00, 0x00);
const std::wstring kWarning = L"　注意：监控系统只读取C:\\VR\\Quarnet.ini，这里的修改不会被上传。";

struct LineSeen {
    std::wstring text;
    COLORREF color = CLR_INVALID;
};

// The line as the main dialog shows it, and the colour the dialog gives the
// label when the system asks it how to paint it.
LineSeen MainDialogLine() {
    std::ostringstream messages;
    Transcript transcript(messages);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    LineSeen seen;
    backend.SetDriver([&] {
        const HWND dialog = backend.Top().Handle();
        const HWND line = GetDlgItem(dialog, IDC_SETTINGS_FILE);
        seen.text = WindowText(line);
        const HDC dc = CreateCompatibleDC(nullptr);
        SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(line));
        seen.color = GetTextColor(dc);
        DeleteDC(dc);
        backend.Top().Command(IDCANCEL);
    });
    BackendScope scope(backend);
    ActionWrites writes;
    CQuarnetDlg dialog(writes);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(messages.str(), "");
    return seen;
}

TEST(Win32MainDialogTest, ElsewhereNamesTheFileAndWarnsInRed) {
    TempDir folder;
    const LineSeen seen = MainDialogLine();
    EXPECT_EQ(seen.text, L"设置文件：" + std::filesystem::current_path().wstring() +
                             L"\\Quarnet.ini" + kWarning);
    EXPECT_EQ(seen.color, kWarningRed);
    EXPECT_FALSE(std::filesystem::exists("Quarnet.ini")) << "the main dialog writes";
}

// C:\VR by any spelling of its name, and by another drive's name for it
// (Wine's Z: is the root of the file system that holds drive C).
class Win32MonitoredFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        created_ = CreateDirectoryW(L"C:\\VR", nullptr) != 0;
        previous_ = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        if (created_) RemoveDirectoryW(L"C:\\VR");
    }

  private:
    bool created_ = false;
    std::filesystem::path previous_;
};

TEST_F(Win32MonitoredFolderTest, InCVrTheLineNamesTheFileWithoutWarning) {
    for (const wchar_t* name : {L"C:\\VR", L"c:\\vr\\"}) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(name).string());
        ASSERT_TRUE(SetCurrentDirectoryW(name));
        const LineSeen seen = MainDialogLine();
        const std::wstring folder = std::filesystem::current_path().wstring();
        EXPECT_EQ(seen.text,
                  L"设置文件：" + folder + (folder.back() == L'\\' ? L"" : L"\\") + L"Quarnet.ini");
        EXPECT_NE(seen.color, kWarningRed);
    }
}

// Wine names every folder of the host under drive Z: as well; C:\VR's Unix
// name, under Z:, is C:\VR by another name.
std::wstring CVrUnderDriveZ() {
    using UnixName = char* (*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr) return {};
    char* name = unixName(L"C:\\VR");
    if (name == nullptr) return {};
    std::wstring path = L"Z:" + std::filesystem::path(name).wstring();
    HeapFree(GetProcessHeap(), 0, name);
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

TEST_F(Win32MonitoredFolderTest, CVrByAnotherNameCountsAsCVr) {
    const std::wstring other = CVrUnderDriveZ();
    if (other.empty()) GTEST_SKIP() << "not Wine: no second name for C:\\VR to try";
    ASSERT_TRUE(SetCurrentDirectoryW(other.c_str()));
    const LineSeen seen = MainDialogLine();
    EXPECT_EQ(seen.text, L"设置文件：" + other + L"\\Quarnet.ini");
    EXPECT_NE(seen.color, kWarningRed);
}

}  // namespace
}  // namespace quarnet
