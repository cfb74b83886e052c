// What every regional dialog shares: the field map of mandatory controls,
// reading and setting control text, the whole-text pattern check.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "fields/Advice.h"
#include "fields/FieldForm.h"
#include "platform/Dialog.h"
#include "settings/Profile.h"
#include "settings/WriteFailure.h"

namespace quarnet {

class ActionWrites;

// Control ID to may-be-empty flag (0: mandatory), ascending by ID.
using FieldMap = std::map<std::int32_t, std::int32_t>;

// One edit field of a regional dialog, as its field table states it once:
// the load order is the table's, and so are the edit-change and focus-loss
// routes of its event table (fields/FieldTable.h). A field's rule is its
// form with the message it refuses with: from the two come its check, its
// hint, what the data dictionary says of it and, with `opening`, whether the
// opening checks the loaded value again. So that a rule changes in one row,
// a region writes a handler of its own only for what no form describes.
struct FieldRow {
    int id;
    const char* key;
    // The region's own check while typing, which also writes the key; none:
    // the form's check if it has one while typing (FormChecksWhileTyping),
    // else the control's whole text is written as it stands.
    Handler onChange = nullptr;
    // The region's own check when the field loses the focus; none: the
    // form's check if it has one then, else nothing happens.
    Handler onKillFocus = nullptr;
    // What the field accepts.
    FieldForm form = {};
    // Loads a control that is no edit (a date picker) in the row's place;
    // none: the edit is bound into the field map as mandatory.
    Handler load = nullptr;
    // What a refused text shows. Empty: the form has no check of its own,
    // and only describes what the row's handlers or its control let through.
    GbkLiteral refused = "";
    // The place of the field's check among those that the opening runs again
    // on the loaded values, 1 first; 0: not run again.
    int opening = 0;
};

// Whether the row's control is an edit: loaded by binding it into the field
// map, its changes routed to the row's handler, given a format hint. A row
// with its own loader is a date picker.
constexpr bool IsBoundEdit(const FieldRow& row) {
    return row.load == nullptr;
}

// Whether the upload trigger refuses while the field is empty: every edit,
// as LoadFields binds them with flag 0; a date picker always shows a date.
constexpr bool IsMandatory(const FieldRow& row) {
    return IsBoundEdit(row);
}

// What a regional dialog states of itself; the rest is CFieldDialog's.
struct RegionTables {
    // Every field the operator fills, in load order: what the dialog loads,
    // checks and advises on, and what the data dictionary lists.
    std::span<const FieldRow> fields;
    // The event table, made from the fields (fields/FieldTable.h).
    std::span<const EventEntry> events;
    // Run again, in this order, on the values just loaded (made from the
    // fields' `opening` places, OpeningChecks in fields/FieldTable.h).
    std::span<const Handler> openingChecks;
    // The cities whose coordinates and division codes the dialog's values
    // should name.
    std::span<const City> cities;
};

// A regional settings dialog: edit fields bound to settings keys.
class CFieldDialog : public CDialogEx {
  public:
    // The tables outlive the dialog (they are static).
    explicit CFieldDialog(const DialogResource& layout, const RegionTables& tables = {});

    ~CFieldDialog() override;

    FieldMap m_fieldMap;

    // The settings as the dialog's actions see them: through the owner of
    // their writes (ActionWrites::Attach), which collects them per action and
    // must be attached before the dialog opens.
    std::string ReadSetting(const std::string& key);
    FileResult WriteSetting(std::string key, std::string value);
    // Applies what the action has collected so far; success at once when
    // nothing is collected.
    FileResult ApplySettings();

    // Gives every edit of FieldTable() its format hint, FieldHint(row), so
    // that the hints show while the stored values load; then loads the fields
    // (LoadFields) and runs the opening checks. Returns true.
    bool OnInitDialog() override;
    std::span<const EventEntry> GetMessageMap() const override { return tables_.events; }

    std::span<const FieldRow> FieldTable() const { return tables_.fields; }

    // The format hint of a field of this dialog: what the platform expects
    // of it where the advice knows (ExpectedWords), else FieldLimits (GBK).
    std::string FieldHint(const FieldRow& row) const;
    // What the field's checks let through: FormWords of its form and its
    // control's kind (GBK).
    std::string FieldLimits(const FieldRow& row) const;
    std::span<const City> AdviceCities() const { return tables_.cities; }

    // The advice marked beside the fields now, in field order: every piece of
    // advice once the dialog has opened or a field has lost the focus; while
    // the operator types, a mark is updated or goes, but none is added.
    const std::vector<FieldAdvice>& ShownAdvice() const { return shownAdvice_; }
    // The places named beside the division code fields now, in field order.
    const std::vector<FieldPlace>& ShownPlaces() const { return shownPlaces_; }
    // The completion list a division code field offers now: the divisions
    // of what its parent field names (the counties of the city, the towns of
    // the county), or of the dialog's cities.
    std::vector<Completion> DivisionChoices(const FieldRow& row);

    // Tells the operator about a failed settings write, once per run of
    // failures: the next failure is reported only after a write succeeded.
    void ReportWrite(const FileResult& result);
    // Tells the operator that the settings file could not be read, so that
    // the action changed nothing; one run of failures with ReportWrite.
    void ReportRead(const FileResult& failure);
    // Records a write whose failure the caller has told the operator itself.
    // The dialog's title is marked as not saved from the first failure of a
    // run to the next write that succeeds.
    void NoteWrite(const FileResult& result);

  protected:
    void Opened() override;
    void Notified(Notify code, int id) override;

  private:
    friend class ActionWrites;

    ActionWrites& Writes() const;

    void RefreshAdvice(bool markNew);
    void RefreshPlaces();

    // The stored values of the fields that are no edit (date pickers), as
    // the opening read them; one goes when the operator changes its field.
    std::map<std::string, std::string> storedPickers_;
    bool opened_ = false;
    std::map<int, std::string> notes_;
    std::map<int, std::vector<Completion>> choices_;
    std::vector<FieldPlace> shownPlaces_;

    ActionWrites* writes_ = nullptr;
    RegionTables tables_;
    bool writeFailing_ = false;
    std::vector<FieldAdvice> shownAdvice_;
};

// The control's whole current text, unchanged.
std::string GetItemString(CDialogEx& dialog, int id);

// Puts `text` into the control (a single-line edit runs its edit-change
// handler before this continues), then records `flag` for `id` in the field
// map, overwriting an earlier entry.
void BindField(CFieldDialog& dialog, int id, std::string text, int flag);

// The mandatory fields of the field map whose text is empty, by ascending ID:
// what the upload trigger refuses for, and marks, in that order.
std::vector<int> EmptyMandatoryFields(CFieldDialog& dialog);

// Whether the whole text matches the ECMAScript regular expression.
bool MatchesPattern(const std::string& text, const std::string& pattern);

// WriteSetting, with a failure reported to the operator (see ReportWrite);
// while writes are collected, when their batch is applied.
void WriteField(CFieldDialog& dialog, std::string key, std::string value);

}  // namespace quarnet
