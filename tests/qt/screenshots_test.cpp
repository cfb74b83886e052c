#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScreen>
#include <map>
#include <set>

#include "app/QuarnetApp.h"
#include "desktop/qt/ScreenshotTour.h"
#include "platform/qt/AppIcon.h"
#include "platform/qt/DialogUnits.h"
#include "platform/qt/QtBackend.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"
#include "tests/unit/TempFolder.h"

namespace quarnet {
namespace {

int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 96;
    }
    return dark;
}

// Every dialog as the operator opens it, saved for people to look at.
TEST(ScreenshotTour, PicturesOfEveryDialogShowItsControls) {
    TempFolder settingsFolder;
    const QString folder = QStringLiteral(QUARNET_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    QtBackend backend;
    ScreenshotTour tour(backend, folder);
    {
        BackendScope scope(backend);
        CQuarnetApp().InitInstance();
    }
    EXPECT_TRUE(tour.Complete());
    for (int id : EveryDialogId()) {
        const DialogResource& resource = *FindDialogResource(id);
        const QImage image(QDir(folder).filePath(QStringLiteral("dialog-%1.png").arg(id)));
        EXPECT_EQ(image.size(),
                  DialogUnits(resource, *QGuiApplication::primaryScreen()).Size(resource) *
                      QGuiApplication::primaryScreen()->devicePixelRatio())
            << id;
        // Each label and button caption draws a few dozen dark pixels.
        EXPECT_GT(DarkPixels(image), 40 * static_cast<int>(resource.controls.size())) << id;
    }
}

// The Linux program shows the picture of the Windows program's icon, at
// every size the icon file holds.
TEST(AppIcon, IsTheWindowsIconInEverySizeItHolds) {
    QImageReader file(QStringLiteral(QUARNET_ICON_FILE));
    std::map<int, QImage> deepest;  // the file lists each size's 32-bit image last
    do {
        const QImage image = file.read();
        ASSERT_FALSE(image.isNull()) << file.errorString().toStdString();
        deepest[image.width()] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } while (file.jumpToNextImage());
    EXPECT_EQ(deepest.size(), 5u);
    const QIcon icon = AppIcon();
    for (const auto& [size, image] : deepest) {
        EXPECT_EQ(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  image)
            << size;
    }
    const QString folder = QStringLiteral(QUARNET_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(icon.pixmap(256).save(QDir(folder).filePath(QStringLiteral("icon-128.png"))));
}

}  // namespace
}  // namespace quarnet
