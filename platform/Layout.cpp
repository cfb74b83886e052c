/*
 * Pairs each field with the label that names it by position alone, and derives from that pairing
 * the order in which controls are created and the room a label or field may grow into. LabelOf is
 * the only pairing rule: FieldOf, FieldName and CreationOrder all go through it, so changing it
 * changes every one of them. Two controls count as one row when their vertical spans overlap, and
 * every limit is measured against the other controls on that row.
 */
#include "platform/Layout.h"

#include <algorithm>
#include <string_view>

#include "text/TextCodec.h"

namespace quarnet {
namespace {

// Spans are half-open: a at y 10, cy 8 covers 10..18, so b at y 18 does not share its row, while b
// at y 17 does.
bool SameRow(const ControlDef& a, const ControlDef& b) {
    return a.y < b.y + b.cy && b.y < a.y + a.cy;
}

int RightOf(const ControlDef& c) {
    return c.x + c.cx;
}

bool IsColon(std::string_view gbkChar) {
    return gbkChar == ":" || gbkChar == std::string_view("："_gbk);
}

}  // namespace

// Scans the whole table, so each call costs one pass; on a tie of right edges the first label in
// table order is kept.
const ControlDef* LabelOf(const DialogResource& res, const ControlDef& field) {
    const ControlDef* nearest = nullptr;
    for (const ControlDef& label : res.controls) {
        if (label.kind != ControlKind::Label || !SameRow(label, field)) continue;
        // A label that ends exactly at the field's left edge (RightOf == x) still counts as left
        // of it.
        if (RightOf(label) > field.x) continue;
        if (nearest == nullptr || RightOf(label) > RightOf(*nearest)) nearest = &label;
    }
    return nearest;
}

// Compares addresses, so `label` must be an element of res.controls, not a copy; the first field
// in table order wins, and the nested LabelOf call makes this quadratic.
const ControlDef* FieldOf(const DialogResource& res, const ControlDef& label) {
    for (const ControlDef& field : res.controls) {
        if (IsField(field) && LabelOf(res, field) == &label) return &field;
    }
    return nullptr;
}

std::string FieldName(const DialogResource& res, const ControlDef& field) {
    const ControlDef* label = LabelOf(res, field);
    return label ? NameFromLabel(label->text) : std::string();
}

// GbkLastCharStart yields the start of the last character, so a two-byte full-width colon is cut
// whole; only one trailing colon goes, as in "Name:" to "Name".
std::string NameFromLabel(std::string label) {
    const std::size_t last = GbkLastCharStart(label);
    if (IsColon(std::string_view(label).substr(last))) label.resize(last);
    return label;
}

// `labels` holds each field's label, or nullptr for a field without one, which never matches an
// address from the table.
std::vector<const ControlDef*> CreationOrder(const DialogResource& res) {
    std::vector<const ControlDef*> labels;
    for (const ControlDef& control : res.controls) {
        if (IsField(control)) labels.push_back(LabelOf(res, control));
    }
    const auto paired = [&](const ControlDef* c) {
        return std::find(labels.begin(), labels.end(), c) != labels.end();
    };
    std::vector<const ControlDef*> order;
    const auto placed = [&](const ControlDef* c) {
        return std::find(order.begin(), order.end(), c) != order.end();
    };
    for (const ControlDef& control : res.controls) {
        // A paired label is skipped at its own place and emitted just before its field instead;
        // labels that name no field keep their table position.
        if (paired(&control)) continue;
        // A label nearest to two fields can stand before the first of them only.
        if (IsField(control)) {
            if (const ControlDef* label = LabelOf(res, control); label && !placed(label)) {
                order.push_back(label);
            }
        }
        order.push_back(&control);
    }
    return order;
}

// Only controls ending at or left of the label's start count; example: a control ending at 30
// before a label at 40 gives 32, one ending at 39 gives 41, clamped to 40.
int LabelLeftLimit(const DialogResource& res, const ControlDef& label) {
    int limit = kLabelMargin;
    for (const ControlDef& other : res.controls) {
        if (&other == &label || !SameRow(other, label) || RightOf(other) > label.x) continue;
        limit = std::max(limit, RightOf(other) + kLabelMargin);
    }
    // The clamp keeps the result at or left of the label's current start, so growing never shifts
    // it rightward.
    return std::min(limit, static_cast<int>(label.x));
}

// Mirrors LabelLeftLimit: a 200-unit dialog gives 198, a note at x 150 gives 148, and the result
// never falls left of the field's own right edge.
int FieldRightLimit(const DialogResource& res, const ControlDef& field) {
    int limit = res.cx - kLabelMargin;
    for (const ControlDef& other : res.controls) {
        if (&other == &field || !SameRow(other, field) || other.x < RightOf(field)) continue;
        limit = std::min(limit, other.x - kLabelMargin);
    }
    return std::max(limit, RightOf(field));
}

// Returns the first control in table order with a matching ID.
const ControlDef* FindControl(const DialogResource& res, int id) {
    // Several labels share kNoId; none of them can be addressed.
    if (id == kNoId) return nullptr;
    for (const ControlDef& control : res.controls) {
        if (control.id == id) return &control;
    }
    return nullptr;
}

}  // namespace quarnet
