// The picture of a region dialog with its marks, for both programs' tours:
// the required marks that a refused upload trigger puts on the empty fields,
// and the advice that a mobile number one digit short draws on the phone
// field. Only shown: nothing is written, no box opens.
#pragma once

#include <string>

#include "fields/Advice.h"
#include "fields/FieldDialog.h"
#include "fields/StationFields.h"
#include "platform/Calendar.h"

namespace quarnet {

inline void ShowTourMarks(CFieldDialog& dialog) {
    for (int id : EmptyMandatoryFields(dialog)) dialog.SetRequiredMark(id, true);
    const auto text = [&](int id) {
        return id == kPhoneField.id ? std::string("1380013800") : GetItemString(dialog, id);
    };
    for (const FieldAdvice& advice :
         AdviseFields(dialog.FieldTable(), dialog.AdviceCities(), text, LocalToday())) {
        dialog.SetFieldAdvice(advice.id, advice.advice.text);
    }
}

}  // namespace quarnet
