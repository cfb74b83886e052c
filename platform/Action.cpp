#include "platform/Action.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quarnet {
namespace {

// One user-interface thread: the state of its actions.
struct Actions {
    std::vector<ActionListener*> listeners;
    std::size_t depth = 0;
    CDialogEx* dialog = nullptr;  // the outermost action's
};

Actions& State() {
    static Actions state;
    return state;
}

void Settle(CDialogEx* dialog) {
    // A listener may report in a message box, which settles again: a copy,
    // so that the list can change meanwhile.
    const std::vector<ActionListener*> listeners = State().listeners;
    for (ActionListener* listener : listeners) listener->Settle(dialog);
}

}  // namespace

ActionListenerScope::ActionListenerScope(ActionListener& listener) : listener_(listener) {
    State().listeners.push_back(&listener_);
}

ActionListenerScope::~ActionListenerScope() {
    std::erase(State().listeners, &listener_);
}

ActionScope::ActionScope(CDialogEx* dialog) : previous_(State().dialog) {
    if (State().depth++ == 0) State().dialog = dialog;
}

ActionScope::~ActionScope() {
    Actions& state = State();
    if (--state.depth == 0) Settle(state.dialog);
    state.dialog = previous_;
}

ModalLoopScope::ModalLoopScope() {
    SettleActions();
    Actions& state = State();
    depth_ = std::exchange(state.depth, 0);
    dialog_ = std::exchange(state.dialog, nullptr);
}

ModalLoopScope::~ModalLoopScope() {
    State().depth = depth_;
    State().dialog = dialog_;
}

void SettleActions() {
    if (State().depth > 0) Settle(State().dialog);
}

bool ActionInProgress() {
    return State().depth > 0;
}

}  // namespace quarnet
