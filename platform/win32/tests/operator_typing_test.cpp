// An operator on the real controls of a regional dialog: typing key by key
// wherever the caret is, after a handler has put a text back silently, and
// editing while the settings file cannot be written.
// Narrow literals here are GBK at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fields/ActionWrites.h"
#include "platform/Replay.h"
#include "platform/win32/Win32Backend.h"
#include "platform/win32/tests/TempDir.h"
#include "regions/CDlgGDQY.h"
#include "regions/CDlg_HB_ZJK.h"
#include "settings/Config.h"

namespace quarnet {
namespace {

struct TypingCase {
    const char* name;
    std::function<std::unique_ptr<CDialogEx>()> open;
    int id;
    std::wstring keys;  // L'\b' is Backspace
    std::string shown;
    const char* key;
};

template <class Dialog>
std::unique_ptr<CDialogEx> Open() {
    return std::make_unique<Dialog>();
}

void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << c.name;
}

const TypingCase kCases[] = {
    {"LongitudeAfterARefusedComma", Open<CDlg_HB_ZJK>, 1072, L"114,8869", "1148869", "jd"},
    {"EstablishmentDateAfterANinthDigit", Open<CDlgGDQY>, 1032, L"202101019\b5", "20210105",
     "ESTDATE"},
    {"AddressAfterItsOverflow", Open<CDlg_HB_ZJK>, 1075, std::wstring(51, L'a') + L"\bb",
     std::string(49, 'a') + "b", "jyzdzxx"},
};

class OperatorTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(OperatorTypingTest, GoesOnAtTheEndOfTheRestoredText) {
    const TypingCase& c = GetParam();
    TempDir folder;
    std::ostringstream ignored;
    Transcript transcript(ignored);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    const std::unique_ptr<CDialogEx> dialog = c.open();
    ActionWrites writes;
    writes.Attach(dynamic_cast<CFieldDialog&>(*dialog));
    std::string shown;
    backend.SetDriver([&] {
        Win32Window& window = backend.Top();
        window.Focus(c.id);
        const HWND edit = GetDlgItem(window.Handle(), c.id);
        for (wchar_t key : c.keys) SendMessageW(edit, WM_CHAR, key, 1);
        shown = window.GetWindowText(c.id);
        window.Command(IDCANCEL);
    });
    BackendScope scope(backend);
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ReadConfig(c.key), c.shown);
}

std::wstring TitleOf(HWND hwnd) {
    wchar_t title[128] = {};
    GetWindowTextW(hwnd, title, 128);
    return title;
}

// Opening the dialog fails to write its keys: one box, and the title says
// "not saved" until a write succeeds again.
TEST(NotSavedMark, StandsInTheTitleWhileWritesFail) {
    TempDir folder;
    std::filesystem::create_directory("Quarnet.ini");
    std::ostringstream messages;
    Transcript transcript(messages);
    Win32Backend backend;
    backend.AnswerMessageBoxes(transcript);
    CDlg_HB_ZJK dialog;
    ActionWrites writes;
    writes.Attach(dialog);
    std::vector<std::wstring> titles;
    backend.SetDriver([&] {
        Win32Window& window = backend.Top();
        titles.push_back(TitleOf(window.Handle()));
        window.TypeChar(1072, "1");
        titles.push_back(TitleOf(window.Handle()));
        std::filesystem::remove("Quarnet.ini");
        window.TypeChar(1072, "2");
        titles.push_back(TitleOf(window.Handle()));
        window.Command(IDCANCEL);
    });
    BackendScope scope(backend);
    dialog.DoModal();
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"张家口设置（未保存）", L"张家口设置（未保存）",
                                                 L"张家口设置"}));
    const std::string shown = messages.str();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
}

INSTANTIATE_TEST_SUITE_P(Keys, OperatorTypingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quarnet
