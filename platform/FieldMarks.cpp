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

int AdviceSignSide(int fieldHeight, int em) {
    return std::max(0, std::min(fieldHeight, em + em / 3));
}

namespace {

// Between the sign and the field: a required frame's stroke and half a
// stroke of face, so that the frame never touches the sign.
int GapBeforeField(int dpi) {
    return MarkStroke(dpi) + std::max(1, MarkStroke(dpi) / 2);
}

}  // namespace

int AdviceSignRoom(int fieldHeight, int em, int dpi) {
    return MarkStroke(dpi) + AdviceSignSide(fieldHeight, em) + GapBeforeField(dpi);
}

MarkRect AdviceSignPlace(const MarkRect& field, int roomLeft, int roomRight, int em, int dpi) {
    const int full = AdviceSignSide(field.Height(), em);
    const int gap = GapBeforeField(dpi);
    const int leftSide = std::clamp(field.left - gap - MarkStroke(dpi) - roomLeft, 0, full);
    const int rightSide = std::clamp(roomRight - gap - field.right - gap, 0, full);
    const bool left = leftSide == full || leftSide >= rightSide;
    const int side = left ? leftSide : rightSide;
    const int top = field.top + (field.Height() - side) / 2;
    if (left) return {field.left - gap - side, top, field.left - gap, top + side};
    return {field.right + gap, top, field.right + gap + side, top + side};
}

LabelSpan FitLabel(int left, int right, int textWidth, int leftLimit, int signRight) {
    const int newRight = std::min(right, std::max(signRight, leftLimit + textWidth));
    if (newRight - left >= textWidth) return {left, newRight};
    return {std::max(leftLimit, newRight - textWidth), newRight};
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
