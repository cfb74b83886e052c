// The main dialog names the settings file that the tool edits. Whether the
// monitoring system reads it is a Windows matter, tested on the Win32 back end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/QuarnetApp.h"
#include "tests/unit/HeadlessRun.h"
#include "tests/unit/TempFolder.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

std::string U8(std::u8string_view text) {
    return std::string(text.begin(), text.end());
}

struct Shown {
    std::string line;
    bool warning = true;
};

Shown MainDialogLine() {
    Shown shown;
    ActionWrites writes;
    CQuarnetDlg dialog(writes);
    const std::string messages = RunHeadless(dialog, [&](HeadlessWindow& window) {
        shown = {window.GetWindowText(IDC_SETTINGS_FILE), window.InWarningColor(IDC_SETTINGS_FILE)};
        window.Click(IDCANCEL);
    });
    EXPECT_EQ(messages, "");
    return shown;
}

// The folder's name as the operator reads it; a character that GBK lacks
// shows as "?" and the rest of the path stays readable.
TEST(MainDialogTest, ShowsTheFullPathOfTheFileInTheCurrentFolder) {
    const struct {
        std::u8string folder;
        std::u8string shown;
    } kCases[] = {
        {u8"station", u8"station"},
        {u8"加油站 资料", u8"加油站 资料"},
        {u8"站\U0001F600点", u8"站?点"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(U8(c.folder));
        TempFolder temp;
        const std::filesystem::path folder = temp.path() / c.folder;
        std::filesystem::create_directory(folder);
        std::filesystem::current_path(folder);
        const Shown shown = MainDialogLine();
        const std::string expected =
            *Utf8ToGbk(U8(u8"设置文件：") + std::filesystem::canonical(temp.path()).string() + "/" +
                       U8(c.shown) + "/Quarnet.ini");
        EXPECT_EQ(shown.line, expected);
        EXPECT_FALSE(shown.warning);
        EXPECT_FALSE(std::filesystem::exists(folder / "Quarnet.ini")) << "the main dialog writes";
    }
}

TEST(MainDialogTest, LineOutsideTheMonitoredFolderSaysWhereTheMonitoringSystemReads) {
    EXPECT_EQ(SettingsFileLine(U8(u8"D:\\下载\\Quarnet.ini"), false),
              std::string("设置文件：D:\\下载\\Quarnet.ini"_gbk) +
                  "　注意：监控系统只读取C:\\VR\\Quarnet.ini，这里的修改不会被上传。"_gbk);
    EXPECT_EQ(SettingsFileLine("C:\\VR\\Quarnet.ini", true), "设置文件：C:\\VR\\Quarnet.ini"_gbk);
    EXPECT_EQ(SettingsFileLine("", true),
              "设置文件：当前文件夹中的Quarnet.ini（无法取得完整路径）"_gbk);
}

}  // namespace
}  // namespace quarnet
