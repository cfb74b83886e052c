// Plays a replay on the real windows. Each line is carried out from a
// zero-delay timer of the modal loop that is running, so the loops of nested
// dialogs keep playing; message boxes are answered with OK at once.
#pragma once

#include <QTimer>
#include <optional>
#include <string>

#include "platform/Replay.h"
#include "platform/qt/QtBackend.h"

class QWidget;

namespace quarnet {

class QtReplay : public QtBackendObserver, public ReplayOperator {
  public:
    // Observes `backend` for as long as it lives.
    QtReplay(QtBackend& backend, ReplayScript& script, Transcript& transcript);
    ~QtReplay() override;
    QtReplay(const QtReplay&) = delete;
    QtReplay& operator=(const QtReplay&) = delete;

    // The error that stopped the replay before its line; every dialog was
    // closed then, without running any of their handlers.
    const std::optional<ReplayError>& Error() const { return error_; }

    void ModalStarting(QtDialogWindow& window) override;
    void MessageShown(QMessageBox& box, const std::string& gbkText) override;

    const DialogResource* OpenRegion() const override;
    void PressMainButton(int id) override;
    void CloseRegion() override;
    void CloseMain() override;
    void Focus(int id) override;
    void TypeChar(int id, std::string_view utf8Char) override;
    void Paste(int id, std::string_view utf8, bool overAll) override;
    void Backspace(int id) override;
    void Enter(int id) override;
    void Click(int id) override;
    void PickDate(int id, const CalendarDate& date) override;
    std::string GetWindowText(int id) const override;

  private:
    void Schedule();
    void StepOnce();
    void Stop(const ReplayError& error);
    QtDialogWindow& Top() const;
    QWidget* Widget(int id) const;

    QtBackend& backend_;
    Transcript& transcript_;
    ReplayPlayer player_;
    QTimer timer_;
    std::optional<ReplayError> error_;
    int openBoxes_ = 0;
};

}  // namespace quarnet
