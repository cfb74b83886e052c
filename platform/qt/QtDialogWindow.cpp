#include "platform/qt/QtDialogWindow.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/GbkLineEdit.h"
#include "platform/qt/MultiLineEdit.h"
#include "platform/qt/PickerDateEdit.h"
#include "platform/qt/QtBackend.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

Qt::WindowFlags FrameFlags(const DialogResource& resource, QWidget* owner) {
    Qt::WindowFlags flags = owner ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowCloseButtonHint;
    if (!IsResizable(resource)) flags |= Qt::MSWindowsFixedSizeDialogHint;
    return flags;
}

GbkText TextOf(const ControlDef& def) {
    return GbkText::FromBytes(def.text);
}

int Clamp(int value, int low, int high) {
    return std::clamp(value, low, std::max(low, high));
}

QPoint CenteredIn(const QRect& area, const QSize& size, const QRect& screen) {
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    return {Clamp(place.left(), screen.left(), screen.right() + 1 - size.width()),
            Clamp(place.top(), screen.top(), screen.bottom() + 1 - size.height())};
}

// A box or another window taking the focus leaves the button as it was.
bool LeavesForAnotherControl(const QEvent& event) {
    if (event.type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A one-line label whose text is wider than the label at this DPI (the
// glyphs round up to whole pixels) takes a slightly smaller font instead of
// wrapping its last characters out of sight.
bool Wraps(const QLabel& label) {
    return label.heightForWidth(label.width()) >= 2 * label.fontMetrics().lineSpacing();
}

void FitOnOneLine(QLabel& label) {
    if (label.height() >= 2 * label.fontMetrics().lineSpacing()) return;
    for (int step = 0; step < 6 && Wraps(label); ++step) {
        QFont font = label.font();
        font.setPointSizeF(font.pointSizeF() * 0.95);
        label.setFont(font);
    }
}

QScreen& ScreenOf(const QWidget* owner) {
    return *(owner ? owner->screen() : QGuiApplication::primaryScreen());
}

QString TitleOf(const DialogResource& resource, bool notSaved) {
    return GbkText::FromBytes(DialogTitle(resource, notSaved)).Chars();
}

bool IsEnter(const QKeyEvent& event) {
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    return plain && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

}  // namespace

QtDialogWindow::QtDialogWindow(QtBackend& backend, CDialogEx& dialog,
                               const DialogResource& resource, QWidget* owner)
    : QDialog(owner, FrameFlags(resource, owner)),
      backend_(backend),
      dialog_(dialog),
      resource_(resource),
      scroll_(new QScrollArea(this)),
      content_(new QWidget),
      units_(resource, ScreenOf(owner)) {
    setWindowTitle(TitleOf(resource, false));
    setFont(DialogFont(resource, ScreenOf(owner)));
    // Message boxes and the calendar pop-up take the dialog's font as well.
    setAttribute(Qt::WA_WindowPropagation);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    content_->setFixedSize(units_.Size(resource));
    scroll_->setWidget(content_);
    entries_.reserve(resource.controls.size());
    for (const ControlDef& def : resource.controls) {
        QWidget* widget = Create(def);
        widget->setGeometry(Place(def, widget));
        if (auto* label = qobject_cast<QLabel*>(widget)) FitOnOneLine(*label);
        if (!IsTabStop(def) && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        if (def.id != kNoId) byId_.emplace(def.id, entries_.size());
        entries_.push_back({&def, widget, TextOf(def)});
    }
    NameFields();
    if (IsResizable(resource)) {
        resize(units_.Size(resource));
    } else {
        setFixedSize(units_.Size(resource));
    }
}

// A label's line is taller than the Chinese system font's cell, which its
// rectangle is measured for; it may reach below rather than be cut off.
QRect QtDialogWindow::Place(const ControlDef& def, QWidget* widget) const {
    QRect place = units_.Rect(def);
    if (def.kind == ControlKind::Label) {
        place.setHeight(std::max(place.height(), widget->fontMetrics().height()));
    }
    return place;
}

QWidget* QtDialogWindow::Create(const ControlDef& def) {
    switch (def.kind) {
        case ControlKind::PushButton:
            return CreateButton(def);
        case ControlKind::Edit:
            return CreateEdit(def);
        case ControlKind::DatePicker:
            return CreatePicker(def);
        case ControlKind::Label:
            break;
    }
    auto* label = new QLabel(TextOf(def).Chars(), content_);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

void QtDialogWindow::NameFields() {
    for (const Entry& field : entries_) {
        if (!IsField(*field.def)) continue;
        const ControlDef* label = LabelOf(resource_, *field.def);
        if (label == nullptr) continue;
        field.widget->setAccessibleName(
            GbkText::FromBytes(FieldName(resource_, *field.def)).Chars());
        // The entries stand in the order of the table.
        const Entry& labelEntry = entries_[label - resource_.controls.data()];
        qobject_cast<QLabel*>(labelEntry.widget)->setBuddy(field.widget);
    }
}

QWidget* QtDialogWindow::CreateButton(const ControlDef& def) {
    auto* button = new QPushButton(TextOf(def).Chars(), content_);
    // No button is the default one; Enter goes to the focused button, which
    // keyPressEvent handles (Qt's auto-default would make one stick).
    button->setAutoDefault(false);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, id = def.id] { dialog_.Command(id); });
    return button;
}

QWidget* QtDialogWindow::CreateEdit(const ControlDef& def) {
    const int id = def.id;
    const auto refuse = [this] { ShowMessage(kCharacterRefusedMessage); };
    if (IsMultiLine(def)) {
        auto* edit = new MultiLineEdit(IsMasked(def), content_);
        connect(edit, &MultiLineEdit::Edited, this, [this, id] { Raise(Notify::EnChange, id); });
        connect(edit, &MultiLineEdit::Refused, this, refuse);
        return edit;
    }
    auto* edit = new GbkLineEdit(IsDigitsOnly(def), content_);
    edit->setFrame((def.style & style::kBorder) != 0);
    if (IsMasked(def)) edit->setEchoMode(QLineEdit::Password);
    connect(edit, &GbkLineEdit::Edited, this, [this, id] { Raise(Notify::EnChange, id); });
    connect(edit, &GbkLineEdit::Refused, this, refuse);
    return edit;
}

QWidget* QtDialogWindow::CreatePicker(const ControlDef& def) {
    auto* picker = new PickerDateEdit(content_);
    connect(picker, &PickerDateEdit::Picked, this,
            [this, id = def.id] { Raise(Notify::DtnDateTimeChange, id); });
    return picker;
}

void QtDialogWindow::Raise(Notify code, int id) {
    dialog_.Dispatch(code, id);
}

QtDialogWindow::Entry* QtDialogWindow::Find(int id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &entries_[it->second];
}

const QtDialogWindow::Entry* QtDialogWindow::Find(int id) const {
    return const_cast<QtDialogWindow*>(this)->Find(id);
}

bool QtDialogWindow::HasControl(int id) const {
    return Find(id) != nullptr;
}

QWidget* QtDialogWindow::Control(int id) const {
    const Entry* entry = Find(id);
    return entry ? entry->widget : nullptr;
}

std::string QtDialogWindow::GetWindowText(int id) const {
    const Entry* entry = Find(id);
    if (entry == nullptr) return {};
    if (auto* edit = AsGbkEdit(entry->widget)) return edit->Bytes();
    if (auto* picker = qobject_cast<PickerDateEdit*>(entry->widget)) return picker->Shown();
    return entry->text.Bytes();
}

void QtDialogWindow::SetWindowText(int id, const std::string& text) {
    Entry* entry = Find(id);
    if (entry == nullptr) return;
    if (auto* edit = AsGbkEdit(entry->widget)) {
        edit->SetBytes(text);
        if (edit->SingleLine()) Raise(Notify::EnChange, id);
    } else if (auto* label = qobject_cast<QLabel*>(entry->widget)) {
        entry->text = GbkText::FromBytes(text);
        label->setText(entry->text.Chars());
    } else if (auto* button = qobject_cast<QPushButton*>(entry->widget)) {
        entry->text = GbkText::FromBytes(text);
        button->setText(entry->text.Chars());
    }
}

void QtDialogWindow::ShowMessage(const std::string& text) {
    backend_.RunMessageBox(*this, text);
}

void QtDialogWindow::SetDateFormat(int id, const std::string& format) {
    if (auto* picker = qobject_cast<PickerDateEdit*>(Control(id))) picker->SetFormat(format);
}

void QtDialogWindow::SetDate(int id, const CalendarDate& date) {
    if (auto* picker = qobject_cast<PickerDateEdit*>(Control(id))) picker->SetDay(date);
}

CalendarDate QtDialogWindow::GetDate(int id) const {
    auto* picker = qobject_cast<PickerDateEdit*>(Control(id));
    return picker ? picker->Day() : CalendarDate{};
}

void QtDialogWindow::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    QDialog::done(result);
}

int QtDialogWindow::ControlIdOf(const QWidget* widget) const {
    for (; widget != nullptr && widget != this; widget = widget->parentWidget()) {
        for (const Entry& entry : entries_) {
            if (entry.widget == widget) return entry.def->id;
        }
    }
    return kNoId;
}

void QtDialogWindow::FocusFirstTabStop() {
    for (const Entry& entry : entries_) {
        if (IsTabStop(*entry.def)) {
            entry.widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The owner's frame tells how much the window system adds around the client
// area; before any window is shown, a title bar is the estimate.
QMargins QtDialogWindow::FrameMargins() const {
    const QWidget* owner = parentWidget();
    if (owner != nullptr && owner->isVisible()) {
        const QRect outer = owner->frameGeometry();
        const QRect inner = owner->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(),
                outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    }
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return {edge, edge + style()->pixelMetric(QStyle::PM_TitleBarHeight), edge, edge};
}

void QtDialogWindow::FitInto(const QRect& available, const QMargins& frame) {
    const QSize full = units_.Size(resource_);
    const QSize room = available.size().shrunkBy(frame);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    const FittedDialog fit =
        FitDialog({full.width(), full.height()}, {room.width(), room.height()}, bar);
    const QSize size(fit.client.width, fit.client.height);
    if (IsResizable(resource_)) {
        resize(size);
    } else {
        setFixedSize(size);
    }
}

void QtDialogWindow::PlaceOverOwner() {
    QWidget* owner = parentWidget();
    const QRect screen = ScreenOf(owner).availableGeometry();
    const QMargins frame = FrameMargins();
    FitInto(screen, frame);
    const QSize outer = size().grownBy(frame);
    move(CenteredIn(owner ? owner->frameGeometry() : screen, outer, screen));
}

QWidget* QtDialogWindow::Label(int id) const {
    const Entry* field = Find(id);
    const ControlDef* label = field != nullptr ? LabelOf(resource_, *field->def) : nullptr;
    for (const Entry& entry : entries_) {
        if (entry.def == label) return entry.widget;
    }
    return nullptr;
}

void QtDialogWindow::ShowControl(QWidget* widget) {
    while (widget != nullptr && widget->parentWidget() != content_) widget = widget->parentWidget();
    if (widget == nullptr) return;
    QRect shown = widget->geometry();
    if (const QWidget* label = Label(ControlIdOf(widget))) shown |= label->geometry();
    const QSize page = scroll_->viewport()->size();
    QScrollBar& across = *scroll_->horizontalScrollBar();
    QScrollBar& down = *scroll_->verticalScrollBar();
    across.setValue(ScrollToShow(across.value(), page.width(), shown.left(), shown.right() + 1));
    down.setValue(ScrollToShow(down.value(), page.height(), shown.top(), shown.bottom() + 1));
}

void QtDialogWindow::ShowGuidance(int id, const FieldGuidance& guidance) {
    QWidget* widget = Control(id);
    if (widget == nullptr) return;
    const QString hint = GbkText::FromBytes(guidance.hint).Chars();
    if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setPlaceholderText(hint);
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) lines->setPlaceholderText(hint);
    // A screen reader says the form after the name, as the tooltip shows it.
    widget->setAccessibleDescription(hint);
    guidance_[id] = guidance;
    ComposeToolTip(id);
    // A thick frame as well as the tint: the tooltip and the frame tell it
    // without the colour.
    widget->setStyleSheet(guidance.required
                              ? QStringLiteral("border: 2px solid #c00000; background: #fff0f0;")
                              : QString());
}

std::string QtDialogWindow::AccessibleName(int id) const {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(Control(id));
    if (node == nullptr) return {};
    return Utf16ToGbk(node->text(QAccessible::Name).toStdU16String()).value_or(std::string());
}

void QtDialogWindow::MarkNotSaved(bool notSaved) {
    setWindowTitle(TitleOf(resource_, notSaved));
}

// Dark red, as the system's warnings: it reads on the light face of a dialog.
void QtDialogWindow::SetWarningColor(int id, bool warning) {
    QWidget* widget = Control(id);
    if (widget == nullptr) return;
    if (!warning) {
        widget->setPalette(QPalette());  // the window's own again
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, QColor(0xC0, 0x00, 0x00));
    widget->setPalette(palette);
}

QLabel* QtDialogWindow::CreateAdviceMark(const QWidget& field) {
    auto* mark = new QLabel(QStringLiteral("!"), content_);
    mark->setTextFormat(Qt::PlainText);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFocusPolicy(Qt::NoFocus);
    QFont font = mark->font();
    font.setBold(true);
    mark->setFont(font);
    // Amber, not red: the value may be right, and nothing was refused.
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB3, 0x6B, 0x00));
    mark->setPalette(palette);
    // In the gap between the field and its label, which every layout leaves.
    const int width = mark->fontMetrics().horizontalAdvance(QLatin1Char('!')) + 2;
    const QRect place = field.geometry();
    mark->setGeometry(place.left() - width, place.top(), width, place.height());
    return mark;
}

void QtDialogWindow::SetFieldAdvice(int id, const std::string& advice) {
    const Entry* entry = Find(id);
    if (entry == nullptr) return;
    const QString text = advice.empty() ? QString() : GbkText::FromBytes(advice).Chars();
    QLabel*& mark = adviceMarks_[id];
    if (mark == nullptr) mark = CreateAdviceMark(*entry->widget);
    mark->setToolTip(text);
    mark->setVisible(!text.isEmpty());
    advice_[id] = advice;
    ComposeToolTip(id);
}

void QtDialogWindow::SetFieldNote(int id, const std::string& note) {
    auto* edit = qobject_cast<GbkLineEdit*>(Control(id));
    if (edit == nullptr) return;
    FieldNote*& shown = notes_[id];
    if (shown == nullptr) shown = new FieldNote(*edit);
    shown->SetText(note.empty() ? QString() : GbkText::FromBytes(note).Chars());
}

void QtDialogWindow::SetCompletions(int id, const std::vector<Completion>& choices) {
    auto* edit = qobject_cast<GbkLineEdit*>(Control(id));
    if (edit == nullptr) return;
    CompletionList*& list = completions_[id];
    if (list == nullptr) {
        list = new CompletionList(*edit, *edit);
        connect(edit, &GbkLineEdit::Edited, list, &CompletionList::Update);
    }
    std::vector<CompletionList::Choice> shown;
    for (const Completion& choice : choices) {
        shown.push_back(
            {GbkText::FromBytes(choice.value).Chars(), GbkText::FromBytes(choice.label).Chars()});
    }
    list->SetChoices(std::move(shown));
}

FieldNote* QtDialogWindow::Note(int id) const {
    const auto it = notes_.find(id);
    return it == notes_.end() ? nullptr : it->second;
}

CompletionList* QtDialogWindow::Completions(int id) const {
    const auto it = completions_.find(id);
    return it == completions_.end() ? nullptr : it->second;
}

QWidget* QtDialogWindow::AdviceMark(int id) const {
    const auto it = adviceMarks_.find(id);
    return it == adviceMarks_.end() ? nullptr : it->second;
}

// The one place a field's tooltip is made: its advice, on a line of its own
// after whatever else the tooltip says.
void QtDialogWindow::ComposeToolTip(int id) {
    const Entry* entry = Find(id);
    if (entry == nullptr) return;
    const auto advice = advice_.find(id);
    entry->widget->setToolTip(
        GbkText::FromBytes(
            TooltipText(guidance_[id], advice == advice_.end() ? std::string() : advice->second))
            .Chars());
}

void QtDialogWindow::reject() {
    dialog_.Command(IDCANCEL);
}

void QtDialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!IsEnter(*event)) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
    } else {
        dialog_.Command(IDOK);
    }
}

bool QtDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::FocusIn) button->setDefault(true);
        if (LeavesForAnotherControl(*event)) button->setDefault(false);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quarnet
