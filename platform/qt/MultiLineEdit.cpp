#include "platform/qt/MultiLineEdit.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStyle>

namespace quarnet {
namespace {

bool IsTypedText(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    const QString text = event.text();
    return !text.isEmpty() && (text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F);
}

QString WithLfBreaks(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// The control is read-only to the toolkit, as every change goes through
// Replace; a screen reader is told what the operator meets: an editable
// field, a password field where it is masked, whose masked text it never reads.
class MultiLineEditAccessible : public QAccessibleWidget {
  public:
    explicit MultiLineEditAccessible(MultiLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = false;
        state.multiLine = true;
        state.passwordEdit = Edit().Masked();
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return Edit().Masked() ? QString() : Edit().Shown();
        return QAccessibleWidget::text(kind);
    }

  private:
    const MultiLineEdit& Edit() const { return *static_cast<const MultiLineEdit*>(widget()); }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
    if (className != QLatin1String(MultiLineEdit::staticMetaObject.className())) return nullptr;
    auto* edit = qobject_cast<MultiLineEdit*>(object);
    return edit ? new MultiLineEditAccessible(edit) : nullptr;
}

}  // namespace

MultiLineEdit::MultiLineEdit(bool masked, QWidget* parent)
    : QPlainTextEdit(parent), masked_(masked) {
    static const bool installed = (QAccessible::installFactory(&AccessibleFor), true);
    (void)installed;
    // The document only shows the text; every change goes through Replace,
    // which checks it first.
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setFocusPolicy(Qt::StrongFocus);
    setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void MultiLineEdit::SetBytes(const std::string& gbk) {
    text_ = GbkText::FromBytes(gbk, GbkText::Breaks::CrLf);
    Show(0);
}

void MultiLineEdit::Show(int cursor) {
    QString shown = text_.Chars();
    if (masked_) {
        const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, this));
        for (QChar& c : shown) {
            if (c != u'\n') c = mask;
        }
    }
    setPlainText(shown);
    QTextCursor at = textCursor();
    at.setPosition(cursor);
    setTextCursor(at);
}

void MultiLineEdit::Replace(int from, int to, const QString& chars) {
    if (from == to && chars.isEmpty()) return;
    const QString& old = text_.Chars();
    auto edited = text_.Edited(old.left(from) + chars + old.mid(to));
    if (!edited) {
        emit Refused();
        return;
    }
    text_ = std::move(*edited);
    Show(from + static_cast<int>(chars.size()));
    emit Edited();
}

void MultiLineEdit::Insert(const QString& chars) {
    const QTextCursor at = textCursor();
    Replace(at.selectionStart(), at.selectionEnd(), WithLfBreaks(chars));
}

void MultiLineEdit::Erase(QTextCursor::MoveOperation direction) {
    QTextCursor at = textCursor();
    if (!at.hasSelection()) at.movePosition(direction, QTextCursor::KeepAnchor);
    Replace(at.selectionStart(), at.selectionEnd(), QString());
}

bool MultiLineEdit::Handle(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Insert(QApplication::clipboard()->text());
    } else if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
        // A masked text is not handed out.
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Insert(QStringLiteral("\n"));
    } else if (event->key() == Qt::Key_Backspace) {
        Erase(QTextCursor::PreviousCharacter);
    } else if (event->key() == Qt::Key_Delete) {
        Erase(QTextCursor::NextCharacter);
    } else if (IsTypedText(*event)) {
        Insert(event->text());
    } else {
        return false;
    }
    return true;
}

void MultiLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (Handle(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) Insert(event->commitString());
    event->accept();
}

}  // namespace quarnet
