#include "platform/qt/PickerDateEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/Calendar.h"
#include "platform/PickerFormat.h"
#include "text/TextCodec.h"

namespace quarnet {
namespace {

QDate ToQDate(const CalendarDate& d) {
    return QDate(d.year, d.month, d.day);
}

QString QuotedLiteral(const std::string& gbk) {
    QString text = QString::fromStdString(GbkToUtf8(gbk));
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString FieldFormat(char field, std::size_t run) {
    if (field == 'y') return run >= 3 ? QStringLiteral("yyyy") : QStringLiteral("yy");
    const QString one(QChar(static_cast<char16_t>(field)));
    return run >= 2 ? one + one : one;
}

bool OpensCalendar(const QKeyEvent& event) {
    const bool alt = event.modifiers() & Qt::AltModifier;
    return event.key() == Qt::Key_F4 || (alt && event.key() == Qt::Key_Down);
}

}  // namespace

QString QtDisplayFormat(const std::string& format) {
    QString out;
    for (const PickerFormatPart& part : ParsePickerFormat(format)) {
        out += part.field ? FieldFormat(part.field, part.width) : QuotedLiteral(part.literal);
    }
    return out;
}

PickerDateEdit::PickerDateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    SetFormat("M/d/yyyy");
    SetDay(LocalToday());
    connect(this, &QDateEdit::dateChanged, this, &PickerDateEdit::Picked);
}

void PickerDateEdit::SetFormat(const std::string& format) {
    format_ = format;
    const QSignalBlocker blocker(this);
    setDisplayFormat(QtDisplayFormat(format));
}

void PickerDateEdit::SetDay(const CalendarDate& date) {
    if (!IsPickableDate(date)) return;
    const QSignalBlocker blocker(this);
    setDate(ToQDate(date));
}

CalendarDate PickerDateEdit::Day() const {
    const QDate d = date();
    return {d.year(), d.month(), d.day()};
}

std::string PickerDateEdit::Shown() const {
    return FormatPickerDate(format_, Day());
}

void PickerDateEdit::keyPressEvent(QKeyEvent* event) {
    if (!OpensCalendar(*event)) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    OpenCalendar();
}

// Qt opens the calendar only from a press on the drop-down arrow.
void PickerDateEdit::OpenCalendar() {
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPointF at = arrow.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(this, &press);
}

void PickerDateEdit::Pick(const CalendarDate& date) {
    if (Day() == date) {
        emit Picked();
        return;
    }
    setDate(ToQDate(date));
}

}  // namespace quarnet
