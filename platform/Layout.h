// Dialog resources as data: every back end renders the same tables.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "text/GbkLiteral.h"

namespace quarnet {

enum class ControlKind { PushButton, Label, Edit, DatePicker };

// Window-style bits as the resource compiler writes them; back ends read the
// semantic predicates below, the Win32 back end also passes the word through.
namespace style {
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kEditMultiLine = 0x0004;
inline constexpr std::uint32_t kEditPassword = 0x0020;
inline constexpr std::uint32_t kEditAutoVScroll = 0x0040;
inline constexpr std::uint32_t kEditAutoHScroll = 0x0080;
inline constexpr std::uint32_t kEditWantReturn = 0x1000;
inline constexpr std::uint32_t kEditNumber = 0x2000;

inline constexpr std::uint32_t kButton = kChild | kVisible | kTabStop;  // 0x50010000
inline constexpr std::uint32_t kLabel = kChild | kVisible | kGroup;     // 0x50020000
inline constexpr std::uint32_t kEdit = kChild | kVisible | kBorder | kTabStop | kEditAutoHScroll;
inline constexpr std::uint32_t kDigitsEdit = kEdit | kEditNumber;  // 0x50812080
inline constexpr std::uint32_t kMaskedMultiLineEdit =
    kChild | kVisible | kBorder | kTabStop | kEditMultiLine | kEditPassword | kEditWantReturn;
inline constexpr std::uint32_t kDatePicker = kChild | kVisible | kTabStop;

// Dialog frames.
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kModalFrame = 0x00000080;  // DS_MODALFRAME
inline constexpr std::uint32_t kSetFont = 0x00000040;     // DS_SETFONT
inline constexpr std::uint32_t kFixedSys = 0x00000008;    // DS_FIXEDSYS
inline constexpr std::uint32_t kRegionDialog =
    kPopup | kCaption | kSysMenu | kModalFrame | kSetFont | kFixedSys;  // 0x80C800C8
inline constexpr std::uint32_t kMainDialog =
    kPopup | kVisible | kCaption | kSysMenu | kThickFrame | kSetFont | kFixedSys;
}  // namespace style

// Control ID of labels that no code addresses.
inline constexpr int kNoId = -1;

struct ControlDef {
    ControlKind kind;
    int id;
    GbkLiteral text;
    short x, y, cx, cy;  // dialog units
    std::uint32_t style;
};

struct DialogResource {
    int id;
    GbkLiteral caption;
    short cx, cy;  // dialog units
    const char* font;
    int pointSize;
    std::uint32_t style;
    std::span<const ControlDef> controls;  // in tab order
    int icon = 0;                          // the icon resource the window shows, 0 for the system's
};

// The control with that ID in the resource, or nullptr.
const ControlDef* FindControl(const DialogResource& res, int id);

inline bool IsTabStop(const ControlDef& c) {
    return (c.style & style::kTabStop) != 0;
}
inline bool IsEdit(const ControlDef& c) {
    return c.kind == ControlKind::Edit;
}
inline bool IsDigitsOnly(const ControlDef& c) {
    return IsEdit(c) && (c.style & style::kEditNumber);
}
inline bool IsMultiLine(const ControlDef& c) {
    return IsEdit(c) && (c.style & style::kEditMultiLine);
}
inline bool IsMasked(const ControlDef& c) {
    return IsEdit(c) && (c.style & style::kEditPassword);
}
inline bool IsResizable(const DialogResource& r) {
    return (r.style & style::kThickFrame) != 0;
}
// A control that holds the operator's data: an edit or a date picker.
inline bool IsField(const ControlDef& c) {
    return c.kind == ControlKind::Edit || c.kind == ControlKind::DatePicker;
}

// The label that names a field, as a reader pairs them: of the labels on the
// field's row that end left of it, the one that ends nearest. The layouts put
// every field's label there and every hint right of its field, but not always
// next in tab order. nullptr when the field has none. This is the one pairing
// of labels and fields: accessible names, the creation order below and the
// installer's check all take it from here.
const ControlDef* LabelOf(const DialogResource& res, const ControlDef& field);

// The field that `label` names (LabelOf), or nullptr.
const ControlDef* FieldOf(const DialogResource& res, const ControlDef& label);

// The field's name: its label's text as a name, GBK; empty when the field has
// no label.
std::string FieldName(const DialogResource& res, const ControlDef& field);

// A label's text (GBK) as the name of what it labels: without its closing
// colon, full-width or ASCII.
std::string NameFromLabel(std::string label);

// Where a label whose text is wider than its rectangle may start instead, in
// dialog units: the right edge of the nearest control left of it on its row,
// or the dialog's margin. A label that does not fit grows toward the left,
// where the layouts leave the free space, and keeps its right edge beside its
// field.
int LabelLeftLimit(const DialogResource& res, const ControlDef& label);
inline constexpr int kLabelMargin = 2;  // dialog units kept free beside a label

// Where the free room right of a field ends, in dialog units: the left edge
// of the nearest control right of it on its row (a note, say), or the
// dialog's edge, less kLabelMargin.
int FieldRightLimit(const DialogResource& res, const ControlDef& field);

// The order in which a back end creates the controls: the tab order, with
// each field's label moved to directly before its field. Windows names a
// field without a name of its own after the label just before it in that
// order; labels take no focus, so the tab order is the table's.
std::vector<const ControlDef*> CreationOrder(const DialogResource& res);

}  // namespace quarnet
