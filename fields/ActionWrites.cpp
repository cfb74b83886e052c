#include "fields/ActionWrites.h"

#include "fields/FieldRegistry.h"

namespace quarnet {

// Every action has settled by now; this is for writes made outside one.
ActionWrites::~ActionWrites() {
    batch_.Apply();
}

void ActionWrites::Settle(CDialogEx* dialog) {
    if (batch_.Empty()) return;
    const WriteResult result = batch_.Apply();
    if (auto* fields = dynamic_cast<CFieldDialog*>(dialog)) fields->ReportWrite(result);
}

}  // namespace quarnet
