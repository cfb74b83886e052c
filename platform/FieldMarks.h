// The marks beside a field, drawn alike by every back end in its own
// toolkit: the advice sign (a filled warning triangle with a "!" cut out) and
// the frame of a required field. Pixels of the screen the dialog is on.
#pragma once

#include <cstdint>

namespace quarnet {

struct MarkRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const MarkRect&, const MarkRect&) = default;
};

struct MarkPoint {
    int x = 0, y = 0;
};

// Dark amber, RGB: 4.4:1 against the dialog face of the system's default
// colours (240, 240, 240), and white on it 5.0:1. Amber, not red: the value
// may be right, and nothing was refused.
inline constexpr std::uint32_t kAdviceRgb = 0xA35F00;
// Dark red, RGB, as the system's warnings.
inline constexpr std::uint32_t kRequiredFrameRgb = 0xC00000;
// The tint of a required field, RGB: light enough that the system's grey
// for disabled text (109, 109, 109 by default), in which the hint shows,
// keeps 4.5:1 on it.
inline constexpr std::uint32_t kRequiredTintRgb = 0xFFEEEE;

// The contrast ratio of two colours (RGB), from 1 to 21, as the web's
// accessibility guidelines define it.
double ContrastRatio(std::uint32_t a, std::uint32_t b);

// The width of the marks' strokes at `dpi`: 2 pixels at 96 DPI, in step
// with the DPI.
int MarkStroke(int dpi);

// The advice sign's place: a square beside the field's left edge `fieldLeft`,
// vertically centred on the field [fieldTop, fieldBottom), as large as the
// font's em `em` and never reaching left of `roomLeft` (the end of the label's
// text, or of whatever else stands there).
MarkRect AdviceSignPlace(int fieldLeft, int fieldTop, int fieldBottom, int roomLeft, int em,
                         int dpi);

struct WarningSign {
    MarkPoint triangle[3];  // filled with kAdviceRgb
    MarkRect bar, dot;      // the "!", in white
};
WarningSign WarningSignIn(const MarkRect& place, int dpi);

// The frame of a required field, drawn around it outside its own border:
// the field's rectangle grown by MarkStroke on every side.
MarkRect RequiredFrame(const MarkRect& field, int dpi);

}  // namespace quarnet
