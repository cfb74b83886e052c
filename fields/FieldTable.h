// A regional dialog's event table and loading, made from its field table:
// each field is named once, with its key and checks, and the trivial
// handlers that only write the text come from the row.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

#include "fields/FieldDialog.h"
#include "settings/Config.h"

namespace quarnet {

// The edit-change handler of a row without a check: writes the control's
// whole text, empty included, under the row's key.
template <const auto& Table, std::size_t I>
void OnEnChangePlain(CDialogEx& dialog) {
    WriteField(static_cast<CFieldDialog&>(dialog), Table[I].key,
               GetItemString(static_cast<CFieldDialog&>(dialog), Table[I].id));
}

namespace field_table_detail {

constexpr Handler CheckedOr(Handler check, Handler plain) {
    return check != nullptr ? check : plain;
}

template <const auto& Table, std::size_t... I>
constexpr std::array<Handler, sizeof...(I)> ChangeHandlers(std::index_sequence<I...>) {
    return {CheckedOr(Table[I].onChange, &OnEnChangePlain<Table, I>)...};
}

template <const auto& Table>
constexpr std::size_t Edits() {
    std::size_t count = 0;
    for (const FieldRow& row : Table) count += IsBoundEdit(row) ? 1 : 0;
    return count;
}

template <const auto& Table>
constexpr std::size_t FocusChecks() {
    std::size_t count = 0;
    for (const FieldRow& row : Table) count += row.onKillFocus != nullptr ? 1 : 0;
    return count;
}

}  // namespace field_table_detail

// The event table of a dialog with these fields: every edit's change, then
// every focus-loss check, then `Others` (buttons and pickers).
template <const auto& Table, const auto& Others>
constexpr auto FieldEvents() {
    constexpr std::size_t rows = std::size(Table);
    constexpr auto change =
        field_table_detail::ChangeHandlers<Table>(std::make_index_sequence<rows>());
    std::array<EventEntry, field_table_detail::Edits<Table>() +
                               field_table_detail::FocusChecks<Table>() + std::size(Others)>
        events{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        if (IsBoundEdit(Table[i])) events[at++] = {Notify::EnChange, Table[i].id, change[i]};
    }
    for (const FieldRow& row : Table) {
        if (row.onKillFocus != nullptr)
            events[at++] = {Notify::EnKillFocus, row.id, row.onKillFocus};
    }
    for (const EventEntry& entry : Others) events[at++] = entry;
    return events;
}

// For each row in order: an edit by BindField(id, ReadSetting(key), 0), which
// runs the control's edit-change handler on the stored value, so that the
// value is checked and written back (a missing key as empty) before the next
// loads; any other control by the row's own loader.
void LoadFields(CFieldDialog& dialog, std::span<const FieldRow> rows);

// Runs the given handlers in order: the checks a dialog repeats on the
// values it has just loaded.
void RunChecks(CFieldDialog& dialog, std::span<const Handler> checks);

// The row of control `id`, or nullptr.
const FieldRow* FindField(std::span<const FieldRow> rows, int id);

}  // namespace quarnet
