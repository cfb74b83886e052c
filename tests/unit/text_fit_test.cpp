#include <gtest/gtest.h>

#include "platform/Layout.h"
#include "platform/TextFit.h"
#include "res/Resource.h"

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
    for (int id : {IDD_QUARNET_DIALOG, IDD_GDQY, IDD_FS_SD, IDD_HB_ZJK, IDD_ZJ_JH}) {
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

}  // namespace
}  // namespace quarnet
