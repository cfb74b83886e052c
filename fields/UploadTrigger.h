// The upload-trigger button: refuses while a mandatory field is empty,
// otherwise sets TriggerUploadFlag so that the monitoring system uploads.
#pragma once

#include "fields/FieldDialog.h"

namespace quarnet {

extern const GbkLiteral kTriggerRefusedMessage;
extern const GbkLiteral kTriggerSucceededMessage;

// Walks the field map by ascending ID; at the first mandatory control with
// empty text shows `refusal` and writes nothing; then every empty mandatory
// field gets its required mark and the first is scrolled into view. Otherwise writes
// TriggerUploadFlag=1 and shows the success message, or, when that write
// fails, a failure message instead.
void TriggerUpload(CFieldDialog& dialog, const char* refusal);

// The trigger of the dialogs that refuse with kTriggerRefusedMessage.
void OnTriggerUpload(CFieldDialog& dialog);

}  // namespace quarnet
