#include "platform/qt/AppIcon.h"

#include <QImageReader>
#include <QPixmap>
#include <map>

namespace quarnet {
namespace {

// The icon file lists each size from the fewest colours to the most.
std::map<int, QImage> LastImageOfEachSize(QImageReader& reader) {
    std::map<int, QImage> images;
    do {
        const QImage image = reader.read();
        if (!image.isNull()) images[image.width()] = image;
    } while (reader.jumpToNextImage());
    return images;
}

}  // namespace

QIcon AppIcon() {
    QImageReader reader(QStringLiteral(":/quarnet/Quarnet.ico"), "ico");
    QIcon icon;
    for (const auto& [size, image] : LastImageOfEachSize(reader)) {
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace quarnet
