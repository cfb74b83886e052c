// The data dictionary of a region: what its dialog asks for, field by field,
// made from the dialog's own field table, so that it says what the checks
// accept and the format hints show.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "fields/FieldForm.h"
#include "platform/Replay.h"

namespace quarnet {

// One field, its texts in UTF-8.
struct DictionaryField {
    int id = 0;
    std::string label;  // as the dialog shows it beside the field, without the colon
    std::string key;
    bool mandatory = true;
    FieldKind kind = FieldKind::Text;
    std::string form;  // what the checks accept
    std::size_t maxBytes = 0;
    std::string expects;  // what the platform expects, where the advice knows; else empty
};

// The fields of `region`'s dialog in its load order.
std::vector<DictionaryField> FieldDictionary(const AppRegion& region);

// One line of column names, then one line per field, tab-separated: ID,
// label, key, mandatory (必填/选填), kind and form in the operator's words,
// length limit in bytes, what the platform expects.
void PrintFieldDictionary(std::ostream& out, const std::vector<DictionaryField>& fields);

// {"region", "fields": [{"id", "label", "key", "mandatory", "kind", "form",
// "maxBytes", "expects"}]} on one line, `kind` one of KindName's words.
void PrintFieldDictionaryJson(std::ostream& out, const AppRegion& region,
                              const std::vector<DictionaryField>& fields);

}  // namespace quarnet
