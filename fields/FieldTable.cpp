#include "fields/FieldTable.h"

namespace quarnet {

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
