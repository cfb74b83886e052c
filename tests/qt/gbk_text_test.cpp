/*
 * Checks GbkText as a lossless view of stored GBK bytes: any bytes, even ones that are not valid
 * GBK, come back unchanged, each stored character shows as one character, and undecodable bytes
 * show as U+FFFD. An edit keeps the bytes outside the changed span and is refused when it holds
 * something GBK cannot store. The remaining tests check the conversion from dialog units to
 * logical pixels and the font used for the shell dialog face.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include "platform/qt/DialogUnits.h"
#include "platform/qt/GbkText.h"
#include "tests/qt/TestText.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

TEST(GbkText, StoredBytesComeBackUnchanged) {
    const std::string cases[] = {
        "",
        "abc",
        Gbk(u8"加油站A"),
        "a\r\nb",
        "\xFF",    // no GBK character
        "ab\x81",  // a lead byte without its second byte
        "\x81\x20"
        "x",  // a lead byte before a byte that cannot follow it
        "\r\r\n\n",
    };
    // Both break modes must give the same bytes back, so CrLf mode may not rewrite lone or doubled
    // \r and \n, as in "\r\r\n\n".
    for (const std::string& bytes : cases) {
        EXPECT_EQ(GbkText::FromBytes(bytes).Bytes(), bytes);
        EXPECT_EQ(GbkText::FromBytes(bytes, GbkText::Breaks::CrLf).Bytes(), bytes);
    }
}

TEST(GbkText, ShowsOneCharacterPerStoredCharacter) {
    EXPECT_EQ(GbkText::FromBytes(Gbk(u8"加油站A")).Chars(), Q(u8"加油站A"));
    // Even without CrLf mode, a stored \r\n shows as one \n.
    EXPECT_EQ(GbkText::FromBytes("a\r\nb").Chars(), QStringLiteral("a\nb"));
    EXPECT_EQ(GbkText::FromBytes("a\xFF"
                                 "b")
                  .Chars(),
              Q(u8"a\uFFFDb"));
}

TEST(GbkText, EditKeepsTheBytesAroundTheChange) {
    const GbkText stored = GbkText::FromBytes(
        "\xFF"
        "ab\x81");
    // The stored text is FF, a, b, 81, which shows as U+FFFD, a, b and a last character. Putting a
    // character after the first two keeps the FF byte before it and the lone 81 after it byte for
    // byte.
    auto typed = stored.Edited(stored.Chars().left(2) + Q(u8"站") + stored.Chars().mid(2));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Bytes(),
              "\xFF"
              "a" +
                  Gbk(u8"站") + "b\x81");
    // Erasing the first shown character drops only its one undecodable byte.
    auto erased = stored.Edited(stored.Chars().mid(1));
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->Bytes(), "ab\x81");
}

TEST(GbkText, EditWithACharacterThatGbkCannotStoreIsRefused) {
    const GbkText stored = GbkText::FromBytes("ab");
    EXPECT_FALSE(stored.Edited(Q(u8"ab😀")));
    // A typed U+FFFD does not stand for any stored byte, so it is refused like the emoji.
    EXPECT_FALSE(stored.Edited(Q(u8"ab\uFFFD")));
}

TEST(GbkText, NewLineBreakIsCrLfOnlyInMultiLineText) {
    const QString withBreak = QStringLiteral("a\nb");
    // Only in CrLf mode does a typed \n become \r\n in the bytes.
    EXPECT_EQ(GbkText::FromBytes("ab", GbkText::Breaks::CrLf).Edited(withBreak)->Bytes(), "a\r\nb");
    EXPECT_EQ(GbkText::FromBytes("ab").Edited(withBreak)->Bytes(), "a\nb");
}

TEST(DialogUnits, DevicePixelsBecomeLogicalOnesAtTheScreensRatio) {
    const ControlDef edit{ControlKind::Edit, 1001, "", 114, 30, 109, 14, style::kEdit};
    // With base units 6 x 11: x = 114*6/4 = 171, y = 30*11/8 = 41.25 -> 41, width = 109*6/4 =
    // 163.5 -> 164, height = 14*11/8 = 19.25 -> 19.
    EXPECT_EQ(DialogUnits(BaseUnits{6, 11}).Rect(edit), QRect(171, 41, 164, 19));
    // 8 x 16 device pixels at a ratio of 1.5: 228, 60, 218 x 28 device pixels.
    EXPECT_EQ(DialogUnits(BaseUnits{8, 16}, 1.5).Rect(edit), QRect(152, 40, 145, 19));
}

TEST(DialogUnits, ShellDialogFontHasTheChineseCharactersAtTheSystemsEm) {
    const DialogResource resource{1, "", 10, 10, "MS Shell Dlg", 8, style::kRegionDialog, {}};
    const QScreen& screen = *QGuiApplication::primaryScreen();
    const QFont font = DialogFont(resource, screen);
    // Scaled to device pixels, the font's pixel size must match FontPixels for 8 points at the
    // screen's DPI to within one pixel, and the font must cover CJK characters.
    EXPECT_NEAR(QFontInfo(font).pixelSize() * screen.devicePixelRatio(),
                FontPixels(8, DeviceDpi(screen)), 1.0);
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'站'));
}

}  // namespace
}  // namespace quarnet
