// A multi-line edit control: Enter inserts a line break (CR LF in the GBK
// text), lines wrap at the control's width, and a masked one shows one mask
// character per character while the dialogs read the real text.
#pragma once

#include <QPlainTextEdit>
#include <string>

#include "platform/qt/GbkEdit.h"
#include "platform/qt/GbkText.h"

namespace quarnet {

class MultiLineEdit : public QPlainTextEdit, public GbkEdit {
    Q_OBJECT
  public:
    MultiLineEdit(bool masked, QWidget* parent);

    std::string Bytes() const override { return text_.Bytes(); }
    void SetBytes(const std::string& gbk) override;
    bool SingleLine() const override { return false; }
    void InsertText(const QString& chars) override { Insert(chars); }
    void SelectAllText() override { selectAll(); }
    void CaretToEnd() override { moveCursor(QTextCursor::End); }

    // Puts `chars` in place of the selection, or at the cursor, as one user
    // edit: typing, Enter, pasting.
    void Insert(const QString& chars);
    // What the control shows: the text, or one mask character for each of
    // its characters with the line breaks kept.
    QString Shown() const { return toPlainText(); }
    bool Masked() const { return masked_; }

  signals:
    // Every accepted user edit.
    void Edited();
    // A user edit brought a character that GBK cannot store; nothing changed.
    void Refused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void Replace(int from, int to, const QString& chars);
    void Erase(QTextCursor::MoveOperation direction);
    void Show(int cursor);
    bool Handle(QKeyEvent* event);

    bool masked_;
    GbkText text_{GbkText::Breaks::CrLf};
};

}  // namespace quarnet
