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

// The advice sign's side beside a field `fieldHeight` high in a font whose
// em is `em`: a third larger than the text, as a small icon is, and never
// taller than the field.
int AdviceSignSide(int fieldHeight, int em);

// The free room a field keeps at its left for its advice sign: the sign and
// a stroke's gap on either side of it, the field's side wide enough for a
// required frame as well.
int AdviceSignRoom(int fieldHeight, int em, int dpi);

// The advice sign's place beside `field`: a square AdviceSignSide large,
// vertically centred on the field. Left of it, clear of `roomLeft` (the end
// of its label's text) by a stroke, where its label made room for it
// (FitLabel); else right of it, before `roomRight` (where the next control
// on its row begins, or the dialog's edge), where that holds it whole; else
// smaller, on the side with more room. Clear of a required frame either way.
MarkRect AdviceSignPlace(const MarkRect& field, int roomLeft, int roomRight, int em, int dpi);

// Where a one-line label stands, [left, right) in the layout, whose text
// takes `textWidth`. Its text keeps clear of `signRight` (the field's left
// edge less AdviceSignRoom, for a label that names a field; for any other,
// its own right edge): the label narrows at its right to leave the sign its
// room, and where its text does not fit then it grows toward the free space
// at its left, no farther than `leftLimit`. The text wins over the sign: at
// the limit the label keeps the width its text needs.
struct LabelSpan {
    int left = 0, right = 0;
    friend bool operator==(const LabelSpan&, const LabelSpan&) = default;
};
LabelSpan FitLabel(int left, int right, int textWidth, int leftLimit, int signRight);

struct WarningSign {
    MarkPoint triangle[3];  // filled with kAdviceRgb
    MarkRect bar, dot;      // the "!", in white
};
WarningSign WarningSignIn(const MarkRect& place, int dpi);

// The frame of a required field, drawn around it outside its own border:
// the field's rectangle grown by MarkStroke on every side.
MarkRect RequiredFrame(const MarkRect& field, int dpi);

}  // namespace quarnet
