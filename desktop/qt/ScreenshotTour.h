// Opens the main dialog and each region dialog in turn, as the operator
// would, and saves a picture of every one. The dialogs load and write
// ./Quarnet.ini as they do when a person opens them.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/qt/QtBackend.h"

namespace quarnet {

class ScreenshotTour : public QtBackendObserver {
  public:
    // Saves `folder`/dialog-RESOURCE.png for each dialog, and
    // dialog-RESOURCE-marks.png of the first region dialog with its required
    // marks and advice (ShowTourMarks); observes `backend`
    // for as long as it lives.
    ScreenshotTour(QtBackend& backend, const QString& folder);
    ~ScreenshotTour() override;
    ScreenshotTour(const ScreenshotTour&) = delete;
    ScreenshotTour& operator=(const ScreenshotTour&) = delete;

    // The files written, in order; a picture that could not be saved is
    // missing here.
    const QStringList& Saved() const { return saved_; }
    // Whether every dialog's picture was saved.
    bool Complete() const;

    void ModalStarting(QtDialogWindow& window) override;
    void MessageShown(QMessageBox& box, const std::string& gbkText) override;

  private:
    void Visit(QtDialogWindow& window);
    void Save(QtDialogWindow& window, const QString& suffix = {});

    QtBackend& backend_;
    QString folder_;
    QStringList saved_;
    std::size_t nextRegion_ = 0;
};

}  // namespace quarnet
