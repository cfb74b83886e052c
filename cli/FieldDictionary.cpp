/*
 * Builds a region's data dictionary from a dialog made through region.make(), walking its field
 * table, then prints it as tab-separated lines or as one JSON object. Each row joins its table
 * entry with the matching control in the dialog's resource. Texts held as GBK are converted to
 * UTF-8 along the way.
 */
#include "cli/FieldDictionary.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "fields/FieldDialog.h"
#include "text/TextCodec.h"

namespace quarnet {

std::vector<DictionaryField> FieldDictionary(const AppRegion& region) {
    const std::unique_ptr<CDialogEx> made = region.make();
    // A dynamic_cast to a reference throws std::bad_cast when the made dialog is not a
    // CFieldDialog.
    const auto& dialog = dynamic_cast<const CFieldDialog&>(*made);
    const DialogResource& resource = dialog.Layout();
    std::vector<DictionaryField> fields;
    for (const FieldRow& row : dialog.FieldTable()) {
        const ControlDef* control = FindControl(resource, row.id);
        // A row with no control in the resource gets an empty label and the Text kind.
        const FieldKind kind = control != nullptr ? KindOf(*control) : FieldKind::Text;
        fields.push_back({row.id,
                          control != nullptr ? GbkToUtf8(FieldName(resource, *control)) : "",
                          row.key, IsMandatory(row), kind, GbkToUtf8(dialog.FieldLimits(row)),
                          StoredLimit(row.form), GbkToUtf8(ExpectedWords(row.key))});
    }
    return fields;
}

void PrintFieldDictionary(std::ostream& out, const std::vector<DictionaryField>& fields) {
    // The header columns follow the same order as the fields written on each row below.
    out << GbkToUtf8("控件ID\t标签\t键\t必填\t类型\t格式\t长度上限（字节）\t平台要求"_gbk) << '\n';
    for (const DictionaryField& field : fields) {
        out << field.id << '\t' << field.label << '\t' << field.key << '\t'
            << GbkToUtf8(field.mandatory ? "必填"_gbk : "选填"_gbk) << '\t'
            << GbkToUtf8(KindWords(field.kind)) << '\t' << field.form << '\t' << field.maxBytes
            << '\t' << field.expects << '\n';
    }
}

void PrintFieldDictionaryJson(std::ostream& out, const AppRegion& region,
                              const std::vector<DictionaryField>& fields) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DictionaryField& field : fields) {
        list.push_back({{"id", field.id},
                        {"label", field.label},
                        {"key", field.key},
                        {"mandatory", field.mandatory},
                        {"kind", KindName(field.kind)},
                        {"form", field.form},
                        {"maxBytes", field.maxBytes},
                        {"expects", field.expects}});
    }
    const nlohmann::ordered_json document = {{"region", std::string(region.name)},
                                             {"fields", list}};
    out << document.dump() << '\n';
}

}  // namespace quarnet
