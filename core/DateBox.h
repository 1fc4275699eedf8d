#pragma once

#include <QDate>
#include <QLineEdit>
#include <functional>

namespace core {

// A date typed as yyyy-MM-dd that may be left empty. What happens to an empty box when the
// user leaves it is the window's choice: it stays empty (no condition), or it takes its
// default back. A text that is no date becomes today on leaving, so a query never sends a
// date the server cannot read.
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // Invalid while empty or unreadable.
    QDate date() const;
    void setDate(const QDate& date);
    bool isEmpty() const { return text().trimmed().isEmpty(); }

    // The default an empty box takes back on leaving; none: it stays empty.
    void setDefault(std::function<QDate()> fallback) { m_default = std::move(fallback); }
    // What leaving does, also called before a query runs with the box still focused.
    void settle();

private:
    std::function<QDate()> m_default;
};

} // namespace core
