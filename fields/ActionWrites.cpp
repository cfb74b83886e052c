#include "fields/ActionWrites.h"

#include "fields/FieldRegistry.h"

namespace quarnet {

ActionWrites::ActionWrites() {
    if (!CollectingConfigWrites()) collecting_.emplace(batch_);
}

// Every action has settled by now; this is for writes made outside one.
ActionWrites::~ActionWrites() {
    ApplyConfigWrites();
}

void ActionWrites::Settle(CDialogEx* dialog) {
    if (!PendingConfigWrites()) return;
    const WriteResult result = ApplyConfigWrites();
    if (auto* fields = dynamic_cast<CFieldDialog*>(dialog)) fields->ReportWrite(result);
}

}  // namespace quarnet
