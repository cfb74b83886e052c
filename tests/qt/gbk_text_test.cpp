#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/TextCodec.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/GbkText.h"

namespace quarnet {
namespace {

std::string Gbk(const char8_t* utf8) {
    return *Utf8ToGbk(reinterpret_cast<const char*>(utf8));
}

QString Q(const char8_t* utf8) {
    return QString::fromUtf8(reinterpret_cast<const char*>(utf8));
}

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
    for (const std::string& bytes : cases) {
        EXPECT_EQ(GbkText::FromBytes(bytes).Bytes(), bytes);
        EXPECT_EQ(GbkText::FromBytes(bytes, GbkText::Breaks::CrLf).Bytes(), bytes);
    }
}

TEST(GbkText, ShowsOneCharacterPerStoredCharacter) {
    EXPECT_EQ(GbkText::FromBytes(Gbk(u8"加油站A")).Chars(), Q(u8"加油站A"));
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
    auto typed = stored.Edited(stored.Chars().left(2) + Q(u8"站") + stored.Chars().mid(2));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->Bytes(),
              "\xFF"
              "a" +
                  Gbk(u8"站") + "b\x81");
    auto erased = stored.Edited(stored.Chars().mid(1));
    ASSERT_TRUE(erased);
    EXPECT_EQ(erased->Bytes(), "ab\x81");
}

TEST(GbkText, EditWithACharacterThatGbkCannotStoreIsRefused) {
    const GbkText stored = GbkText::FromBytes("ab");
    EXPECT_FALSE(stored.Edited(Q(u8"ab😀")));
    EXPECT_FALSE(stored.Edited(Q(u8"ab\uFFFD")));
}

TEST(GbkText, NewLineBreakIsCrLfOnlyInMultiLineText) {
    const QString withBreak = QStringLiteral("a\nb");
    EXPECT_EQ(GbkText::FromBytes("ab", GbkText::Breaks::CrLf).Edited(withBreak)->Bytes(), "a\r\nb");
    EXPECT_EQ(GbkText::FromBytes("ab").Edited(withBreak)->Bytes(), "a\nb");
}

TEST(DialogUnits, ScaleByBaseUnitsRoundingToNearestPixel) {
    const DialogUnits units(6, 16);
    const struct {
        int dialogUnits, x, y;
    } cases[] = {{0, 0, 0}, {1, 2, 2}, {3, 5, 6}, {4, 6, 8}, {14, 21, 28}, {635, 953, 1270}};
    for (const auto& c : cases) {
        EXPECT_EQ(units.X(c.dialogUnits), c.x) << c.dialogUnits;
        EXPECT_EQ(units.Y(c.dialogUnits), c.y) << c.dialogUnits;
    }
    const ControlDef edit{ControlKind::Edit, 1001, "", 114, 30, 109, 14, style::kEdit};
    EXPECT_EQ(units.Rect(edit), QRect(171, 60, 164, 28));
}

TEST(DialogUnits, ShellDialogFontHasTheChineseCharacters) {
    const DialogResource resource{1, "", 10, 10, "MS Shell Dlg", 8, style::kRegionDialog, {}};
    const QFont font = DialogFont(resource);
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(U'站'));
}

}  // namespace
}  // namespace quarnet
