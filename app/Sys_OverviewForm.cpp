/*
 * Shows the day's overview as buttons, each counting one thing: deliveries due soon, orders and
 * production notes waiting, stock below its minimum, unpaid receivables in four age bands,
 * payables and open memos. The overview namespace decides which tiles the signed-in user may see.
 * It builds one SQL statement per group of visible tiles and reads the results into an array of
 * Figure values indexed by tile. Sys_OverviewForm builds one button per kTexts entry, and
 * refresh() reads the figures and updates each button. A click opens the matching menu function
 * and narrows its query to what the tile counted. Whether the window is hidden at sign-in is
 * stored per user number in the user's own settings.
 */
#include "app/Sys_OverviewForm.h"

#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MainWindowServices.h"
#include "core/MessageService.h"
#include "core/QueryForm.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"
#include "finance/Cas_FindMustGetMemoryForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace app {

namespace overview {

namespace {

// Turns a UTF-8 literal into a QString.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The order here gives the pair numbers 0 to 3 in the receivables statement, and read() maps pair
// k to tiles[k], so the two orders must match.
constexpr Tile kAges[] = {Tile::Receivables0, Tile::Receivables31, Tile::Receivables61, Tile::Receivables91};

// The per-user settings of this workstation's user account; the database is not the place
// for how one clerk likes the start of the day.
QSettings userSettings()
{
    // IniFormat with UserScope gives one settings file per operating-system account. The user
    // number is then part of each key.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("chengzhou-erp"),
                     QStringLiteral("erp"));
}

// A count and an amount summed over the rows of a range of 日期 (the open receivables and
// payables), as the query windows give them with their date range: from the first day to the
// end of the last.
QString countedInRange(const char* amount, int pair, const Range& r, QVariantList& params)
{
    // The condition appears twice, once in each CASE, so every call appends four date parameters.
    // Using the day after the last date keeps the whole last day. For example, 1 Mar to 31 Mar
    // becomes 日期>=1 Mar AND 日期<1 Apr.
    const QString in = QStringLiteral("(日期>=? AND 日期<?)");
    params << r.from << r.to.addDays(1) << r.from << r.to.addDays(1);
    // Produces columns nN and aN for pair N, for example n2 and a2, which read() looks up by those
    // names.
    return QStringLiteral(
               "SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS n%3, SUM(CASE WHEN %1 THEN %2 ELSE 0 END) AS a%3")
        .arg(in, s(amount))
        .arg(pair);
}

} // namespace

// Returns the menu function caption. The four receivables tiles share one caption. The same text
// is also the right checked in tilesOfSignedInUser and the window caption looked for in open().
QString functionOf(Tile tile)
{
    switch (tile) {
    case Tile::Reminder:
        return s("交货提醒");
    case Tile::OrdersWaiting:
        return s("订货单审核");
    case Tile::NotesWaiting:
        return s("生产单审批");
    case Tile::StockBelow:
        return s("库存量报警");
    case Tile::Receivables0:
    case Tile::Receivables31:
    case Tile::Receivables61:
    case Tile::Receivables91:
        return s("应收款查询");
    case Tile::Payables:
        return s("应付款查询");
    case Tile::Memos:
        return s("备忘录信息管理");
    }
    return {};
}

// The bands meet without gaps: 0–30, 31–60, 61–90 and 91 days or more. For example, an item 45
// days old has a date between today-60 and today-31, so it falls in Receivables31. Every other
// tile covers everything from earliest() up to today.
Range rangeOf(Tile tile, const QDate& today)
{
    switch (tile) {
    case Tile::Receivables0:
        return {today.addDays(-30), today};
    case Tile::Receivables31:
        return {today.addDays(-60), today.addDays(-31)};
    case Tile::Receivables61:
        return {today.addDays(-90), today.addDays(-61)};
    case Tile::Receivables91:
        return {earliest(), today.addDays(-91)};
    default:
        return {earliest(), today};
    }
}

QList<Statement> statements(const QString& organisation, const QDate& today, const QList<Tile>& shown)
{
    QList<Statement> out;
    // A statement is added once, as soon as any of its tiles is shown. The immediate return is
    // what makes moving the arguments correct. The statement keeps all of its tiles, and read()
    // marks which ones are shown.
    auto add = [&](QList<Tile> tiles, QString sql, QVariantList params) {
        for (Tile t : tiles)
            if (shown.contains(t)) {
                out << Statement{std::move(sql), std::move(params), std::move(tiles)};
                return;
            }
    };
    // As the reminder lists them: due up to three days from today, the late ones among them.
    add({Tile::Reminder},
        s("SELECT COUNT(*) AS n0, SUM(CASE WHEN 交货日期<? THEN 1 ELSE 0 END) AS a0 FROM Pro_生产单主表 "
          "WHERE (机构编号=?) AND (交货日期<?) AND (完成标志=0)"),
        {today, organisation, today.addDays(4)});
    // Its params are today, organisation and today+4, matching the order of the placeholders. a0
    // counts the late notes. For example, if today is the 10th, notes due before the 14th are
    // counted, which includes the 13th.
    add({Tile::OrdersWaiting},
        s("SELECT COUNT(*) AS n0 FROM Pro_订货单主表 WHERE (机构编号=?) AND (审批标志=0)"), {organisation});
    // The notes range runs from earliest() to today, with the same day-after upper bound as the
    // ledgers.
    const Range notes = rangeOf(Tile::NotesWaiting, today);
    add({Tile::NotesWaiting},
        s("SELECT COUNT(*) AS n0 FROM Pro_生产单主表 WHERE (机构编号=?) AND (完成标志=0) AND (通过标志=0) "
          "AND (单据日期>=?) AND (单据日期<?)"),
        {organisation, notes.from, notes.to.addDays(1)});
    add({Tile::StockBelow},
        s("SELECT COUNT(*) AS n0 FROM Lib_库存信息表 WHERE (机构编号=?) AND (实有库存<最低库存量)"),
        {organisation});
    {
        // The four pairs contribute 16 date parameters. The organisation is appended last because
        // its placeholder comes after the SELECT list.
        QVariantList params;
        QStringList pairs;
        int pair = 0;
        for (Tile t : kAges)
            pairs << countedInRange("单据金额-已收金额", pair++, rangeOf(t, today), params);
        params << organisation;
        add({std::begin(kAges), std::end(kAges)},
            s("SELECT ") + pairs.join(QStringLiteral(", ")) +
                s(" FROM Cas_应收款信息表 WHERE (机构编号=?) AND (完成标志=0)"),
            params);
    }
    {
        QVariantList params;
        // Payables use a single pair, n0/a0, over their whole range.
        const QString pair = countedInRange("单据金额-已付金额", 0, rangeOf(Tile::Payables, today), params);
        params << organisation;
        add({Tile::Payables},
            s("SELECT ") + pair + s(" FROM Cas_应付款信息表 WHERE (机构编号=?) AND (完成标志=0)"), params);
    }
    add({Tile::Memos}, s("SELECT COUNT(*) AS n0 FROM Sys_备忘录表 WHERE (机构编号=?) AND (完成标志=0)"),
        {organisation});
    return out;
}

// Memos are always included. Every other tile needs the user to hold the right named by
// functionOf.
QList<Tile> tilesOfSignedInUser()
{
    QList<Tile> out;
    // This relies on the Tile values running from 0 to kTiles-1 without gaps.
    for (int i = 0; i < kTiles; ++i) {
        const Tile t = Tile(i);
        if (t == Tile::Memos || core::signedInUserHolds(functionOf(t)))
            out << t;
    }
    return out;
}

std::array<Figure, kTiles> read(db::Connection& connection, const QString& organisation, const QDate& today,
                                const QList<Tile>& shown)
{
    // Value-initialised, so tiles without a statement stay hidden, with a count and amount of 0.
    std::array<Figure, kTiles> out{};
    for (const Statement& st : statements(organisation, today, shown)) {
        // Query errors propagate to the caller. refresh() catches db::Error and then keeps no
        // partial figures.
        const db::RowSet row = connection.query(st.sql, st.params);
        for (int pair = 0; pair < st.tiles.size(); ++pair) {
            Figure& f = out[size_t(st.tiles[pair])];
            // A tile whose columns were computed only because it shares a statement stays hidden
            // if it is not in shown.
            f.shown = shown.contains(st.tiles[pair]);
            if (row.isEmpty())
                continue;
            // A SUM over no matching rows is NULL, which converts to 0.
            f.count = row.field(0, QStringLiteral("n%1").arg(pair)).value().toInt();
            const QString amount = QStringLiteral("a%1").arg(pair);
            // Statements with only a count have no aN column, so their amount stays 0.
            if (row.hasColumn(amount))
                f.amount = row.field(0, amount).value().toDouble();
        }
    }
    return out;
}

bool hiddenAtSignIn(const QString& userNumber)
{
    return userSettings().value(QStringLiteral("overview/hidden/") + userNumber, false).toBool();
}

void setHiddenAtSignIn(const QString& userNumber, bool hidden)
{
    QSettings settings = userSettings();
    // Unchecking removes the key instead of storing false. Reading it back gives false either way.
    if (hidden)
        settings.setValue(QStringLiteral("overview/hidden/") + userNumber, true);
    else
        settings.remove(QStringLiteral("overview/hidden/") + userNumber);
}

void narrow(QWidget* window, Tile tile, const QDate& today)
{
    auto* query = qobject_cast<core::QueryForm*>(window);
    if (!query)
        return;
    // Only the production notes and the two ledgers are narrowed. Other functions open unchanged.
    const bool ledger = functionOf(tile) == u"应收款查询" || tile == Tile::Payables;
    if (tile != Tile::NotesWaiting && !ledger)
        return;
    // The open-receivables window is set to open items, and its client box is cleared so that a
    // client chosen earlier does not limit the list.
    if (auto* open = qobject_cast<finance::Cas_FindMustGetMemoryForm*>(window)) {
        open->openButton()->setChecked(true);
        open->clientBox()->clear();
    }
    // The same range the tile counted goes into the date boxes, if the window has boxes with these
    // names. The query then runs.
    const Range r = rangeOf(tile, today);
    if (auto* from = window->findChild<core::DateBox*>(QStringLiteral("DateTimePicker1")))
        from->setDate(r.from);
    if (auto* to = window->findChild<core::DateBox*>(QStringLiteral("DateTimePicker2")))
        to->setDate(r.to);
    query->runQuery();
}

} // namespace overview

using overview::Tile;

namespace {

// Links a tile to its button's object name, title and unit.
struct TileText
{
    Tile tile;
    const char* objectName;
    const char* title;
    const char* unit;
};

// The entries are listed in Tile order, because showTile indexes this array by the tile's value.
constexpr TileText kTexts[] = {
    {Tile::Reminder, "ReminderTile", "三天内交货的生产单", "张"},
    {Tile::OrdersWaiting, "OrdersTile", "待审核的订货单", "张"},
    {Tile::NotesWaiting, "NotesTile", "待审批的生产单", "张"},
    {Tile::StockBelow, "StockTile", "低于最低库存量的物料", "项"},
    {Tile::Receivables0, "Receivables0Tile", "0–30天", "笔"},
    {Tile::Receivables31, "Receivables31Tile", "31–60天", "笔"},
    {Tile::Receivables61, "Receivables61Tile", "61–90天", "笔"},
    {Tile::Receivables91, "Receivables91Tile", "90天以上", "笔"},
    {Tile::Payables, "PayablesTile", "未付清的应付款", "笔"},
    {Tile::Memos, "MemosTile", "未完成的备忘录", "条"},
};

} // namespace

Sys_OverviewForm::Sys_OverviewForm(QWidget* parent)
    : core::FunctionWindow(parent), m_hide(new QCheckBox(QStringLiteral("登录时不再显示本窗口"), this)),
      m_stamp(new QLabel(this))
{
    setWindowTitle(QStringLiteral("今日概览"));
    auto* layout = new QVBoxLayout(this);
    auto* tiles = new QGridLayout;
    auto* ages = new QGroupBox(QStringLiteral("未收的应收款(按账龄)"), this);
    ages->setObjectName(QStringLiteral("ReceivablesGroup"));
    auto* agesLayout = new QHBoxLayout(ages);
    // Counts only the tiles that are not receivables and places them three to a row. The six such
    // tiles fill two rows, and the sixth (placed 5) lands in row 1, column 2.
    int placed = 0;
    for (const TileText& t : kTexts) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromUtf8(t.objectName));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(150, 64);
        b->setToolTip(QStringLiteral("单击打开%1").arg(overview::functionOf(t.tile)));
        b->setStatusTip(b->toolTip());
        // The tile is captured by value, so each button opens its own tile.
        connect(b, &QToolButton::clicked, this, [this, tile = t.tile] { open(tile); });
        m_buttons.insert(int(t.tile), b);
        if (overview::functionOf(t.tile) == u"应收款查询") {
            // Receivables buttons are moved into the age group box.
            b->setParent(ages);
            agesLayout->addWidget(b);
        } else {
            tiles->addWidget(b, placed / 3, placed % 3);
            ++placed;
        }
    }
    layout->addLayout(tiles);
    layout->addWidget(ages);
    m_hide->setObjectName(QStringLiteral("HideAtSignIn"));
    // Shows the setting of the session user at construction time. The handler writes to whoever is
    // the session user when the box is toggled.
    m_hide->setChecked(overview::hiddenAtSignIn(core::Session::current().userNumber));
    connect(m_hide, &QCheckBox::toggled, this,
            [](bool on) { overview::setHiddenAtSignIn(core::Session::current().userNumber, on); });
    auto* bottom = new QHBoxLayout;
    m_stamp->setObjectName(QStringLiteral("StampLabel"));
    bottom->addWidget(m_stamp, 1);
    auto* again = new QToolButton(this);
    again->setObjectName(QStringLiteral("RefreshButton"));
    again->setText(QStringLiteral("刷新"));
    connect(again, &QToolButton::clicked, this, &Sys_OverviewForm::refresh);
    bottom->addWidget(again);
    bottom->addWidget(m_hide);
    layout->addLayout(bottom);
    resize(640, 420);
}

void Sys_OverviewForm::applyExtras(const QVariantMap& extras)
{
    core::FunctionWindow::applyExtras(extras);
    // The figures are read when the window receives its extras, after the base class has applied
    // them.
    refresh();
}

void Sys_OverviewForm::refresh()
{
    db::Connection* c = db::Connection::main();
    // Cleared first, so that with no connection, no session or a failed read every tile is hidden.
    m_figures = {};
    if (c && core::Session::current().signedIn()) {
        try {
            m_figures = overview::read(*c, core::Session::current().organisation, core::Clock::today(),
                                       overview::tilesOfSignedInUser());
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("读取今日概览"));
        }
    }
    for (int i = 0; i < overview::kTiles; ++i)
        showTile(Tile(i));
    bool anyAge = false;
    // The group box is hidden when none of the four age tiles is shown, so no empty frame remains.
    for (Tile t : {Tile::Receivables0, Tile::Receivables31, Tile::Receivables61, Tile::Receivables91})
        anyAge = anyAge || m_figures[size_t(t)].shown;
    findChild<QGroupBox*>(QStringLiteral("ReceivablesGroup"))->setVisible(anyAge);
    // The date stamp is updated even if reading failed.
    m_stamp->setText(
        QStringLiteral("截至 %1").arg(QLocale().toString(core::Clock::today(), QLocale::ShortFormat)));
}

void Sys_OverviewForm::showTile(Tile tile)
{
    // Every tile has a button, because the constructor inserts one for each kTexts entry.
    QToolButton* b = m_buttons.value(int(tile));
    const overview::Figure& f = m_figures[size_t(tile)];
    b->setVisible(f.shown);
    if (!f.shown)
        return;
    const TileText& t = kTexts[size_t(tile)];
    QString text = QStringLiteral("%1\n%2 %3")
                       .arg(QString::fromUtf8(t.title))
                       .arg(f.count)
                       .arg(QString::fromUtf8(t.unit));
    // For the reminder, amount holds the count of late notes, so it is rounded to a whole number.
    // The ledgers show their amount with two decimals in Chinese formatting, for example 12345.6
    // as 12,345.60.
    if (tile == Tile::Reminder && f.amount > 0)
        text += QStringLiteral("\n其中 %1 张已超过交货日期").arg(qRound(f.amount));
    else if (overview::functionOf(tile) == u"应收款查询" || tile == Tile::Payables)
        text += QStringLiteral("\n￥%1").arg(QLocale(QLocale::Chinese).toString(f.amount, 'f', 2));
    b->setText(text);
}

void Sys_OverviewForm::open(Tile tile)
{
    core::MainWindowServices* main = core::MainWindowServices::instance();
    if (!main)
        return;
    const QString function = overview::functionOf(tile);
    // The function is opened the same way as its menu item.
    main->clickMenuItemByCaption(function);
    // The window the menu opened is the main window's child of its component name; the ledgers
    // and the note list are then narrowed to what the tile counted.
    for (QWidget* w : window()->findChildren<QWidget*>()) {
        auto* fw = qobject_cast<core::FunctionWindow*>(w);
        // Skips this window and takes the first function window whose caption matches.
        if (fw && fw != this && fw->caption() == function) {
            overview::narrow(fw, tile, core::Clock::today());
            break;
        }
    }
}

} // namespace app
