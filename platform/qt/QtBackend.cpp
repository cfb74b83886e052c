#include "platform/qt/QtBackend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>

#include "platform/qt/GbkText.h"
#include "platform/qt/QtDialogWindow.h"

namespace quarnet {
namespace {

// Keeps the list of open windows and the dialog's attachment right however
// the modal run ends.
class OpenWindow {
  public:
    OpenWindow(std::vector<QtDialogWindow*>& windows, QtDialogWindow& window)
        : windows_(windows), window_(window) {
        windows_.push_back(&window_);
        window_.Dialog().Attach(&window_);
    }
    ~OpenWindow() {
        window_.Dialog().Attach(nullptr);
        windows_.pop_back();
    }
    OpenWindow(const OpenWindow&) = delete;
    OpenWindow& operator=(const OpenWindow&) = delete;

  private:
    std::vector<QtDialogWindow*>& windows_;
    QtDialogWindow& window_;
};

// Qt sizes a box by its text alone, and a window manager then cuts a longer
// caption short; the box is made wide enough for the caption and the title
// bar's buttons, as the system's message box is.
void WidenForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    const int bar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int caption = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle());
    const int width = caption + 4 * bar;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QtBackend::QtBackend() {
    QObject::connect(qApp, &QApplication::focusChanged, &context_,
                     [this](QWidget* old, QWidget* now) { OnFocusChanged(old, now); });
}

QtBackend::~QtBackend() = default;

int QtBackend::RunModal(CDialogEx& dialog, const DialogResource& resource) {
    QWidget* owner = windows_.empty() ? nullptr : windows_.back();
    QtDialogWindow window(*this, dialog, resource, owner);
    // Boxes that OnInitDialog shows stand over the place the window will take.
    window.PlaceOverOwner();
    OpenWindow open(windows_, window);
    if (dialog.InitDialog() && !window.Ended()) window.FocusFirstTabStop();
    if (window.Ended()) return window.Result();
    if (observer_ != nullptr) observer_->ModalStarting(window);
    window.exec();
    return window.Result();
}

void QtBackend::RunMessageBox(QtDialogWindow& owner, const std::string& gbkText) {
    const QPointer<QWidget> focus = owner.focusWidget();
    // The name comes from the program's path, which is in the locale's encoding.
    const QString caption = QString::fromLocal8Bit(ApplicationName());
    QMessageBox box(QMessageBox::NoIcon, caption, GbkText::FromBytes(gbkText).Chars(),
                    QMessageBox::Ok, &owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    WidenForCaption(box);
    if (observer_ != nullptr) observer_->MessageShown(box, gbkText);
    box.exec();
    // Not every window system hands the activation back to the owner.
    owner.activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

// The control that takes the focus from another control of its dialog is
// scrolled into view; a dialog that opens, or gets the focus back from a box,
// stays where it is, so a dialog larger than the screen opens at its top
// left, where its first labels are. Focus loss counts only between controls
// of one dialog: not when a box or another window takes the focus, nor when
// the dialog closes.
void QtBackend::OnFocusChanged(QWidget* old, QWidget* now) {
    if (now == nullptr || old == nullptr) return;
    if (auto* window = qobject_cast<QtDialogWindow*>(now->window());
        window != nullptr && old->window() == window) {
        window->ShowControl(now);
    }
    auto* window = qobject_cast<QtDialogWindow*>(old->window());
    if (window == nullptr || now->window() != window || window->Ended()) return;
    const int lost = window->ControlIdOf(old);
    if (lost == kNoId || lost == window->ControlIdOf(now)) return;
    window->Dialog().Dispatch(Notify::EnKillFocus, lost);
}

}  // namespace quarnet
