#include "platform/DialogMetrics.h"

#include <algorithm>

namespace quarnet {
namespace {

// value * numerator / denominator, rounded half away from zero.
int MulDiv(int value, int numerator, int denominator) {
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = product >= 0 ? denominator / 2 : -denominator / 2;
    return static_cast<int>((product + half) / denominator);
}

}  // namespace

int FontPixels(int pointSize, int dpi) {
    return MulDiv(pointSize, dpi, 72);
}

BaseUnits ChineseDialogBaseUnits(int pointSize, int dpi) {
    const int em = FontPixels(pointSize > 0 ? pointSize : 8, dpi);
    return {(em + 1) / 2, em};
}

int UnitsToPixels(int units, int base, int unitsPerBase) {
    return MulDiv(units, base, unitsPerBase);
}

PixelSize DialogPixels(const DialogResource& resource, BaseUnits base) {
    return {UnitsToPixels(resource.cx, base.x, 4), UnitsToPixels(resource.cy, base.y, 8)};
}

FittedDialog FitDialog(PixelSize full, PixelSize room, int bar) {
    FittedDialog fit{full};
    if (fit.client.height > room.height) {
        fit = {{full.width + bar, room.height}, false, true};
    }
    if (fit.client.width > room.width) {
        fit.across = true;
        fit.client.width = room.width;
        fit.down = fit.down || full.height + bar > room.height;
        fit.client.height = std::min(full.height + bar, room.height);
    }
    return fit;
}

int ScrollToShow(int position, int page, int low, int high) {
    if (low < position || high - low > page) return low;
    if (high > position + page) return high - page;
    return position;
}

}  // namespace quarnet
