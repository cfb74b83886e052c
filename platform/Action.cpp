#include "platform/Action.h"

#include <utility>

namespace quarnet {

void Actions::Settle() {
    if (depth_ > 0) listener_.Settle(dialog_);
}

ActionScope::ActionScope(Actions* actions, CDialogEx* dialog)
    : actions_(actions), previous_(actions ? actions->dialog_ : nullptr) {
    if (actions_ != nullptr && actions_->depth_++ == 0) actions_->dialog_ = dialog;
}

ActionScope::~ActionScope() {
    if (actions_ == nullptr) return;
    if (--actions_->depth_ == 0) actions_->listener_.Settle(actions_->dialog_);
    actions_->dialog_ = previous_;
}

ModalLoopScope::ModalLoopScope(Actions* actions) : actions_(actions) {
    if (actions_ == nullptr) return;
    actions_->Settle();
    depth_ = std::exchange(actions_->depth_, 0);
    dialog_ = std::exchange(actions_->dialog_, nullptr);
}

ModalLoopScope::~ModalLoopScope() {
    if (actions_ == nullptr) return;
    actions_->depth_ = depth_;
    actions_->dialog_ = dialog_;
}

}  // namespace quarnet
