#include "fields/ActionWrites.h"

#include <algorithm>
#include <utility>

#include "fields/FieldDialog.h"

namespace quarnet {

ActionWrites::ActionWrites(ConfigBatch::Mode mode, std::string path)
    : batch_(mode, std::move(path)) {}

ActionWrites::~ActionWrites() {
    Finish();
    for (CFieldDialog* dialog : std::vector(attached_)) Release(*dialog);
}

void ActionWrites::Attach(CFieldDialog& dialog) {
    if (dialog.writes_ != nullptr) dialog.writes_->Release(dialog);
    dialog.writes_ = this;
    dialog.SetActions(&actions_);
    attached_.push_back(&dialog);
}

void ActionWrites::Release(CFieldDialog& dialog) {
    if (dialog.writes_ != this) return;
    dialog.writes_ = nullptr;
    dialog.SetActions(nullptr);
    std::erase(attached_, &dialog);
}

FileResult ActionWrites::Write(std::string key, std::string value) {
    return batch_.Write(std::move(key), std::move(value));
}

void ActionWrites::Finish() {
    static_cast<void>(batch_.Apply());
    batch_.ForgetReads();
}

CFieldDialog* ActionWrites::Attached(const CDialogEx* dialog) const {
    const auto found = std::find_if(attached_.begin(), attached_.end(),
                                    [&](const CFieldDialog* d) { return d == dialog; });
    return found == attached_.end() ? nullptr : *found;
}

// A failed read spoils the writes of its whole action, also those made after
// a message box settled the part before it; the next action starts afresh,
// with a new allowance of waiting for the file.
void ActionWrites::Settle(CDialogEx* dialog) {
    const FileResult read = batch_.ReadFailure();  // success unless a read failed
    const bool pending = !batch_.Empty() || !read;
    const FileResult result = pending ? batch_.Apply() : FileResult{};
    if (!actions_.InProgress()) {
        batch_.ForgetReads();
        batch_.RenewWait();
    }
    CFieldDialog* fields = Attached(dialog);
    if (!pending || fields == nullptr) return;
    if (read) {
        fields->ReportWrite(result);
    } else {
        fields->ReportRead(read);
    }
}

}  // namespace quarnet
