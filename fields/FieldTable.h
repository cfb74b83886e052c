// A regional dialog's event table, loading and opening checks, made from its
// field table: each field is named once, with its key and rule, and the
// handlers that only write the text or check the row's form come from the
// row.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

#include "fields/FieldDialog.h"
#include "settings/Config.h"

namespace quarnet {

// Whether the row's form is checked by the form's own check, where the row
// states no handler of its own: an edit with a message to refuse with.
constexpr bool HasFormCheck(const FieldRow& row) {
    return IsBoundEdit(row) && !row.refused.Empty();
}

// The form's check while typing: a refused text (one that the form's words
// say it may not be, its length included) shows the row's message and is
// cleared; then the control's text (empty after a refusal) is written. A
// refused coordinate writes nothing more: the nested run has written the key
// empty.
void CheckWhileTyping(CFieldDialog& dialog, const FieldRow& row);
// The form's check when the field loses the focus: a refused text shows the
// row's message and is cleared, whose nested edit-change handler writes the
// key. Writes nothing itself.
void CheckOnLeaving(CFieldDialog& dialog, const FieldRow& row);

// The edit-change handler of a row without a check: writes the control's
// whole text, empty included, under the row's key.
template <const auto& Table, std::size_t I>
void OnEnChangePlain(CDialogEx& dialog) {
    WriteField(static_cast<CFieldDialog&>(dialog), Table[I].key,
               GetItemString(static_cast<CFieldDialog&>(dialog), Table[I].id));
}

template <const auto& Table, std::size_t I>
void OnEnChangeByForm(CDialogEx& dialog) {
    CheckWhileTyping(static_cast<CFieldDialog&>(dialog), Table[I]);
}

template <const auto& Table, std::size_t I>
void OnEnKillFocusByForm(CDialogEx& dialog) {
    CheckOnLeaving(static_cast<CFieldDialog&>(dialog), Table[I]);
}

namespace field_table_detail {

template <const auto& Table, std::size_t I>
constexpr Handler ChangeHandler() {
    constexpr const FieldRow& row = Table[I];
    if (row.onChange != nullptr) return row.onChange;
    if (HasFormCheck(row) && FormChecksWhileTyping(row.form.rule)) {
        return &OnEnChangeByForm<Table, I>;
    }
    return &OnEnChangePlain<Table, I>;
}

template <const auto& Table, std::size_t I>
constexpr Handler FocusHandler() {
    constexpr const FieldRow& row = Table[I];
    if (row.onKillFocus != nullptr) return row.onKillFocus;
    if (HasFormCheck(row) && !FormChecksWhileTyping(row.form.rule)) {
        return &OnEnKillFocusByForm<Table, I>;
    }
    return nullptr;
}

template <const auto& Table, std::size_t... I>
constexpr std::array<Handler, sizeof...(I)> ChangeHandlers(std::index_sequence<I...>) {
    return {ChangeHandler<Table, I>()...};
}

template <const auto& Table, std::size_t... I>
constexpr std::array<Handler, sizeof...(I)> FocusHandlers(std::index_sequence<I...>) {
    return {FocusHandler<Table, I>()...};
}

template <const auto& Table>
constexpr auto kChange = ChangeHandlers<Table>(std::make_index_sequence<std::size(Table)>());
template <const auto& Table>
constexpr auto kFocus = FocusHandlers<Table>(std::make_index_sequence<std::size(Table)>());

template <const auto& Table>
constexpr std::size_t Edits() {
    std::size_t count = 0;
    for (const FieldRow& row : Table) count += IsBoundEdit(row) ? 1 : 0;
    return count;
}

template <const auto& Table>
constexpr std::size_t FocusChecks() {
    std::size_t count = 0;
    for (Handler handler : kFocus<Table>) count += handler != nullptr ? 1 : 0;
    return count;
}

template <const auto& Table>
constexpr std::size_t OpeningCount() {
    std::size_t count = 0;
    for (const FieldRow& row : Table) count += row.opening > 0 ? 1 : 0;
    return count;
}

}  // namespace field_table_detail

// The event table of a dialog with these fields: every edit's change, then
// every focus-loss check, then `Others` (buttons and pickers).
template <const auto& Table, const auto& Others>
constexpr auto FieldEvents() {
    constexpr std::size_t rows = std::size(Table);
    constexpr auto& change = field_table_detail::kChange<Table>;
    constexpr auto& focus = field_table_detail::kFocus<Table>;
    std::array<EventEntry, field_table_detail::Edits<Table>() +
                               field_table_detail::FocusChecks<Table>() + std::size(Others)>
        events{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        if (IsBoundEdit(Table[i])) events[at++] = {Notify::EnChange, Table[i].id, change[i]};
    }
    for (std::size_t i = 0; i < rows; ++i) {
        if (focus[i] != nullptr) events[at++] = {Notify::EnKillFocus, Table[i].id, focus[i]};
    }
    for (const EventEntry& entry : Others) events[at++] = entry;
    return events;
}

// The checks that the opening runs again on the loaded values, in the order
// of the rows' `opening` places: each row's focus-loss check if it has one,
// else its edit-change handler.
template <const auto& Table>
constexpr auto OpeningChecks() {
    constexpr std::size_t rows = std::size(Table);
    constexpr auto& change = field_table_detail::kChange<Table>;
    constexpr auto& focus = field_table_detail::kFocus<Table>;
    std::array<Handler, field_table_detail::OpeningCount<Table>()> checks{};
    std::size_t at = 0;
    for (int place = 1; at < checks.size(); ++place) {
        for (std::size_t i = 0; i < rows; ++i) {
            if (Table[i].opening == place) checks[at++] = focus[i] ? focus[i] : change[i];
        }
    }
    return checks;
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
