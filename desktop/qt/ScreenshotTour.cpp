#include "desktop/qt/ScreenshotTour.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include "app/QuarnetApp.h"
#include "platform/qt/QtDialogWindow.h"

namespace quarnet {

ScreenshotTour::ScreenshotTour(QtBackend& backend, const QString& folder)
    : backend_(backend), folder_(folder) {
    backend_.SetObserver(this);
}

ScreenshotTour::~ScreenshotTour() {
    backend_.SetObserver(nullptr);
}

bool ScreenshotTour::Complete() const {
    return static_cast<std::size_t>(saved_.size()) == 1 + Regions().size();
}

void ScreenshotTour::ModalStarting(QtDialogWindow& window) {
    QTimer::singleShot(0, &window, [this, &window] { Visit(window); });
}

void ScreenshotTour::MessageShown(QMessageBox& box, const std::string&) {
    QTimer::singleShot(0, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
}

// The main dialog opens one region per visit and is visited again when that
// region has closed; then it closes as well.
void ScreenshotTour::Visit(QtDialogWindow& window) {
    if (window.Ended()) return;
    const bool isMain = backend_.Windows().front() == &window;
    if (!isMain || nextRegion_ == 0) Save(window);
    if (!isMain || nextRegion_ == Regions().size()) {
        window.Dialog().Command(IDCANCEL);
        return;
    }
    qobject_cast<QAbstractButton*>(window.Control(Regions()[nextRegion_++].mainButton))->click();
    QTimer::singleShot(0, &window, [this, &window] { Visit(window); });
}

void ScreenshotTour::Save(QtDialogWindow& window) {
    const QString path =
        QDir(folder_).filePath(QStringLiteral("dialog-%1.png").arg(window.Resource().id));
    if (window.grab().save(path, "PNG")) saved_ << path;
}

}  // namespace quarnet
