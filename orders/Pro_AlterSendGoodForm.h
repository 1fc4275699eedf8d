#pragma once

#include "core/QueryForm.h"

#include <QColor>
#include <QDate>
#include <optional>
#include <utility>

namespace orders {

// 交货提醒: the organisation's unfinished production notes due within three days or already
// late, the late ones red on yellow and those not yet due black on light green. Each run
// (opening, 刷新, the main window's timer) takes its cut-off from the day it runs, so that a
// reminder left open never keeps yesterday's list. 查看 shows the note without its price.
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
    // 刷新, and the timer finding the window open: the statement again, with today's cut-off.
    void refresh();

protected:
    void openRow(int row) override;
};

} // namespace orders
