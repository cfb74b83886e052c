#include "platform/qt/FieldExtras.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "platform/qt/GbkEdit.h"

namespace quarnet {

FieldNote::FieldNote(QLineEdit& edit) : QObject(&edit), edit_(edit), label_(new QLabel(&edit)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setFocusPolicy(Qt::NoFocus);
    // Greyed as the placeholder; a style sheet, as the edit's own (its
    // required mark) would override a palette.
    const QColor grey = edit.palette().color(QPalette::PlaceholderText);  // may be translucent
    label_->setStyleSheet(QStringLiteral("color: rgba(%1, %2, %3, %4); background: transparent;")
                              .arg(grey.red())
                              .arg(grey.green())
                              .arg(grey.blue())
                              .arg(grey.alpha()));
    label_->hide();
    edit.installEventFilter(this);
}

void FieldNote::SetText(const QString& text) {
    text_ = text;
    label_->setToolTip(text);
    Place();
}

// At most three fifths of the edit, the rest of the words elided: the code
// must stay readable.
void FieldNote::Place() {
    if (text_.isEmpty()) {
        label_->hide();
        edit_.setTextMargins(0, 0, 0, 0);
        return;
    }
    const QFontMetrics metrics(label_->font());
    const int room = edit_.width() * 3 / 5;
    const QString shown = metrics.elidedText(text_, Qt::ElideRight, room);
    const int width = std::min(room, metrics.horizontalAdvance(shown) + 2);
    label_->setText(shown);
    label_->setGeometry(edit_.width() - width - 4, 0, width, edit_.height());
    edit_.setTextMargins(0, 0, width + 4, 0);
    label_->show();
}

bool FieldNote::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &edit_ && event->type() == QEvent::Resize) Place();
    return QObject::eventFilter(watched, event);
}

CompletionList::CompletionList(QLineEdit& edit, GbkEdit& text)
    : QObject(&edit), edit_(edit), text_(text), list_(new QListWidget(&edit)) {
    // A tooltip-like window: on top, never activated, never the focus.
    list_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    list_->setAttribute(Qt::WA_ShowWithoutActivating);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->hide();
    connect(list_, &QListWidget::itemClicked, this, &CompletionList::Pick);
    edit.installEventFilter(this);
}

void CompletionList::SetChoices(std::vector<Choice> choices) {
    choices_ = std::move(choices);
    if (list_->isVisible()) Update();
}

void CompletionList::Update() {
    Fill(false);
}

// The matching choices, or all of them when `all`; shown under the edit while
// it has the focus and something matches that is not already the whole text.
void CompletionList::Fill(bool all) {
    const QString typed = edit_.text();
    list_->clear();
    for (const Choice& choice : choices_) {
        if (!all && (typed.isEmpty() || !choice.value.startsWith(typed))) continue;
        if (!all && choice.value == typed) continue;
        auto* item = new QListWidgetItem(choice.value + QLatin1Char(' ') + choice.label, list_);
        item->setData(Qt::UserRole, choice.value);
    }
    if (list_->count() == 0 || !edit_.hasFocus()) {
        list_->hide();
        return;
    }
    const int rows = std::min(list_->count(), 10);
    const int height = list_->sizeHintForRow(0) * rows + 2 * list_->frameWidth();
    const int width = std::max(edit_.width(), list_->sizeHintForColumn(0) + 24);
    list_->setGeometry(QRect(edit_.mapToGlobal(QPoint(0, edit_.height())), QSize(width, height)));
    list_->setCurrentRow(-1);
    list_->show();
}

void CompletionList::Pick(QListWidgetItem* item) {
    if (item == nullptr) return;
    const QString value = item->data(Qt::UserRole).toString();
    list_->hide();
    text_.SelectAllText();
    text_.InsertText(value);  // an edit as typing makes it
}

void CompletionList::Step(int by) {
    if (!list_->isVisible()) Fill(edit_.text().isEmpty());
    if (!list_->isVisible()) return;
    const int row = std::clamp(list_->currentRow() + by, 0, list_->count() - 1);
    list_->setCurrentRow(row);
}

bool CompletionList::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &edit_) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) list_->hide();
    if (event->type() != QEvent::KeyPress || choices_.empty()) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Down:
            Step(1);
            return true;
        case Qt::Key_Up:
            Step(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (list_->isVisible() && list_->currentItem() != nullptr) {
                Pick(list_->currentItem());
                return true;
            }
            break;
        case Qt::Key_Escape:
            // Closes the list and goes on to the dialog, which it cancels, as
            // it does without a list: a replay's close must not depend on it.
            list_->hide();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quarnet
