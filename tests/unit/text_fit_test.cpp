#include <gtest/gtest.h>

#include "platform/FieldMarks.h"
#include "platform/Layout.h"
#include "platform/TextFit.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"

namespace quarnet {
namespace {

// A width budget of `room` characters.
std::u16string Fit(std::u16string_view hint, std::size_t room) {
    return FitHint(hint, [room](std::u16string_view text) { return text.size() <= room; });
}

TEST(FitHint, AShortenedHintEndsWithAnEllipsisAndNeverCutsANumber) {
    const struct {
        std::u16string_view hint;
        std::size_t room;
        std::u16string_view shown;
    } cases[] = {
        {u"只能填数字和小数点，最多999位", 16, u"只能填数字和小数点，最多999位"},
        // Neither "最多99…" nor "最多9…": the limit stays whole or goes.
        {u"只能填数字和小数点，最多999位", 15, u"只能填数字和小数点，最多…"},
        {u"最多999位汉字", 6, u"最多999…"},
        {u"最多999位汉字", 5, u"最多…"},
        {u"不大于10.5的数字", 6, u"不大于…"},
        {u"不大于10.5的数字", 8, u"不大于10.5…"},
        {u"最多50位", 1, u"…"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fit(c.hint, c.room), c.shown) << c.room;
    }
}

// Every label that the layouts draw may grow left up to its neighbour on the
// row, never over it, and keeps its right edge.
TEST(LabelLeftLimit, StaysRightOfTheNeighbourOnTheRow) {
    for (int id : EveryDialogId()) {
        const DialogResource& res = *FindDialogResource(id);
        for (const ControlDef& label : res.controls) {
            if (label.kind != ControlKind::Label) continue;
            const int limit = LabelLeftLimit(res, label);
            EXPECT_LE(limit, label.x);
            EXPECT_GE(limit, std::min<int>(kLabelMargin, label.x));
            for (const ControlDef& other : res.controls) {
                const bool sameRow = other.y < label.y + label.cy && label.y < other.y + other.cy;
                if (&other == &label || !sameRow || other.x + other.cx > label.x) continue;
                EXPECT_GE(limit, other.x + other.cx) << id << " " << label.y;
            }
        }
    }
}

// A field's label makes room for the advice sign at its right, moving its
// text into the free space at its left; its text is never cut for the sign.
TEST(FitLabel, LeavesTheSignItsRoomAndKeepsTheTextWhole) {
    const struct {
        int left, right, text, limit, signRight;
        LabelSpan span;
    } cases[] = {
        {100, 160, 40, 10, 200, {100, 160}},  // fits, far from its field
        {100, 160, 40, 10, 150, {100, 150}},  // narrows; the text still fits
        {100, 160, 60, 10, 140, {80, 140}},   // text runs up to the field: moves left
        {100, 160, 80, 10, 160, {80, 160}},   // too wide, no sign: grows left
        {100, 160, 60, 90, 140, {90, 150}},   // no free room: the text wins
        {100, 160, 60, 100, 140, {100, 160}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitLabel(c.left, c.right, c.text, c.limit, c.signRight), c.span)
            << c.left << " " << c.text << " " << c.limit << " " << c.signRight;
    }
}

// The sign in its room: the full side, clear of the label's text and of a
// required frame; its strokes two pixels at 96 DPI and in step with the DPI.
TEST(AdviceSign, FillsItsRoomClearOfTheLabelAndTheFrame) {
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        const int em = 12 * dpi / 96, height = 23 * dpi / 96;
        const MarkRect field{500, 40, 600, 40 + height};
        const int textEnd = field.left - AdviceSignRoom(height, em, dpi);
        const MarkRect sign = AdviceSignPlace(field, textEnd, field.right, em, dpi);
        EXPECT_EQ(sign.Width(), AdviceSignSide(height, em));
        EXPECT_EQ(sign.Height(), sign.Width());
        EXPECT_GE(sign.Width(), em);
        EXPECT_GT(sign.left, textEnd);
        EXPECT_LT(sign.right, RequiredFrame(field, dpi).left);
        const WarningSign drawn = WarningSignIn(sign, dpi);
        EXPECT_EQ(drawn.bar.Width(), MarkStroke(dpi));
        EXPECT_EQ(MarkStroke(dpi), 2 * dpi / 96);
        EXPECT_GE(drawn.bar.Height(), 2 * MarkStroke(dpi));
        EXPECT_LT(drawn.bar.bottom, drawn.dot.top) << "a bar and a dot";
    }
    EXPECT_GE(ContrastRatio(kAdviceRgb, 0xF0F0F0), 3.0) << "against the dialog face";
    EXPECT_GE(ContrastRatio(kAdviceRgb, 0xFFFFFF), 4.5) << "the white \"!\" on it";
}

// Where a label could not make room, the sign goes right of its field when
// that room holds it whole, else to the side with more room, smaller.
TEST(AdviceSign, GoesRightOfItsFieldWhereItsLabelLeftNoRoom) {
    const MarkRect field{100, 0, 200, 20};  // at 96 DPI: the sign 16 px, gaps 2 and 3
    const struct {
        int roomLeft, roomRight;
        MarkRect sign;
    } cases[] = {
        {79, 200, {81, 2, 97, 18}},    // room at the left: there, whatever the right has
        {90, 300, {203, 2, 219, 18}},  // none at the left: right of the field
        {88, 212, {90, 6, 97, 13}},    // neither whole: the left has more
        {95, 216, {203, 5, 213, 15}},  // neither whole: the right has more
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AdviceSignPlace(field, c.roomLeft, c.roomRight, 12, 96), c.sign)
            << c.roomLeft << " " << c.roomRight;
    }
}
}  // namespace
}  // namespace quarnet
