#include "platform/qt/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quarnet {
namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 256};

// Draws on a 64 x 64 grid.
void PaintTile(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 64);
    sky.setColorAt(0, QColor(0x2f, 0x80, 0xd8));
    sky.setColorAt(1, QColor(0x14, 0x4a, 0x8c));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
}

void PaintPump(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(14, 14, 22, 38), 3, 3);
    p.drawRect(QRectF(11, 50, 28, 5));
    p.setBrush(QColor(0x14, 0x4a, 0x8c));
    p.drawRect(QRectF(18, 19, 14, 9));
    QPainterPath hose;
    hose.moveTo(36, 22);
    hose.cubicTo(46, 22, 46, 30, 46, 36);
    hose.lineTo(46, 44);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(hose);
}

void PaintLeaf(QPainter& p) {
    QPainterPath leaf;
    leaf.moveTo(42, 58);
    leaf.cubicTo(42, 44, 52, 38, 60, 38);
    leaf.cubicTo(60, 50, 54, 58, 42, 58);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0xc4, 0x5a));
    p.drawPath(leaf);
}

QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    PaintTile(p);
    PaintPump(p);
    PaintLeaf(p);
    return pixmap;
}

}  // namespace

QIcon AppIcon() {
    QIcon icon;
    for (int size : kSizes) icon.addPixmap(Draw(size));
    return icon;
}

}  // namespace quarnet
