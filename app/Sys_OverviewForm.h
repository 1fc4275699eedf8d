#pragma once

#include "core/FunctionWindow.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <array>

class QCheckBox;
class QGridLayout;
class QLabel;
class QToolButton;

namespace db {
class Connection;
}

namespace app {

// The day's work at a glance, shown at sign-in: production notes due for delivery, orders and
// production notes waiting for approval, stock below its alarm level, open receivables by age,
// open payables and the organisation's open memos. Each figure is one aggregate statement over
// exactly the rows the window it opens lists, so the two never disagree.
namespace overview {

enum class Tile
{
    Reminder,      // 交货提醒: notes not finished, due within three days or late
    OrdersWaiting, // 订货单审核: orders not approved
    NotesWaiting,  // 生产单审批: production notes not finished and not passed
    StockBelow,    // 库存量报警: stock rows below their minimum
    Receivables0,  // 应收款查询, open, dated within the last 30 days
    Receivables31, // 31 to 60 days old
    Receivables61, // 61 to 90 days old
    Receivables91, // over 90 days old
    Payables,      // 应付款查询, open
    Memos,         // the organisation's open memos
};
constexpr int kTiles = 10;

// The menu function a tile opens, which is also the right the signed-in user must hold to see
// the tile (the memos need none: every user sees them in the main window).
QString functionOf(Tile tile);

// The oldest date the windows a tile opens are set to when the tile has no lower bound: the
// date range of those windows always has one, so the figure takes the same.
inline QDate earliest()
{
    return QDate(1900, 1, 1);
}
// The date range a tile's window is given: [from, to], whole days.
struct Range
{
    QDate from;
    QDate to;
};
Range rangeOf(Tile tile, const QDate& today);

struct Figure
{
    bool shown = false; // the user may open what it counts
    int count = 0;
    double amount = 0; // the open amount (receivables, payables); late notes (reminder)
};

// One aggregate statement and its values.
struct Statement
{
    QString sql;
    QVariantList params;
    QList<Tile> tiles; // the tiles it answers, in the order of its result's column pairs
};
// The statements of the tiles shown, for the organisation on the day.
QList<Statement> statements(const QString& organisation, const QDate& today, const QList<Tile>& shown);

// Which tiles the signed-in user may see.
QList<Tile> tilesOfSignedInUser();

// The figures, one aggregate statement per tile group; tiles not asked for stay not shown.
std::array<Figure, kTiles> read(db::Connection& connection, const QString& organisation, const QDate& today,
                                const QList<Tile>& shown);

// Whether the user asked not to be shown the overview at sign-in (kept per workstation user,
// beside the program's other user settings).
bool hiddenAtSignIn(const QString& userNumber);
void setHiddenAtSignIn(const QString& userNumber, bool hidden);

// A window a tile opened through the menu, narrowed to the rows the tile counts (its state
// and its date range) and queried again.
void narrow(QWidget* window, Tile tile, const QDate& today);

} // namespace overview

// 今日概览: the tiles, each a button that opens the window listing what it counts.
class Sys_OverviewForm : public core::FunctionWindow
{
    Q_OBJECT
public:
    explicit Sys_OverviewForm(QWidget* parent = nullptr);

    // Reads the figures again on every opening.
    void applyExtras(const QVariantMap& extras) override;
    // Reads every figure and shows it.
    void refresh();

    const std::array<overview::Figure, overview::kTiles>& figures() const { return m_figures; }
    QToolButton* tileButton(overview::Tile tile) const { return m_buttons.value(int(tile)); }
    QCheckBox* hideBox() const { return m_hide; }

private:
    void open(overview::Tile tile);
    void showTile(overview::Tile tile);

    std::array<overview::Figure, overview::kTiles> m_figures{};
    QHash<int, QToolButton*> m_buttons;
    QCheckBox* m_hide;
    QLabel* m_stamp;
};

} // namespace app
