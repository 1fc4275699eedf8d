#pragma once

#include <QDate>
#include <QDateEdit>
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

// The date box of a record or a document header: a date edited by its parts, which may also
// be left empty (the column's NULL). Empty, it holds its minimum date and shows nothing;
// deleting its text empties it, and a digit typed into it starts from today.
class DateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& position) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The date a date box holds; invalid (stored as NULL) when it is empty. Any QDateEdit at its
// minimum date counts as empty: the minimum is what an emptied box is set to, never a date
// anybody means.
QDate enteredDate(const QDateEdit* box);

} // namespace core
