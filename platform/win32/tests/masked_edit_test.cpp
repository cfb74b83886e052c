// The masked multi-line edit on the system's real control, driven by the
// messages that keyboard and clipboard cause: the dialog reads and is told
// of the real text, while the control shows and hands out only the mask.
// Needs a display. Narrow literals here are GBK at run time.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Replay.h"
#include "platform/win32/MaskedEdit.h"
#include "platform/win32/SystemText.h"
#include "platform/win32/Win32Backend.h"
#include "text/GbkLiteral.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

constexpr int kToken = 201;
constexpr int kLookAlike = 202;  // unmasked, else the same: shows what the token must look like

constexpr ControlDef kControls[] = {
    {ControlKind::PushButton, 2, "退出"_gbk, 10, 110, 40, 14, style::kButton},
    {ControlKind::Edit, kToken, "", 10, 10, 120, 40, style::kMaskedMultiLineEdit},
    {ControlKind::Edit, kLookAlike, "", 10, 60, 120, 40,
     style::kMaskedMultiLineEdit & ~style::kEditPassword},
};

constexpr DialogResource kTestDialog{901, "测试"_gbk,           150,      130, "MS Shell Dlg",
                                     8,   style::kRegionDialog, kControls};

// Records the token's text at each of its edit changes.
class TokenDialog : public CDialogEx {
  public:
    TokenDialog() : CDialogEx(kTestDialog) {}
    std::span<const EventEntry> GetMessageMap() const override;
    std::vector<std::string> changes;
};

void TokenChanged(TokenDialog& d) {
    d.changes.push_back(d.GetWindowText(kToken));
}

constexpr EventEntry kEvents[] = {{Notify::EnChange, kToken, Route<&TokenChanged>}};

std::span<const EventEntry> TokenDialog::GetMessageMap() const {
    return kEvents;
}

using Changes = std::vector<std::string>;

void Char(HWND edit, wchar_t c) {
    SendMessageW(edit, WM_CHAR, c, 1);
}

void Chars(HWND edit, std::wstring_view text) {
    for (wchar_t c : text) Char(edit, c);
}

// A key pressed with Shift and Ctrl held as given, as GetKeyState then tells.
void Key(HWND edit, UINT key, bool shift = false, bool control = false) {
    BYTE keys[256] = {};
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageW(edit, WM_KEYDOWN, key, 1);
    BYTE released[256] = {};
    SetKeyboardState(released);
}

void SelectAll(HWND edit) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

void SetClipboard(HWND owner, std::wstring_view text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(data));
    text.copy(chars, text.size());
    chars[text.size()] = L'\0';
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

struct Reading {
    HWND window;
    std::wstring text;
};

DWORD WINAPI ReadWindowText(void* reading) {
    auto& r = *static_cast<Reading*>(reading);
    r.text = WindowText(r.window);
    return 0;
}

// What the control gives another thread, as it gives another program.
// Answers the messages that the reading sends meanwhile.
std::wstring ReadFromAnotherThread(HWND window) {
    Reading reading{window, L""};
    HANDLE thread = CreateThread(nullptr, 0, ReadWindowText, &reading, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) !=
           WAIT_OBJECT_0) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(thread);
    return reading.text;
}

// The control's client area as it paints it.
std::vector<DWORD> Picture(HWND control) {
    RECT client;
    GetClientRect(control, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(control);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    GdiFlush();
    const auto* pixels = static_cast<const DWORD*>(bits);
    std::vector<DWORD> picture(pixels, pixels + client.right * client.bottom);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(control, screen);
    return picture;
}

std::wstring Mask(std::size_t count) {
    return std::wstring(count, MaskedEdit::kMask);
}

class MaskedEditTest : public ::testing::Test {
  protected:
    void SetUp() override { backend.AnswerMessageBoxes(transcript); }

    // Runs `step` inside the test dialog's modal loop, with the focus on
    // the token.
    void Run(const std::function<void(Win32Window&, HWND token)>& step) {
        backend.SetDriver([&] {
            Win32Window& w = backend.Top();
            if (!ran) {
                ran = true;
                w.Focus(kToken);
                step(w, GetDlgItem(w.Handle(), kToken));
            }
            w.Command(IDCANCEL);
        });
        EXPECT_NE(backend.RunModal(dialog, kTestDialog), -1) << backend.CreateError();
        EXPECT_TRUE(ran);
    }

    std::ostringstream messages;
    Transcript transcript{messages};
    Win32Backend backend;
    TokenDialog dialog;
    bool ran = false;
};

TEST_F(MaskedEditTest, KeyboardAndClipboardEditTheRealTextWithOneChangeEach) {
    Run([&](Win32Window&, HWND token) {
        Chars(token, L"a中\r");
        SetClipboard(token, L"xy");
        Char(token, 0x16);  // Ctrl+V
        Key(token, VK_INSERT, true);
        Char(token, VK_BACK);
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(2) + L"\r\n" + Mask(3));
        SendMessageW(token, EM_SETSEL, 0, 0);
        Key(token, VK_DELETE);
        SendMessageW(token, EM_SETSEL, 1, 3);
        Char(token, VK_BACK);  // the line break
        SelectAll(token);
        Chars(token, L"z");
    });
    EXPECT_EQ(dialog.changes,
              (Changes{"a", "a中"_gbk, "a中\r\n"_gbk, "a中\r\nxy"_gbk, "a中\r\nxyxy"_gbk,
                       "a中\r\nxyx"_gbk, "中\r\nxyx"_gbk, "中xyx"_gbk, "z"}));
    EXPECT_EQ(messages.str(), "");
}

TEST_F(MaskedEditTest, ControlShowsAndHandsOutOneMaskPerCharacterKeepingTheLines) {
    Run([&](Win32Window& w, HWND token) {
        w.SetWindowText(kToken, "ab\r\n中 d"_gbk);
        EXPECT_EQ(w.GetWindowText(kToken), "ab\r\n中 d"_gbk);
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(2) + L"\r\n" + Mask(3));

        w.Focus(kLookAlike);  // no caret in the picture
        const HWND lookAlike = GetDlgItem(w.Handle(), kLookAlike);
        SetWindowTextW(lookAlike, L"ab\r\n中 d");
        EXPECT_NE(Picture(token), Picture(lookAlike));
        SetWindowTextW(lookAlike, (Mask(2) + L"\r\n" + Mask(3)).c_str());
        EXPECT_EQ(Picture(token), Picture(lookAlike));
        EXPECT_EQ(ImmGetContext(token), nullptr) << "an input method would show the text";
    });
    EXPECT_EQ(dialog.changes, Changes{});
}

TEST_F(MaskedEditTest, CopyCutAndUndoGiveNothingAway) {
    Run([&](Win32Window&, HWND token) {
        Chars(token, L"secret");
        Char(token, VK_BACK);
        SetClipboard(token, L"clip");
        SelectAll(token);
        Char(token, 0x03);  // Ctrl+C
        Char(token, 0x18);  // Ctrl+X
        Char(token, 0x1A);  // Ctrl+Z
        Key(token, VK_INSERT, false, true);
        Key(token, VK_DELETE, true);
        for (UINT message : {WM_COPY, WM_CUT, WM_UNDO, EM_UNDO}) {
            SendMessageW(token, message, 0, 0);
        }
        EXPECT_EQ(ClipboardText(token), L"clip");
        EXPECT_EQ(WindowText(token), L"secre");
    });
    EXPECT_EQ(dialog.changes.size(), 7u);
}

TEST_F(MaskedEditTest, RefusedCharactersReachNeitherTextNorMask) {
    Run([&](Win32Window&, HWND token) {
        Chars(token, L"a한");
        SetClipboard(token, L"b\U0001F600");
        Char(token, 0x16);  // Ctrl+V
        SendMessageW(token, WM_IME_CHAR, L'한', 1);
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(1));
    });
    EXPECT_EQ(dialog.changes, Changes{"a"});
    const std::string refused = "message: " + GbkToUtf8(kCharacterRefusedMessage) + "\n";
    EXPECT_EQ(messages.str(), refused + refused + refused);
}

// The context menu's commands come back to the control as messages, while
// the menu is open.
TEST_F(MaskedEditTest, PasteFromTheContextMenuIsOneChange) {
    Run([&](Win32Window& w, HWND token) {
        Chars(token, L"a");
        SetClipboard(token, L"bc");
        PostMessageW(token, WM_CHAR, L'p', 1);  // the menu's &Paste, once it is open
        SendMessageW(token, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(token), -1);
        EXPECT_EQ(w.GetWindowText(kToken), "abc");
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(3));
    });
    EXPECT_EQ(dialog.changes, (Changes{"a", "abc"}));
}

// The control refuses keystrokes that would overfill its visible area and
// cuts a paste short at its text limit: the text follows its mask.
TEST_F(MaskedEditTest, WhatTheControlRefusesOrCutsShortIsSoInTheText) {
    std::string full;
    Run([&](Win32Window& w, HWND token) {
        Chars(token, std::wstring(400, L'W'));
        full = w.GetWindowText(kToken);
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(full.size()));

        w.SetWindowText(kToken, "ab");
        SendMessageW(token, EM_SETLIMITTEXT, 5, 0);
        SendMessageW(token, EM_SETSEL, 2, 2);
        SetClipboard(token, L"cdefgh");
        Char(token, 0x16);  // Ctrl+V
        EXPECT_EQ(w.GetWindowText(kToken), "abcde");
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(5));
    });
    EXPECT_GT(full.size(), 20u);
    EXPECT_LT(full.size(), 400u);
    EXPECT_EQ(dialog.changes.size(), full.size() + 1);
}

// However the control came by a text that is not the mask of its text, the
// mask is put back at once.
TEST_F(MaskedEditTest, AChangeThatDoesNotFitTheMaskIsUndone) {
    Run([&](Win32Window& w, HWND token) {
        Chars(token, L"tok");
        HLOCAL buffer = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 64);
        wcscpy(static_cast<wchar_t*>(LocalLock(buffer)), L"clear");
        LocalUnlock(buffer);
        SendMessageW(token, EM_SETHANDLE, reinterpret_cast<WPARAM>(buffer), 0);
        EXPECT_EQ(ReadFromAnotherThread(token), Mask(3));
        EXPECT_EQ(w.GetWindowText(kToken), "tok");
    });
    EXPECT_EQ(dialog.changes, (Changes{"t", "to", "tok"}));
}

}  // namespace
}  // namespace quarnet
