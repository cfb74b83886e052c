#include "platform/qt/QtReplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include "platform/qt/GbkLineEdit.h"
#include "platform/qt/MultiLineEdit.h"
#include "platform/qt/PickerDateEdit.h"
#include "platform/qt/QtDialogWindow.h"
#include "text/CharClass.h"

namespace quarnet {
namespace {

int KeyOf(QChar c) {
    if (c.unicode() >= 0x80) return Qt::Key_unknown;
    return c.toUpper().unicode();
}

void SendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void PressEscape(QtDialogWindow& window) {
    QWidget* focus = window.focusWidget();
    SendKey(focus != nullptr ? focus : &window, Qt::Key_Escape);
}

void MoveToEnd(QWidget* widget) {
    if (auto* edit = AsGbkEdit(widget)) edit->CaretToEnd();
}

// Characters that no key gives as text: put in as the key would, digits-only
// refusing them like any other character that is not a digit (a multi-line
// edit is never digits-only).
void TypeControlChar(QWidget* widget, const QString& c, bool digitsOnly) {
    if (auto* edit = AsGbkEdit(widget); edit && !digitsOnly) edit->InsertText(c);
}

}  // namespace

QtReplay::QtReplay(QtBackend& backend, ReplayScript& script, Transcript& transcript)
    : backend_(backend), transcript_(transcript), player_(script, transcript, *this) {
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { StepOnce(); });
    backend_.SetObserver(this);
}

QtReplay::~QtReplay() {
    backend_.SetObserver(nullptr);
}

void QtReplay::ModalStarting(QtDialogWindow&) {
    Schedule();
}

void QtReplay::MessageShown(QMessageBox& box, const std::string& gbkText) {
    transcript_.Message(gbkText);
    ++openBoxes_;
    QTimer::singleShot(0, &box, [this, &box] {
        --openBoxes_;
        box.button(QMessageBox::Ok)->click();
    });
}

// Only the innermost running loop plays, and only while no box is open: a
// line that opens a dialog goes on after that dialog has closed.
void QtReplay::Schedule() {
    const auto& windows = backend_.Windows();
    if (!error_ && !windows.empty() && !Top().Ended()) timer_.start();
}

void QtReplay::StepOnce() {
    if (error_ || openBoxes_ > 0 || backend_.Windows().empty() || Top().Ended()) return;
    QtDialogWindow& top = Top();
    try {
        if (!player_.Step() && !top.Ended()) top.EndDialog(IDCANCEL);
    } catch (const ReplayError& error) {
        Stop(error);
        return;
    }
    Schedule();
}

void QtReplay::Stop(const ReplayError& error) {
    error_ = error;
    timer_.stop();
    const auto& windows = backend_.Windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!(*it)->Ended()) (*it)->EndDialog(IDCANCEL);
    }
}

QtDialogWindow& QtReplay::Top() const {
    return *backend_.Windows().back();
}

QWidget* QtReplay::Widget(int id) const {
    return Top().Control(id);
}

const DialogResource* QtReplay::OpenRegion() const {
    const auto& windows = backend_.Windows();
    return windows.size() >= 2 ? &windows.back()->Resource() : nullptr;
}

void QtReplay::PressMainButton(int id) {
    qobject_cast<QAbstractButton*>(backend_.Windows().front()->Control(id))->click();
}

void QtReplay::CloseRegion() {
    PressEscape(Top());
}

void QtReplay::CloseMain() {
    PressEscape(*backend_.Windows().front());
}

// The focus moves, and focus loss is seen, only in the active window; a
// window's activation arrives as an event after a box has closed.
void QtReplay::Focus(int id) {
    QtDialogWindow& top = Top();
    if (QApplication::activeWindow() != &top) {
        top.activateWindow();
        QApplication::processEvents();
    }
    Widget(id)->setFocus(Qt::TabFocusReason);
}

void QtReplay::TypeChar(int id, std::string_view utf8Char) {
    QWidget* widget = Widget(id);
    const QString c = QString::fromUtf8(utf8Char.data(), static_cast<qsizetype>(utf8Char.size()));
    MoveToEnd(widget);
    if (c.size() == 1 && IsControlChar(c[0].unicode())) {
        TypeControlChar(widget, c, IsDigitsOnly(*FindControl(Top().Resource(), id)));
        return;
    }
    SendKey(widget, KeyOf(c[0]), c);
}

void QtReplay::Paste(int id, std::string_view utf8, bool overAll) {
    QWidget* widget = Widget(id);
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    auto* edit = AsGbkEdit(widget);
    if (edit == nullptr) return;
    if (overAll) {
        edit->SelectAllText();
    } else {
        edit->CaretToEnd();
    }
    edit->InsertText(text);
}

void QtReplay::Backspace(int id) {
    QWidget* widget = Widget(id);
    MoveToEnd(widget);
    SendKey(widget, Qt::Key_Backspace);
}

// A replay defines Enter on a button as the dialog's OK command, where the
// window would press the focused button.
void QtReplay::Enter(int id) {
    QWidget* widget = Widget(id);
    if (qobject_cast<QAbstractButton*>(widget)) {
        Top().Dialog().Command(IDOK);
        return;
    }
    SendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
}

void QtReplay::Click(int id) {
    qobject_cast<QAbstractButton*>(Widget(id))->click();
}

void QtReplay::PickDate(int id, const CalendarDate& date) {
    qobject_cast<PickerDateEdit*>(Widget(id))->Pick(date);
}

std::string QtReplay::GetWindowText(int id) const {
    return Top().GetWindowText(id);
}

}  // namespace quarnet
