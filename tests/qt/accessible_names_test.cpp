// What a screen reader or a form-filling tool finds in each regional dialog:
// every edit, date picker and masked field in the accessibility tree, named
// by the label drawn beside it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <map>
#include <set>

#include "platform/qt/QtBackend.h"
#include "platform/qt/QtDialogWindow.h"
#include "res/Resource.h"
#include "tests/unit/EveryDialog.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

struct Found {
    QString name;
    QAccessible::Role role;
    QList<QObject*> labels;  // what the tree says labels the field
};

// The fields in the tree under `node`, by control ID.
void Walk(QAccessibleInterface* node, const QtDialogWindow& window, std::map<int, Found>& found) {
    auto* widget = qobject_cast<QWidget*>(node->object());
    const int id = widget ? window.ControlIdOf(widget) : kNoId;
    if (id != kNoId && window.Control(id) == widget &&
        IsField(*FindControl(window.Resource(), id))) {
        QList<QObject*> labels;
        for (const auto& [label, relation] : node->relations(QAccessible::Label)) {
            labels.push_back(label->object());
        }
        found[id] = {node->text(QAccessible::Name), node->role(), labels};
    }
    for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), window, found);
}

QString Chars(const std::string& gbk) {
    return QString::fromStdU16String(GbkToUtf16(gbk));
}

class AccessibleNames : public testing::TestWithParam<int> {
  protected:
    AccessibleNames()
        : resource(*FindDialogResource(GetParam())),
          dialog(resource),
          window(backend, dialog, resource, nullptr) {
        dialog.Attach(&window);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    ~AccessibleNames() override { dialog.Attach(nullptr); }

    const DialogResource& resource;
    QtBackend backend;
    CDialogEx dialog;
    QtDialogWindow window;
};

TEST_P(AccessibleNames, EveryFieldInTheTreeIsNamedByItsLabel) {
    std::map<int, Found> found;
    Walk(QAccessible::queryAccessibleInterface(&window), window, found);
    std::set<int> fields, named;
    for (const ControlDef& def : resource.controls) {
        if (IsField(def)) fields.insert(def.id);
    }
    for (const auto& [id, field] : found) {
        SCOPED_TRACE(id);
        named.insert(id);
        EXPECT_EQ(field.role, FindControl(resource, id)->kind == ControlKind::DatePicker
                                  ? QAccessible::SpinBox
                                  : QAccessible::EditableText);
        ASSERT_EQ(field.labels.size(), 1);
        auto* label = qobject_cast<QLabel*>(field.labels.front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), window.Control(id));
        // The label as drawn, but for its colon.
        EXPECT_FALSE(field.name.isEmpty());
        constexpr QChar kFullWidthColon(0xFF1A);
        EXPECT_TRUE(label->text() == field.name || label->text() == field.name + kFullWidthColon ||
                    label->text() == field.name + u':')
            << label->text().toStdString() << " / " << field.name.toStdString();
        // The dialog layer's view of the same name, as tests on any front end ask it.
        EXPECT_EQ(Chars(window.AccessibleName(id)), field.name);
        EXPECT_EQ(window.AccessibleName(id), FieldName(resource, *FindControl(resource, id)));
    }
    EXPECT_EQ(named, fields);
}

// Jinhua's token field is a password field that the operator types in: not
// read-only, and its masked text is not read out.
TEST(AccessibleToken, IsAnEditablePasswordField) {
    QtBackend backend;
    CDialogEx dialog(DialogResourceOf(IDD_ZJ_JH));
    QtDialogWindow window(backend, dialog, DialogResourceOf(IDD_ZJ_JH), nullptr);
    dialog.Attach(&window);
    window.SetWindowText(1026, "secret");
    QAccessibleInterface* token = QAccessible::queryAccessibleInterface(window.Control(1026));
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->role(), QAccessible::EditableText);
    EXPECT_TRUE(token->state().passwordEdit);
    EXPECT_TRUE(token->state().editable);
    EXPECT_FALSE(token->state().readOnly);
    EXPECT_EQ(token->text(QAccessible::Value), QString());
    EXPECT_EQ(token->text(QAccessible::Name),
              Chars(FieldName(DialogResourceOf(IDD_ZJ_JH),
                              *FindControl(DialogResourceOf(IDD_ZJ_JH), 1026))));
    dialog.Attach(nullptr);
}

// Qingyuan, Foshan (and its sister regions), Jinhua, Zhangjiakou.
INSTANTIATE_TEST_SUITE_P(Regions, AccessibleNames, testing::ValuesIn(RegionDialogIds()));

TEST(AccessibleNamesOfButtons, ExitAndTriggerButtonsKeepTheirTexts) {
    QtBackend backend;
    CDialogEx dialog(DialogResourceOf(IDD_GDQY));
    QtDialogWindow window(backend, dialog, DialogResourceOf(IDD_GDQY), nullptr);
    for (int id : {IDCANCEL, 1018}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(window.AccessibleName(id),
                  std::string(FindControl(DialogResourceOf(IDD_GDQY), id)->text));
    }
}

}  // namespace
}  // namespace quarnet
