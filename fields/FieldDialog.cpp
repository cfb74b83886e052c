/*
 * Carries what every regional dialog shares on top of CDialogEx. Settings go through the attached
 * ActionWrites. The field table drives hints, loading and opening checks in OnInitDialog, and each
 * notification refreshes the advice and the place notes beside the fields. Refreshes compare with
 * what was last sent (shownAdvice_, notes_, choices_) and send only changes. Picker values read
 * before Opened are kept so that advice judges the stored value until the operator changes that
 * picker.
 */
#include "fields/FieldDialog.h"

#include <algorithm>
#include <cassert>
#include <regex>
#include <utility>

#include "fields/ActionWrites.h"
#include "fields/Divisions.h"
#include "fields/FieldTable.h"
#include "platform/Calendar.h"
#include "settings/Config.h"

namespace quarnet {

CFieldDialog::CFieldDialog(const DialogResource& layout, const RegionTables& tables)
    : CDialogEx(layout), tables_(tables) {}

CFieldDialog::~CFieldDialog() {
    if (writes_ != nullptr) writes_->Release(*this);
}

ActionWrites& CFieldDialog::Writes() const {
    assert(writes_ != nullptr && "settings access without an owner of the writes");
    return *writes_;
}

std::string CFieldDialog::ReadSetting(const std::string& key) {
    std::string value = Writes().Read(key);
    // Only reads made before Opened, while the fields load, are recorded, and only for rows that
    // are not bound edits (date pickers). AdviseFields receives these as the stored values, and
    // reading a key again overwrites its entry.
    if (!opened_) {
        for (const FieldRow& row : FieldTable()) {
            if (!IsBoundEdit(row) && key == row.key) storedPickers_[key] = value;
        }
    }
    return value;
}

FileResult CFieldDialog::WriteSetting(std::string key, std::string value) {
    return Writes().Write(std::move(key), std::move(value));
}

FileResult CFieldDialog::ApplySettings() {
    return Writes().Apply();
}

bool CFieldDialog::OnInitDialog() {
    for (const FieldRow& row : FieldTable()) {
        if (!IsBoundEdit(row)) continue;
        // The limits go as the second text only when they differ from the hint, which happens
        // where ExpectedWords has words for the key.
        const std::string hint = FieldHint(row), limits = FieldLimits(row);
        SetFieldHint(row.id, hint, hint != limits ? limits : std::string());
    }
    // The hints are set before the base initialisation and loading, and the opening checks run
    // last, on the loaded values.
    CDialogEx::OnInitDialog();
    LoadFields(*this, FieldTable());
    RunChecks(*this, tables_.openingChecks);
    return true;
}

std::string CFieldDialog::FieldHint(const FieldRow& row) const {
    const std::string expected = ExpectedWords(row.key);
    return expected.empty() ? FieldLimits(row) : expected;
}

std::string CFieldDialog::FieldLimits(const FieldRow& row) const {
    const ControlDef* control = FindControl(Layout(), row.id);
    return FormWords(row.form, control != nullptr ? KindOf(*control) : FieldKind::Text);
}

void CFieldDialog::ReportWrite(const FileResult& result) {
    // Computed before NoteWrite updates writeFailing_, so only the first failure of a run shows a
    // box: fail, fail, succeed, fail shows two.
    const bool newFailure = !result && !writeFailing_;
    NoteWrite(result);
    if (newFailure) MessageBox(DescribeWriteFailure(result));
}

void CFieldDialog::NoteWrite(const FileResult& result) {
    const bool failing = !result;
    if (failing != writeFailing_) MarkNotSaved(failing);
    writeFailing_ = failing;
}

// Marked before the box shows, as the box settles the action again. Nothing
// of the action was saved, so the title says so, as after a failed write.
void CFieldDialog::ReportRead(const FileResult& failure) {
    if (std::exchange(writeFailing_, true)) return;
    MarkNotSaved(true);
    MessageBox(DescribeReadFailure(failure));
}

void CFieldDialog::Opened() {
    // From here on ReadSetting records no picker values, and this first refresh marks every piece
    // of advice.
    opened_ = true;
    RefreshAdvice(true);
    RefreshPlaces();
}

void CFieldDialog::Notified(Notify code, int id) {
    if (code == Notify::DtnDateTimeChange) {
        // A picked day drops the field's stored value, so advice then goes by the picker's shown
        // date.
        if (const FieldRow* row = FindField(FieldTable(), id)) storedPickers_.erase(row->key);
    }
    // Only an edit change refreshes without adding new marks; every other notification may add
    // them.
    RefreshAdvice(code != Notify::EnChange);
    RefreshPlaces();
}

std::vector<Completion> CFieldDialog::DivisionChoices(const FieldRow& row) {
    std::vector<const Division*> under;
    const char* parentKey = ParentDivisionKey(row.key);
    const FieldRow* parent = nullptr;
    for (const FieldRow& other : FieldTable()) {
        if (parentKey != nullptr && std::string_view(other.key) == parentKey) parent = &other;
    }
    if (parent != nullptr) {
        // The counties of a city code, the towns of a county code.
        const std::string code = GetItemString(*this, parent->id);
        // Choices come only when the parent's level fits the field: an AreaCode field under a city
        // code ending in 00, any other field under a county code. An AreaCode field whose parent
        // is 441802, or whose parent is empty, gets none.
        const bool cityCode = code.ends_with("00");
        if (cityCode == (std::string_view(row.key) == "AreaCode")) under = DivisionsUnder(code);
    } else {
        // No parent field: the dialog's cities themselves, or their counties.
        const bool cityField = std::string_view(row.key) == "CityCode";
        for (const City& city : AdviceCities()) {
            const std::string code = std::string(city.division) + "00";
            // A CityCode field lists each city's own division where the table has it. Other fields
            // list the counties of every city, in the cities' order.
            if (cityField) {
                if (const Division* d = FindDivision(code)) under.push_back(d);
            } else {
                const auto counties = DivisionsUnder(code);
                under.insert(under.end(), counties.begin(), counties.end());
            }
        }
    }
    std::vector<Completion> choices;
    for (const Division* d : under) choices.push_back({d->code, d->name});
    return choices;
}

// Beside each division code field the place it names, and the choices of
// its parent's divisions; each told to the window only when it changes.
void CFieldDialog::RefreshPlaces() {
    const auto text = [this](int id) { return GetItemString(*this, id); };
    shownPlaces_ = PlacesOfFields(FieldTable(), text);
    for (const FieldRow& row : FieldTable()) {
        if (!IsDivisionKey(row.key)) continue;
        std::string note;
        for (const FieldPlace& place : shownPlaces_) {
            // A field that names no place gets an empty note, which clears any note shown before.
            if (place.id == row.id) note = place.words;
        }
        // Notes and completion lists are sent only when they differ from those last sent for that
        // field.
        if (const auto was = notes_.find(row.id); was == notes_.end() || was->second != note) {
            SetFieldNote(row.id, note);
            notes_[row.id] = note;
        }
        std::vector<Completion> choices = DivisionChoices(row);
        if (const auto was = choices_.find(row.id);
            was == choices_.end() || was->second != choices) {
            SetCompletions(row.id, choices);
            choices_[row.id] = std::move(choices);
        }
    }
}

void CFieldDialog::RefreshAdvice(bool markNew) {
    const auto text = [this](int id) { return GetItemString(*this, id); };
    std::vector<FieldAdvice> shown;
    const auto stored = [this](const char* key) -> std::optional<std::string> {
        const auto found = storedPickers_.find(key);
        if (found == storedPickers_.end()) return std::nullopt;
        return found->second;
    };
    for (FieldAdvice& now :
         AdviseFields(FieldTable(), AdviceCities(), text, LocalToday(), stored)) {
        const auto was = std::find_if(shownAdvice_.begin(), shownAdvice_.end(),
                                      [&](const FieldAdvice& a) { return a.id == now.id; });
        // While typing (markNew false), advice for an unmarked field is left out of shown, so it
        // appears only on a later refresh that marks new advice.
        if (!markNew && was == shownAdvice_.end()) continue;
        if (was == shownAdvice_.end() || was->advice.text != now.advice.text) {
            SetFieldAdvice(now.id, now.advice.text);
        }
        shown.push_back(std::move(now));
    }
    // Fields marked before that have no advice now are cleared with empty text.
    for (const FieldAdvice& was : shownAdvice_) {
        const bool kept = std::any_of(shown.begin(), shown.end(),
                                      [&](const FieldAdvice& a) { return a.id == was.id; });
        if (!kept) SetFieldAdvice(was.id, "");
    }
    shownAdvice_ = std::move(shown);
}

std::string GetItemString(CDialogEx& dialog, int id) {
    return dialog.GetWindowText(id);
}

void BindField(CFieldDialog& dialog, int id, std::string text, int flag) {
    dialog.SetWindowText(id, text);
    // The flag is recorded after the text is set, so the edit-change handler that SetWindowText
    // runs still sees the map as it was before.
    dialog.m_fieldMap[id] = flag;
}

std::vector<int> EmptyMandatoryFields(CFieldDialog& dialog) {
    std::vector<int> empty;
    // Iterates in ascending ID. Only flag 0 counts as mandatory; any other flag lets the field be
    // empty.
    for (const auto& [id, mayBeEmpty] : dialog.m_fieldMap) {
        if (mayBeEmpty == 0 && GetItemString(dialog, id).empty()) empty.push_back(id);
    }
    return empty;
}

bool MatchesPattern(const std::string& text, const std::string& pattern) {
    // regex_match needs the whole text to match. The pattern is compiled on every call, and an
    // invalid one throws std::regex_error.
    return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript));
}

void WriteField(CFieldDialog& dialog, std::string key, std::string value) {
    const FileResult result = dialog.WriteSetting(std::move(key), std::move(value));
    // A collected write is reported when its batch is applied (ActionWrites).
    if (!result) dialog.ReportWrite(result);
}

}  // namespace quarnet
