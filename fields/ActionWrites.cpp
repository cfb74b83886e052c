#include "fields/ActionWrites.h"

#include "fields/FieldDialog.h"

namespace quarnet {

ActionWrites::ActionWrites() {
    if (!CollectingConfigWrites()) collecting_.emplace(batch_);
}

// Every action has settled by now; this is for writes made outside one,
// when no dialog is left to tell of a failure.
ActionWrites::~ActionWrites() {
    static_cast<void>(ApplyConfigWrites());
    ForgetConfigReads();
}

// A failed read spoils the writes of its whole action, also those made after
// a message box settled the part before it; the next action starts afresh,
// with a new allowance of waiting for the file.
void ActionWrites::Settle(CDialogEx* dialog) {
    const FileResult read = ConfigReadFailure();  // success unless a read failed
    const bool pending = PendingConfigWrites() || !read;
    const FileResult result = pending ? ApplyConfigWrites() : FileResult{};
    if (!ActionInProgress()) {
        ForgetConfigReads();
        ProfileWaitScope::Renew();
    }
    auto* fields = dynamic_cast<CFieldDialog*>(dialog);
    if (!pending || fields == nullptr) return;
    if (read) {
        fields->ReportWrite(result);
    } else {
        fields->ReportRead(read);
    }
}

}  // namespace quarnet
