// What the dialog window and the replay ask of either edit control
// (GbkLineEdit, MultiLineEdit), so that neither has to ask which one it has.
#pragma once

#include <QString>
#include <QWidget>
#include <string>

namespace quarnet {

class GbkEdit {
  public:
    virtual ~GbkEdit() = default;

    virtual std::string Bytes() const = 0;
    // Shows the text; emits nothing.
    virtual void SetBytes(const std::string& gbk) = 0;
    // A single-line edit raises its edit change when its text is set; a
    // multi-line one does not.
    virtual bool SingleLine() const = 0;

    // The operator's input: `chars` in place of the selection, or at the
    // caret, as one user edit.
    virtual void InsertText(const QString& chars) = 0;
    virtual void SelectAllText() = 0;
    virtual void CaretToEnd() = 0;
};

// The edit control that `widget` is, or nullptr.
inline GbkEdit* AsGbkEdit(QWidget* widget) {
    return dynamic_cast<GbkEdit*>(widget);
}

}  // namespace quarnet
