// Dialog units as a Chinese Windows turns them into pixels, for the back ends
// that have to compute them themselves and for the tests that check them.
#pragma once

#include "platform/Layout.h"

namespace quarnet {

// Pixels per four horizontal and per eight vertical dialog units.
struct BaseUnits {
    int x = 0;
    int y = 0;
    friend bool operator==(const BaseUnits&, const BaseUnits&) = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The em of a font of `pointSize` points at `dpi`, rounded as the system
// rounds it (half away from zero).
int FontPixels(int pointSize, int dpi);

// The base units of a dialog in "MS Shell Dlg" at `pointSize` on a Chinese
// system at `dpi`. The system draws it with its Chinese UI font, whose cell
// is exactly one em high and whose Latin letters are half an em wide; the
// system takes the cell height and the average width of A-Z and a-z. So 8
// points give 6 x 11 at 96 DPI and 8 x 16 at 144 DPI.
BaseUnits ChineseDialogBaseUnits(int pointSize, int dpi);

// `units` dialog units in pixels, rounded as the system's MapDialogRect does.
int UnitsToPixels(int units, int base, int unitsPerBase);

// The client size of the dialog.
PixelSize DialogPixels(const DialogResource& resource, BaseUnits base);

// A dialog's client area on a screen, and the scroll bars it needs there.
struct FittedDialog {
    PixelSize client;
    bool across = false;  // a horizontal scroll bar
    bool down = false;    // a vertical scroll bar
    friend bool operator==(const FittedDialog&, const FittedDialog&) = default;
};

// Fits a dialog of client size `full` into `room`, the largest client area
// that the screen's available area leaves beside the window frame. A dialog
// that fits keeps its size; one that does not is cut to the room and gets a
// scroll bar `bar` pixels thick for each direction in which it is larger,
// widened by the vertical bar where there is room for it.
FittedDialog FitDialog(PixelSize full, PixelSize room, int bar);

// The scroll position that shows [low, high) in a view `page` long now at
// `position`: unchanged when it is in view; else moved as little as shows it
// whole, or, when it is longer than the page, showing its start (a field's
// label comes before the field).
int ScrollToShow(int position, int page, int low, int high);

}  // namespace quarnet
