#pragma once

#include "core/QueryForm.h"

#include <QColor>
#include <QDate>
#include <optional>
#include <utility>

namespace orders {

// 交货提醒: the organisation's unfinished production notes due within three days or already
// late, the late ones red on yellow and those not yet due black on light green. The cut-off
// is taken once, from the day the window is made; 刷新 lists again up to it, and the main
// window's timer shows an open reminder as it stands. 查看 shows the note without its price.
class Pro_AlterSendGoodForm : public core::QueryForm
{
    Q_OBJECT
    // The main window shows the timer's reminder only when it lists notes.
    Q_PROPERTY(int reminderRows READ reminderRows)
public:
    explicit Pro_AlterSendGoodForm(QWidget* parent = nullptr);

    static core::QueryDescription description();

    int reminderRows() const;
    // The text and background colours of a row; none: the grid's own (due today).
    std::optional<std::pair<QColor, QColor>> rowColours(int row) const;
    // The last day a note may be due on to be listed, for a run on that day.
    static QDate cutOff(const QDate& today) { return today.addDays(3); }

public slots:
    // 刷新: the statement again, with the cut-off taken when the window was made.
    void refresh();

protected:
    QList<core::Condition> ownConditions() override;
    void openRow(int row) override;

private:
    const QDate m_cutOff;
};

} // namespace orders
