// The Qt Widgets back end: every dialog a real window, run modally.
#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class QMessageBox;
class QWidget;

namespace quarnet {

class QtDialogWindow;

// Watches the modal runs; the replay and the screenshots drive the windows
// through it. Without one, a person does.
class QtBackendObserver {
  public:
    virtual ~QtBackendObserver() = default;
    // The window is initialised and about to run its modal loop.
    virtual void ModalStarting(QtDialogWindow& window) = 0;
    // The box is about to run its modal loop; `gbkText` is its text.
    virtual void MessageShown(QMessageBox& box, const std::string& gbkText) = 0;
};

class QtBackend : public Backend {
  public:
    // Needs a QApplication for as long as it lives.
    QtBackend();
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // Builds the window owned by the open dialog, runs OnInitDialog, gives
    // the focus to the first tab stop when it returns true and runs the
    // modal loop until EndDialog.
    int RunModal(CDialogEx& dialog, const DialogResource& resource) override;

    void SetObserver(QtBackendObserver* observer) { observer_ = observer; }
    // The open dialogs, the main dialog first.
    const std::vector<QtDialogWindow*>& Windows() const { return windows_; }

    // A modal box owned by `owner`: the application name as caption, the
    // text, an OK button, no icon.
    void RunMessageBox(QtDialogWindow& owner, const std::string& gbkText);

  private:
    void OnFocusChanged(QWidget* old, QWidget* now);

    QObject context_;
    std::vector<QtDialogWindow*> windows_;
    QtBackendObserver* observer_ = nullptr;
};

}  // namespace quarnet
