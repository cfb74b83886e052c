// Operator actions and the work they leave for their end. An action is what
// the program does for one input of the operator (a keystroke, a paste, a
// click, a date pick, the opening of a dialog) with every notification it
// raises inside it, such as a set-text inside a handler: only the outermost
// one counts. Listeners finish the work that actions defer (the settings
// writes) when the outermost action ends, and before the operator gets
// control back in the middle of one: a message box, a modal dialog.
#pragma once

#include <cstddef>

namespace quarnet {

class CDialogEx;

class ActionListener {
  public:
    virtual ~ActionListener() = default;
    // Finishes what the actions so far have deferred. `dialog` is the dialog
    // the action runs in, which a failure is reported in; null outside one.
    virtual void Settle(CDialogEx* dialog) = 0;
};

// Registers `listener` for as long as the scope lives.
class ActionListenerScope {
  public:
    explicit ActionListenerScope(ActionListener& listener);
    ~ActionListenerScope();
    ActionListenerScope(const ActionListenerScope&) = delete;
    ActionListenerScope& operator=(const ActionListenerScope&) = delete;

  private:
    ActionListener& listener_;
};

// One action in `dialog`; nested scopes belong to the outermost one, whose
// end settles the listeners.
class ActionScope {
  public:
    explicit ActionScope(CDialogEx* dialog);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

  private:
    CDialogEx* previous_;
};

// A modal loop run from inside an action: what is pending is settled before
// it starts, and every action inside the loop is an outermost one of its own.
class ModalLoopScope {
  public:
    ModalLoopScope();
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

  private:
    std::size_t depth_;
    CDialogEx* dialog_;
};

// Settles the listeners now, for the action in progress (before a message
// box); nothing outside an action.
void SettleActions();

// Whether an action is in progress: false while the outermost one's end
// settles the listeners.
bool ActionInProgress();

}  // namespace quarnet
