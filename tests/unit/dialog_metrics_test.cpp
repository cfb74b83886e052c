#include <gtest/gtest.h>

#include <set>

#include "platform/DialogMetrics.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"

namespace quarnet {
namespace {

TEST(DialogMetrics, BaseUnitsFollowTheFontsPixelsAtEachDpi) {
    const struct {
        int dpi;
        BaseUnits base;
    } cases[] = {{96, {6, 11}}, {120, {7, 13}}, {144, {8, 16}}, {192, {11, 21}}};
    for (const auto& c : cases) EXPECT_EQ(ChineseDialogBaseUnits(8, c.dpi), c.base) << c.dpi;
}

// The sizes an operator meets on a Chinese system.
TEST(DialogMetrics, EveryDialogHasItsSizeOnAChineseSystem) {
    const struct {
        int id;
        PixelSize at96, at144;
    } cases[] = {
        {IDD_QUARNET_DIALOG, {578, 344}, {770, 500}}, {IDD_GDQY, {953, 393}, {1270, 572}},
        {IDD_FS_SD, {1055, 473}, {1406, 688}},        {IDD_HB_ZJK, {1139, 560}, {1518, 814}},
        {IDD_ZJ_JH, {953, 468}, {1270, 680}},
    };
    std::set<int> given;
    for (const auto& c : cases) {
        const DialogResource& resource = *FindDialogResource(c.id);
        EXPECT_EQ(DialogPixels(resource, ChineseDialogBaseUnits(8, 96)), c.at96) << c.id;
        EXPECT_EQ(DialogPixels(resource, ChineseDialogBaseUnits(8, 144)), c.at144) << c.id;
        given.insert(c.id);
    }
    for (int id : EveryDialogId()) EXPECT_TRUE(given.count(id)) << "no size given for " << id;
}

TEST(DialogMetrics, UnitsRoundToTheNearestPixelHalfAwayFromZero) {
    const struct {
        int units, base, per, pixels;
    } cases[] = {{0, 6, 4, 0}, {1, 6, 4, 2}, {3, 11, 8, 4}, {4, 11, 8, 6}, {-3, 6, 4, -5}};
    for (const auto& c : cases) {
        EXPECT_EQ(UnitsToPixels(c.units, c.base, c.per), c.pixels) << c.units << "/" << c.base;
    }
}

TEST(DialogMetrics, ADialogLargerThanTheRoomScrollsInTheDirectionsItIsLarger) {
    const PixelSize full{1139, 560};
    const struct {
        PixelSize room;
        FittedDialog fit;
    } cases[] = {
        {{1139, 560}, {{1139, 560}, false, false}},
        {{1366, 500}, {{1156, 500}, false, true}},  // widened by the bar
        {{1150, 500}, {{1150, 500}, true, true}},   // no room for the bar
        {{1024, 700}, {{1024, 577}, true, false}},  // the bar below fits
        {{1024, 570}, {{1024, 570}, true, true}},   // it does not
    };
    for (const auto& c : cases) {
        const FittedDialog fit = FitDialog(full, c.room, 17);
        EXPECT_EQ(fit, c.fit) << c.room.width << "x" << c.room.height << ": " << fit.client.width
                              << "x" << fit.client.height;
    }
}

// A field with its label: shown whole when it fits, its start (the label)
// first when it does not, and not moved when it is in view already.
TEST(DialogMetrics, ScrollingToAPartShowsItWholeOrItsStart) {
    const struct {
        int position, page, low, high, to;
    } cases[] = {
        {0, 100, 10, 50, 0},        // in view
        {0, 100, 80, 150, 50},      // below: just far enough
        {200, 100, 150, 180, 150},  // above
        {0, 100, 80, 300, 80},      // longer than the page: its start
        {200, 100, 150, 400, 150},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollToShow(c.position, c.page, c.low, c.high), c.to)
            << c.position << " " << c.low << "-" << c.high;
    }
}

}  // namespace
}  // namespace quarnet
