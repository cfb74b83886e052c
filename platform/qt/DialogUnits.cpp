/*
 * Converts dialog-resource geometry and fonts into Qt's logical pixels for a given screen. Base
 * units and the font em are computed in device pixels at the screen's device DPI, then divided by
 * the device pixel ratio. A resource without a point size is treated as 8 points.
 */
#include "platform/qt/DialogUnits.h"

#include <QScreen>
#include <QStringList>
#include <cmath>
#include <string_view>

namespace quarnet {
namespace {

int PointSize(const DialogResource& resource) {
    return resource.pointSize > 0 ? resource.pointSize : 8;
}

}  // namespace

int DeviceDpi(const QScreen& screen) {
    // Example: 96 logical DPI at ratio 1.5 gives 144 device DPI.
    return static_cast<int>(std::lround(screen.logicalDotsPerInchY() * screen.devicePixelRatio()));
}

QFont DialogFont(const DialogResource& resource, const QScreen& screen) {
    const std::string_view name = resource.font ? resource.font : "";
    QFont font;
    // An empty font name or any "MS Shell Dlg" variant maps to a list of CJK sans-serif families.
    // Other names are used as given.
    if (name.empty() || name.starts_with("MS Shell Dlg")) {
        font.setFamilies(QStringList{QStringLiteral("Noto Sans CJK SC"),
                                     QStringLiteral("Source Han Sans SC"),
                                     QStringLiteral("WenQuanYi Micro Hei")});
    } else {
        font.setFamily(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    font.setStyleHint(QFont::SansSerif);
    // Qt turns points into logical pixels at the logical DPI.
    const int em = FontPixels(PointSize(resource), DeviceDpi(screen));
    // Converts the em from device pixels to logical pixels, then to points. For example, an em of
    // 16 at ratio 1 and 96 DPI gives 12 points.
    font.setPointSizeF(em / screen.devicePixelRatio() * 72.0 / screen.logicalDotsPerInchY());
    return font;
}

DialogUnits::DialogUnits(const DialogResource& resource, const QScreen& screen)
    : DialogUnits(ChineseDialogBaseUnits(PointSize(resource), DeviceDpi(screen)),
                  screen.devicePixelRatio()) {}

int DialogUnits::Logical(int devicePixels) const {
    // Rounds to the nearest pixel. For example, 30 device pixels at ratio 1.5 give 20.
    return static_cast<int>(std::lround(devicePixels / ratio_));
}

QRect DialogUnits::Rect(const ControlDef& control) const {
    // Width and height are scaled on their own, so each value is rounded separately rather than
    // taken as right minus left.
    return {X(control.x), Y(control.y), X(control.cx), Y(control.cy)};
}

QSize DialogUnits::Size(const DialogResource& resource) const {
    return {X(resource.cx), Y(resource.cy)};
}

}  // namespace quarnet
