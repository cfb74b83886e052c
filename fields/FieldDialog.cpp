#include "fields/FieldDialog.h"

#include <algorithm>
#include <regex>
#include <utility>

#include "fields/ActionWrites.h"
#include "fields/FieldTable.h"
#include "platform/Calendar.h"
#include "settings/Config.h"

namespace quarnet {

CFieldDialog::CFieldDialog(const DialogResource& layout, const RegionTables& tables)
    : CDialogEx(layout), tables_(tables) {}

CFieldDialog::~CFieldDialog() {
    if (writes_ != nullptr) writes_->Release(*this);
}

std::string CFieldDialog::ReadSetting(const std::string& key) {
    return writes_ != nullptr ? writes_->Read(key) : ReadConfig(key);
}

FileResult CFieldDialog::WriteSetting(std::string key, std::string value) {
    if (writes_ != nullptr) return writes_->Write(std::move(key), std::move(value));
    return WriteConfig(std::move(key), std::move(value));
}

FileResult CFieldDialog::ApplySettings() {
    return writes_ != nullptr ? writes_->Apply() : FileResult{};
}

bool CFieldDialog::OnInitDialog() {
    for (const FieldRow& row : FieldTable()) {
        if (IsMandatory(row)) SetFieldHint(row.id, FieldHint(row));
    }
    CDialogEx::OnInitDialog();
    LoadFields(*this, FieldTable());
    RunChecks(*this, tables_.openingChecks);
    return true;
}

std::string CFieldDialog::FieldHint(const FieldRow& row) const {
    const ControlDef* control = FindControl(Layout(), row.id);
    return FormWords(row.form, control != nullptr ? KindOf(*control) : FieldKind::Text);
}

void CFieldDialog::ReportWrite(const FileResult& result) {
    const bool newFailure = !result && !writeFailing_;
    NoteWrite(result);
    if (newFailure) MessageBox(DescribeWriteFailure(result));
}

void CFieldDialog::NoteWrite(const FileResult& result) {
    const bool failing = !result;
    if (failing != writeFailing_) MarkNotSaved(failing);
    writeFailing_ = failing;
}

// Marked before the box shows, as the box settles the action again.
void CFieldDialog::ReportRead(const FileResult& failure) {
    if (std::exchange(writeFailing_, true)) return;
    MessageBox(DescribeReadFailure(failure));
}

void CFieldDialog::Opened() {
    RefreshAdvice(true);
}

void CFieldDialog::Notified(Notify code, int) {
    RefreshAdvice(code != Notify::EnChange);
}

void CFieldDialog::RefreshAdvice(bool markNew) {
    const auto text = [this](int id) { return GetItemString(*this, id); };
    std::vector<FieldAdvice> shown;
    for (FieldAdvice& now : AdviseFields(FieldTable(), AdviceCities(), text, LocalToday())) {
        const auto was = std::find_if(shownAdvice_.begin(), shownAdvice_.end(),
                                      [&](const FieldAdvice& a) { return a.id == now.id; });
        if (!markNew && was == shownAdvice_.end()) continue;
        if (was == shownAdvice_.end() || was->advice.text != now.advice.text) {
            SetFieldAdvice(now.id, now.advice.text);
        }
        shown.push_back(std::move(now));
    }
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
    dialog.m_fieldMap[id] = flag;
}

std::vector<int> EmptyMandatoryFields(CFieldDialog& dialog) {
    std::vector<int> empty;
    for (const auto& [id, mayBeEmpty] : dialog.m_fieldMap) {
        if (mayBeEmpty == 0 && GetItemString(dialog, id).empty()) empty.push_back(id);
    }
    return empty;
}

bool MatchesPattern(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript));
}

void WriteField(CFieldDialog& dialog, std::string key, std::string value) {
    const FileResult result = dialog.WriteSetting(std::move(key), std::move(value));
    // A collected write is reported when its batch is applied (ActionWrites).
    if (!result || !dialog.CollectsWrites()) dialog.ReportWrite(result);
}

}  // namespace quarnet
