// A single-line edit control: GBK text, the digits-only style, and refusal
// of characters that GBK cannot store.
#pragma once

#include <QLineEdit>
#include <string>

#include "platform/qt/GbkEdit.h"
#include "platform/qt/GbkText.h"

namespace quarnet {

class GbkLineEdit : public QLineEdit, public GbkEdit {
    Q_OBJECT
  public:
    // Digits-only refuses typed characters other than 0-9, with a short tip
    // (kDigitsOnlyTip); pasted text passes.
    GbkLineEdit(bool digitsOnly, QWidget* parent);

    std::string Bytes() const override { return text_.Bytes(); }
    void SetBytes(const std::string& gbk) override;
    bool SingleLine() const override { return true; }
    void InsertText(const QString& chars) override { insert(chars); }
    void SelectAllText() override { selectAll(); }
    void CaretToEnd() override { end(false); }

  signals:
    // Every accepted user edit: typing, Backspace, paste, cut, undo.
    void Edited();
    // A user edit brought a character that GBK cannot store; the text is
    // back as it was before the edit.
    void Refused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void OnTextEdited(const QString& chars);
    bool RefusesTyped(const QString& typed) const;
    void ShowDigitsOnlyTip();

    bool digitsOnly_;
    GbkText text_;
};

}  // namespace quarnet
