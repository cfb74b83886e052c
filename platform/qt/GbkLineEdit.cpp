/*
 * Maintains a QLineEdit whose content is kept as GBK text. Typed or composed characters are
 * filtered for digits-only fields before Qt inserts them. After each user edit, OnTextEdited asks
 * GbkText to accept the new characters; if it cannot, the previous text is restored and Refused is
 * emitted.
 */
#include "platform/qt/GbkLineEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolTip>
#include <limits>

#include "platform/Dialog.h"
#include "text/CharClass.h"

namespace quarnet {
namespace {

// An empty string counts as control text. RefusesTyped checks emptiness first.
bool IsControlText(const QString& text) {
    for (QChar c : text) {
        if (!IsControlChar(c.unicode())) return false;
    }
    return true;
}

bool IsAsciiDigits(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() > 0x7F || !IsAsciiDigit(static_cast<char>(c.unicode()))) return false;
    }
    return true;
}

}  // namespace

GbkLineEdit::GbkLineEdit(bool digitsOnly, QWidget* parent)
    : QLineEdit(parent), digitsOnly_(digitsOnly) {
    // No text limit of its own, as the fields expect.
    setMaxLength(std::numeric_limits<int>::max());
    if (digitsOnly_) setInputMethodHints(Qt::ImhDigitsOnly);
    connect(this, &QLineEdit::textEdited, this, &GbkLineEdit::OnTextEdited);
}

void GbkLineEdit::SetBytes(const std::string& gbk) {
    text_ = GbkText::FromBytes(gbk);
    const QSignalBlocker blocker(this);
    setText(text_.Chars());
}

bool GbkLineEdit::RefusesTyped(const QString& typed) const {
    // A keystroke whose text mixes digits with anything else, such as "1a", is refused as a whole.
    return digitsOnly_ && !typed.isEmpty() && !IsControlText(typed) && !IsAsciiDigits(typed);
}

void GbkLineEdit::ShowDigitsOnlyTip() {
    QToolTip::showText(mapToGlobal(QPoint(0, height())), GbkText::FromBytes(kDigitsOnlyTip).Chars(),
                       this);
}

void GbkLineEdit::keyPressEvent(QKeyEvent* event) {
    // Shortcut keys such as Ctrl+V skip the digit check, so pasted text gets through.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!shortcut && RefusesTyped(event->text())) {
        event->accept();
        ShowDigitsOnlyTip();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void GbkLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!RefusesTyped(event->commitString())) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Drops only the committed text and keeps the preedit, so the input method's composition still
    // shows.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&withoutCommit);
    ShowDigitsOnlyTip();
}

void GbkLineEdit::OnTextEdited(const QString& chars) {
    if (auto edited = text_.Edited(chars)) {
        text_ = std::move(*edited);
        emit Edited();
        return;
    }
    const int cursor = cursorPosition();
    {
        const QSignalBlocker blocker(this);
        // Restores the last accepted text with signals blocked, so the restore is not seen as
        // another change. The caret is then clamped to the restored length.
        setText(text_.Chars());
    }
    setCursorPosition(std::min(cursor, static_cast<int>(text_.Chars().size())));
    emit Refused();
}

}  // namespace quarnet
