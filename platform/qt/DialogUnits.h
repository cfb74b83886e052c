// Dialog units to pixels, as dialog resources define them: a horizontal unit
// is a quarter of the dialog font's average character width, a vertical unit
// an eighth of its height.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "platform/Layout.h"

namespace quarnet {

// The dialog font of a resource. "MS Shell Dlg" does not exist off Windows:
// it becomes a sans-serif font that has the Chinese characters, same size.
QFont DialogFont(const DialogResource& resource);

class DialogUnits {
  public:
    // Base units in pixels: the average width of the letters A-Z and a-z
    // (rounded half up, as the platform computes it) and the font height.
    explicit DialogUnits(const QFont& font);
    DialogUnits(int baseX, int baseY) : baseX_(baseX), baseY_(baseY) {}

    int X(int units) const { return Scale(units, baseX_, 4); }
    int Y(int units) const { return Scale(units, baseY_, 8); }
    QRect Rect(const ControlDef& control) const;
    QSize Size(const DialogResource& resource) const;

  private:
    // value * numerator / denominator, rounded to the nearest pixel.
    static int Scale(int value, int numerator, int denominator);

    int baseX_;
    int baseY_;
};

}  // namespace quarnet
