#include "fields/FieldTable.h"

#include "platform/Calendar.h"
#include "text/LeadingNumber.h"

namespace quarnet {

void CheckWhileTyping(CFieldDialog& dialog, const FieldRow& row) {
    const std::string text = GetItemString(dialog, row.id);
    bool refused = false;
    switch (row.form.rule) {
        case FormRule::Coordinate:
            if (!IsCoordinateText(text) || text.size() > row.form.maxBytes) {
                dialog.MessageBox(row.refused);
                BindField(dialog, row.id, "", 0);
                return;
            }
            break;
        case FormRule::NumberUpTo:
            refused = LeadingNumber(text) > row.form.numberLimit;
            break;
        default:
            refused = text.size() > row.form.maxBytes;
            break;
    }
    if (refused) {
        dialog.MessageBox(row.refused);
        BindField(dialog, row.id, "", 0);
    }
    WriteField(dialog, row.key, GetItemString(dialog, row.id));
}

void CheckOnLeaving(CFieldDialog& dialog, const FieldRow& row) {
    const std::string text = GetItemString(dialog, row.id);
    bool accepted = true;
    switch (row.form.rule) {
        case FormRule::DigitCount:
            accepted = text.size() >= row.form.minBytes && text.size() <= row.form.maxBytes;
            break;
        case FormRule::DigitsDate:
            accepted = ParseCalendarDate(text, DateSpelling::Digits).has_value();
            break;
        case FormRule::DashedDate:
            accepted = ParseCalendarDate(text, DateSpelling::Dashed).has_value();
            break;
        default:
            break;
    }
    if (accepted) return;
    dialog.MessageBox(row.refused);
    BindField(dialog, row.id, "", 0);
}

void LoadFields(CFieldDialog& dialog, std::span<const FieldRow> rows) {
    for (const FieldRow& row : rows) {
        if (IsBoundEdit(row)) {
            BindField(dialog, row.id, dialog.ReadSetting(row.key), 0);
        } else {
            row.load(dialog);
        }
    }
}

void RunChecks(CFieldDialog& dialog, std::span<const Handler> checks) {
    for (Handler check : checks) check(dialog);
}

const FieldRow* FindField(std::span<const FieldRow> rows, int id) {
    for (const FieldRow& row : rows) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

}  // namespace quarnet
