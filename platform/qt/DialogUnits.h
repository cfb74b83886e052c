// Dialog units to pixels on a screen, as a Chinese Windows computes them for
// the dialog's font at the screen's DPI (platform/DialogMetrics.h). Qt places
// widgets in logical pixels, so device pixels are divided by the screen's
// device pixel ratio.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "platform/DialogMetrics.h"
#include "platform/Layout.h"

class QScreen;

namespace quarnet {

// The screen's dots per inch in device pixels.
int DeviceDpi(const QScreen& screen);

// The dialog font of a resource on `screen`. "MS Shell Dlg" does not exist
// off Windows: it becomes a sans-serif font that has the Chinese characters,
// with the em that the Chinese system's font has at that DPI.
QFont DialogFont(const DialogResource& resource, const QScreen& screen);

class DialogUnits {
  public:
    // The units of `resource` on `screen`.
    DialogUnits(const DialogResource& resource, const QScreen& screen);
    explicit DialogUnits(BaseUnits base, qreal devicePixelRatio = 1.0)
        : base_(base), ratio_(devicePixelRatio) {}

    int X(int units) const { return Logical(UnitsToPixels(units, base_.x, 4)); }
    int Y(int units) const { return Logical(UnitsToPixels(units, base_.y, 8)); }
    QRect Rect(const ControlDef& control) const;
    QSize Size(const DialogResource& resource) const;

  private:
    int Logical(int devicePixels) const;

    BaseUnits base_;
    qreal ratio_;
};

}  // namespace quarnet
