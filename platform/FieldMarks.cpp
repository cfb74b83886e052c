#include "platform/FieldMarks.h"

#include <algorithm>
#include <cmath>

namespace quarnet {
namespace {

double Linear(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(std::uint32_t rgb) {
    return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) +
           0.0722 * Linear(rgb & 0xFF);
}

}  // namespace

double ContrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int MarkStroke(int dpi) {
    return std::max(2, (2 * dpi + 48) / 96);
}

MarkRect AdviceSignPlace(int fieldLeft, int fieldTop, int fieldBottom, int roomLeft, int em,
                         int dpi) {
    const int gap = std::max(1, MarkStroke(dpi) / 2);
    const int side =
        std::max(0, std::min({em, fieldBottom - fieldTop, fieldLeft - gap - roomLeft}));
    const int top = fieldTop + (fieldBottom - fieldTop - side) / 2;
    const int right = fieldLeft - gap;
    return {right - side, top, right, top + side};
}

WarningSign WarningSignIn(const MarkRect& place, int dpi) {
    const int stroke = MarkStroke(dpi);
    const int side = std::min(place.Width(), place.Height());
    const int left = place.left + (place.Width() - side) / 2;
    const int top = place.top + (place.Height() - side) / 2;
    WarningSign sign{};
    sign.triangle[0] = {left + side / 2, top};
    sign.triangle[1] = {left + side, top + side};
    sign.triangle[2] = {left, top + side};
    // The "!" stands on the triangle's axis, as wide as a stroke: a bar from
    // a third down to two strokes above the base, with a dot below it.
    const int barLeft = left + (side - stroke) / 2;
    const int dotTop = top + side - 1 - stroke - std::max(1, stroke / 2);
    sign.dot = {barLeft, dotTop, barLeft + stroke, dotTop + stroke};
    sign.bar = {barLeft, top + side * 3 / 8, barLeft + stroke,
                std::max(top + side * 3 / 8 + 1, dotTop - std::max(1, stroke / 2))};
    return sign;
}

MarkRect RequiredFrame(const MarkRect& field, int dpi) {
    const int stroke = MarkStroke(dpi);
    return {field.left - stroke, field.top - stroke, field.right + stroke, field.bottom + stroke};
}

}  // namespace quarnet
