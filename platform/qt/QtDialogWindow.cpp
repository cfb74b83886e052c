#include "platform/qt/QtDialogWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/FieldMarks.h"
#include "platform/TextFit.h"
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

// A one-line label whose text is still wider than the label when it has
// grown as far left as it may (GrowToFit) takes a slightly smaller font
// instead of wrapping its last characters out of sight.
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

QColor ColourOf(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::uint32_t RgbOf(const QColor& colour) {
    return static_cast<std::uint32_t>(colour.rgb()) & 0xFFFFFF;
}

// The hints' grey: the field's text colour mixed into its background as far
// as a hint needs to read at 4.5:1 on a plain and on a required field.
QColor HintColour(const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    QColor mixed = text;
    for (int part = 50; part <= 100; part += 5) {
        const auto mix = [&](int t, int b) { return (t * part + b * (100 - part)) / 100; };
        mixed = QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                       mix(text.blue(), base.blue()));
        if (ContrastRatio(RgbOf(mixed), RgbOf(base)) >= 4.5 &&
            ContrastRatio(RgbOf(mixed), kRequiredTintRgb) >= 4.5) {
            break;
        }
    }
    return mixed;
}

QRect QRectOf(const MarkRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

MarkRect MarkRectOf(const QRect& r) {
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// The width a line edit leaves its placeholder, as QLineEdit lays it out.
int PlaceholderWidth(QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    // QLineEdit keeps two pixels free on either side of the text.
    return contents.width() - margins.left() - margins.right() - 4;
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
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            GrowToFit(def, *label);
            FitOnOneLine(*label);
        }
        if (!IsTabStop(def) && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        if (def.id != kNoId) byId_.emplace(def.id, entries_.size());
        entries_.push_back({&def, widget, TextOf(def)});
    }
    NameFields();
    QPalette hints = palette();
    hints.setColor(QPalette::PlaceholderText, HintColour(hints));
    setPalette(hints);
    content_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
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

// A label that names a field leaves room for the field's advice sign, and
// one whose text does not fit takes the free room at its left (FitLabel).
void QtDialogWindow::GrowToFit(const ControlDef& def, QLabel& label) {
    if (label.height() >= 2 * label.fontMetrics().lineSpacing()) return;
    const QMargins margins = label.contentsMargins();
    const int needed =
        label.fontMetrics().horizontalAdvance(label.text()) + margins.left() + margins.right() + 1;
    QRect place = label.geometry();
    int signRight = place.right() + 1;
    if (const ControlDef* field = FieldOf(resource_, def)) {
        const QRect at = units_.Rect(*field);
        signRight = at.left() - AdviceSignRoom(at.height(), Em(), Dpi());
    }
    const LabelSpan span = FitLabel(place.left(), place.right() + 1, needed,
                                    units_.X(LabelLeftLimit(resource_, def)), signRight);
    place.setLeft(span.left);
    place.setRight(span.right - 1);
    label.setGeometry(place);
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
    const bool wasRequired = guidance_[id].required;
    guidance_[id] = guidance;
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        lines->setPlaceholderText(GbkText::FromBytes(guidance.hint).Chars());
    }
    FitPlaceholder(id);
    ComposeToolTip(id);
    if (guidance.required != wasRequired) {
        if (guidance.required) {
            QPalette tinted = widget->palette();
            tinted.setColor(QPalette::Base, ColourOf(kRequiredTintRgb));
            widget->setPalette(tinted);
        } else {
            widget->setPalette(QPalette());  // the window's own again
        }
        content_->update(QRectOf(quarnet::RequiredFrame(MarkRectOf(widget->geometry()), Dpi())));
    }
    if (focusTip_ == id || QApplication::focusWidget() == widget) FocusChanged(widget);
}

// The whole hint stays in the tooltip and the description.
void QtDialogWindow::FitPlaceholder(int id) {
    auto* line = qobject_cast<QLineEdit*>(Control(id));
    if (line == nullptr) return;
    const QString hint = GbkText::FromBytes(guidance_[id].hint).Chars();
    const int room = PlaceholderWidth(*line);
    const QFontMetrics metrics = line->fontMetrics();
    line->setPlaceholderText(
        QString::fromStdU16String(FitHint(hint.toStdU16String(), [&](std::u16string_view text) {
            return metrics.horizontalAdvance(QString::fromStdU16String(std::u16string(text))) <=
                   room;
        })));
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

void QtDialogWindow::SetFieldAdvice(int id, const std::string& advice) {
    const Entry* entry = Find(id);
    if (entry == nullptr) return;
    const QRect before = AdviceSign(id);
    advice_[id] = advice;
    content_->update(before | AdviceSign(id));
    ComposeToolTip(id);
    if (focusTip_ == id || QApplication::focusWidget() == entry->widget) {
        FocusChanged(entry->widget);
    }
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

int QtDialogWindow::Dpi() const {
    return content_->logicalDpiX();
}

int QtDialogWindow::Em() const {
    return QFontInfo(font()).pixelSize();
}

QRect QtDialogWindow::AdviceSign(int id) const {
    const auto advice = advice_.find(id);
    const QWidget* field = Control(id);
    if (advice == advice_.end() || advice->second.empty() || field == nullptr) return {};
    const QRect place = field->geometry();
    // Beside the end of the label's text, which may leave the label's own
    // rectangle free at its right.
    int roomLeft = 0;
    if (const auto* label = qobject_cast<const QLabel*>(Label(id))) {
        const int text =
            label->fontMetrics().horizontalAdvance(label->text()) + label->contentsMargins().left();
        roomLeft = label->geometry().left() + std::min(text, label->width());
    }
    const int roomRight = units_.X(FieldRightLimit(resource_, *Find(id)->def));
    return QRectOf(AdviceSignPlace(MarkRectOf(place), roomLeft, roomRight, Em(), Dpi()));
}

QRect QtDialogWindow::RequiredFrame(int id) const {
    const auto guidance = guidance_.find(id);
    const QWidget* field = Control(id);
    if (guidance == guidance_.end() || !guidance->second.required || field == nullptr) return {};
    return QRectOf(quarnet::RequiredFrame(MarkRectOf(field->geometry()), Dpi()));
}

void QtDialogWindow::PaintMarks() {
    QPainter painter(content_);
    const QColor white(Qt::white);
    for (const auto& [id, guidance] : guidance_) {
        const QRect frame = RequiredFrame(id);
        if (frame.isEmpty()) continue;
        const QRect field = Control(id)->geometry();
        const QColor red = ColourOf(kRequiredFrameRgb);
        painter.fillRect(QRect(frame.topLeft(), QPoint(frame.right(), field.top() - 1)), red);
        painter.fillRect(QRect(QPoint(frame.left(), field.bottom() + 1), frame.bottomRight()), red);
        painter.fillRect(QRect(frame.topLeft(), QPoint(field.left() - 1, frame.bottom())), red);
        painter.fillRect(QRect(QPoint(field.right() + 1, frame.top()), frame.bottomRight()), red);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [id, advice] : advice_) {
        const QRect place = AdviceSign(id);
        if (place.isEmpty()) continue;
        const WarningSign sign = WarningSignIn(MarkRectOf(place), Dpi());
        QPolygon triangle;
        for (const MarkPoint& p : sign.triangle) triangle << QPoint(p.x, p.y);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColourOf(kAdviceRgb));
        painter.drawPolygon(triangle);
        painter.fillRect(QRectOf(sign.bar), white);
        painter.fillRect(QRectOf(sign.dot), white);
    }
}

bool QtDialogWindow::ShowMarkToolTip(const QHelpEvent& event) {
    for (const auto& [id, advice] : advice_) {
        const QRect place = AdviceSign(id);
        if (!place.contains(event.pos())) continue;
        QToolTip::showText(event.globalPos(), GbkText::FromBytes(advice).Chars(), content_, place);
        return true;
    }
    return false;
}

void QtDialogWindow::FocusChanged(QWidget* now) {
    const int id = now != nullptr && isAncestorOf(now) ? ControlIdOf(now) : kNoId;
    const bool marked = id != kNoId && (!AdviceSign(id).isEmpty() || !RequiredFrame(id).isEmpty());
    if (!marked) {
        if (std::exchange(focusTip_, kNoId) != kNoId) QToolTip::hideText();
        return;
    }
    focusTip_ = id;
    QWidget* field = Control(id);
    // Below the field, where neither its label nor its text is covered.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), field->toolTip(), field);
}

// The one place a field's tooltip is made: its advice, on a line of its own
// after whatever else the tooltip says.
void QtDialogWindow::ComposeToolTip(int id) {
    const Entry* entry = Find(id);
    if (entry == nullptr) return;
    const auto advice = advice_.find(id);
    const QString text =
        GbkText::FromBytes(
            TooltipText(guidance_[id], advice == advice_.end() ? std::string() : advice->second))
            .Chars();
    entry->widget->setToolTip(text);
    // A screen reader says it after the name, as the tooltip shows it.
    entry->widget->setAccessibleDescription(text);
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
    if (watched == content_) {
        if (event->type() == QEvent::Paint) PaintMarks();
        if (event->type() == QEvent::ToolTip && ShowMarkToolTip(*static_cast<QHelpEvent*>(event))) {
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if (event->type() == QEvent::FocusIn) button->setDefault(true);
        if (LeavesForAnotherControl(*event)) button->setDefault(false);
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace quarnet
