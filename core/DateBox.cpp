#include "core/DateBox.h"

#include "core/services/Clock.h"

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

} // namespace core
