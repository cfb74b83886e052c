// Operator actions and the work they leave for their end. An action is what
// the program does for one input of the operator (a keystroke, a paste, a
// click, a date pick, the opening of a dialog) with every notification it
// raises inside it, such as a set-text inside a handler: only the outermost
// one counts. A listener finishes the work that actions defer (the settings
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

// The actions of the dialogs that share this object (CDialogEx::SetActions):
// how deeply they nest, the dialog of the outermost one, and the listener
// that their ends settle. One user-interface thread uses it.
class Actions {
  public:
    explicit Actions(ActionListener& listener) : listener_(listener) {}
    Actions(const Actions&) = delete;
    Actions& operator=(const Actions&) = delete;

    // Settles the listener now, for the action in progress (before a message
    // box); nothing outside an action.
    void Settle();
    // Whether an action is in progress: false while the outermost one's end
    // settles the listener.
    bool InProgress() const { return depth_ > 0; }

  private:
    friend class ActionScope;
    friend class ModalLoopScope;

    ActionListener& listener_;
    std::size_t depth_ = 0;
    CDialogEx* dialog_ = nullptr;  // the outermost action's
};

// One action in `dialog`; nested scopes belong to the outermost one, whose
// end settles the listener. Without `actions` (a dialog that has none)
// nothing is deferred, so there is nothing to settle.
class ActionScope {
  public:
    ActionScope(Actions* actions, CDialogEx* dialog);
    ~ActionScope();
    ActionScope(const ActionScope&) = delete;
    ActionScope& operator=(const ActionScope&) = delete;

  private:
    Actions* actions_;
    CDialogEx* previous_;
};

// A modal loop run from inside an action: what is pending is settled before
// it starts, and every action inside the loop is an outermost one of its own.
class ModalLoopScope {
  public:
    explicit ModalLoopScope(Actions* actions);
    ~ModalLoopScope();
    ModalLoopScope(const ModalLoopScope&) = delete;
    ModalLoopScope& operator=(const ModalLoopScope&) = delete;

  private:
    Actions* actions_;
    std::size_t depth_ = 0;
    CDialogEx* dialog_ = nullptr;
};

}  // namespace quarnet
