/*
 * Drives the tour through backend observer callbacks. Each modal dialog's start schedules Visit on
 * the next event-loop turn, and each message box is closed by clicking its OK button. Visit saves
 * the window, opens the next region from the main dialog and schedules itself again. nextRegion_
 * decides which region opens next and when the main dialog closes.
 */
#include "desktop/qt/ScreenshotTour.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

#include "app/QuarnetApp.h"
#include "desktop/TourMarks.h"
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
    // Pictures expected: the main dialog, one per region and the marks picture; with 3 regions, 5
    // saved paths.
    return static_cast<std::size_t>(saved_.size()) == 2 + Regions().size();
}

void ScreenshotTour::ModalStarting(QtDialogWindow& window) {
    // The window is the context object, so the call is dropped if the window is destroyed first.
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
    // nextRegion_ is 0 only on the main dialog's first visit, so it is saved once.
    if (!isMain || nextRegion_ == 0) Save(window);
    // The first region once more, with its marks.
    if (auto* region = dynamic_cast<CFieldDialog*>(&window.Dialog());
        region != nullptr && nextRegion_ == 1) {
        // While the first region is open, nextRegion_ is already 1, because it was incremented at
        // the click.
        ShowTourMarks(*region);
        Save(window, QStringLiteral("-marks"));
    }
    if (!isMain || nextRegion_ == Regions().size()) {
        window.Dialog().Command(IDCANCEL);
        return;
    }
    qobject_cast<QAbstractButton*>(window.Control(Regions()[nextRegion_++].mainButton))->click();
    QTimer::singleShot(0, &window, [this, &window] { Visit(window); });
}

void ScreenshotTour::Save(QtDialogWindow& window, const QString& suffix) {
    const QString path = QDir(folder_).filePath(
        QStringLiteral("dialog-%1%2.png").arg(window.Resource().id).arg(suffix));
    // A failed save leaves saved_ short, so Complete returns false.
    if (window.grab().save(path, "PNG")) saved_ << path;
}

}  // namespace quarnet
