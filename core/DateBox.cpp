#include "core/DateBox.h"

#include "core/services/Clock.h"

#include <QCalendarWidget>
#include <QKeyEvent>

namespace core {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("年-月-日"));
    setMaxLength(10);
    connect(this, &QLineEdit::editingFinished, this, &DateBox::settle);
}

QDate DateBox::date() const
{
    return QDate::fromString(text().trimmed(), kFormat);
}

void DateBox::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(kFormat) : QString());
}

void DateBox::settle()
{
    if (isEmpty()) {
        if (m_default)
            setDate(m_default());
        return;
    }
    if (!date().isValid())
        setDate(Clock::today());
}

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(kFormat);
    setCalendarPopup(true);
    // Shown while the box is empty (at its minimum date): a blank, not 1752-09-14.
    setSpecialValueText(QStringLiteral(" "));
}

QValidator::State DateEdit::validate(QString& input, int& position) const
{
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QDateEdit::validate(input, position);
}

QDateTime DateEdit::dateTimeFromText(const QString& text) const
{
    if (text.trimmed().isEmpty())
        return QDateTime(minimumDate(), QTime(0, 0));
    return QDateEdit::dateTimeFromText(text);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    // An empty box has no parts to type into; typing starts from today's date.
    if (date() == minimumDate() && !event->text().isEmpty() && event->text().front().isDigit()) {
        setDate(Clock::today());
        setCurrentSection(QDateTimeEdit::YearSection);
        setSelectedSection(QDateTimeEdit::YearSection);
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::mousePressEvent(QMouseEvent* event)
{
    const bool empty = date() == minimumDate();
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty box opens on this month, not on the minimum date's; the box
    // stays empty until a day is chosen.
    if (QCalendarWidget* calendar = empty ? calendarWidget() : nullptr; calendar && calendar->isVisible())
        calendar->setCurrentPage(Clock::today().year(), Clock::today().month());
}

QDate enteredDate(const QDateEdit* box)
{
    const QDate date = box->date();
    return date == box->minimumDate() ? QDate() : date;
}

} // namespace core
