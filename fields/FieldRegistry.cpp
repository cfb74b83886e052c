#include "fields/FieldRegistry.h"

#include <regex>
#include <utility>

#include "settings/Config.h"

namespace quarnet {

bool CFieldDialog::OnInitDialog() {
    for (const FieldRow& row : FieldTable()) SetFieldHint(row.id, FieldHint(row));
    return CDialogEx::OnInitDialog();
}

std::vector<FieldRow> CFieldDialog::DataFields() const {
    const std::span<const FieldRow> rows = FieldTable();
    return {rows.begin(), rows.end()};
}

std::string CFieldDialog::FieldHint(const FieldRow& row) const {
    const ControlDef* control = FindControl(Layout(), row.id);
    return FormWords(row.form, control != nullptr ? KindOf(*control) : FieldKind::Text);
}

void CFieldDialog::ReportWrite(const WriteResult& result) {
    const bool newFailure = !result && !writeFailing_;
    NoteWrite(result);
    if (newFailure) MessageBox(DescribeWriteFailure(result));
}

void CFieldDialog::NoteWrite(const WriteResult& result) {
    const bool failing = !result;
    if (failing != writeFailing_) MarkNotSaved(failing);
    writeFailing_ = failing;
}

// Marked before the box shows, as the box settles the action again.
void CFieldDialog::ReportRead(const WriteResult& failure) {
    if (std::exchange(writeFailing_, true)) return;
    MessageBox(DescribeReadFailure(failure));
}

std::string GetItemString(CDialogEx& dialog, int id) {
    return dialog.GetWindowText(id);
}

void BindField(CFieldDialog& dialog, int id, std::string text, int flag) {
    dialog.SetWindowText(id, text);
    dialog.m_fieldMap[id] = flag;
}

bool MatchesPattern(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern, std::regex::ECMAScript));
}

void WriteField(CFieldDialog& dialog, std::string key, std::string value) {
    const WriteResult result = WriteConfig(std::move(key), std::move(value));
    // A collected write is reported when its batch is applied (ActionWrites).
    if (!result || !CollectingConfigWrites()) dialog.ReportWrite(result);
}

}  // namespace quarnet
