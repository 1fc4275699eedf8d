/*
 * Checks the bookkeeping tables for inconsistencies and returns each one as a Finding. Checker
 * builds one SQL statement at a time, runs it with a row limit appended, and turns every returned
 * row into a Finding of a fixed kind. The findings are collected in its public list. Stock chains,
 * journal chains, stored balances, receivables and payables, and orphaned detail lines, movements
 * and duplicate numbers are checked in that order. Tolerances allow for rounding and
 * single-precision storage. The checks only read; each reports its first rows in its statement's
 * ORDER BY.
 */
#include "admin/DatabaseCheck.h"

#include "db/Connection.h"

#include <algorithm>

namespace admin {

namespace {

// Every statement below is plain SQL that SQLite and PostgreSQL both run as written (window
// functions, LIMIT, CAST ... AS DOUBLE PRECISION); none takes a value from outside.

QString dbl(const QString& column)
{
    // NULL counts as 0, and the cast makes both backends compare in floating point.
    return QStringLiteral("CAST(COALESCE(%1, 0) AS DOUBLE PRECISION)").arg(column);
}

// Whether two figures differ by more than what storing them may have cost: tolerance in
// absolute terms, plus two millionths of the figures for single-precision stock figures
// (about seven significant digits are kept).
QString differs(const QString& a, const QString& b, const char* tolerance, bool single)
{
    // Example for single figures: a = 1000 and b = 1000.001 with tolerance 0.0005 give a limit of
    // 0.0005 + 0.000002 × 2000.001 ≈ 0.0045. A difference of 0.001 is no finding; without single
    // it would be.
    if (!single)
        return QStringLiteral("(ABS((%1) - (%2)) > %3)").arg(a, b, QLatin1String(tolerance));
    return QStringLiteral("(ABS((%1) - (%2)) > %3 + 0.000002 * (ABS(%1) + ABS(%2)))")
        .arg(a, b, QLatin1String(tolerance));
}

// Quantities are not rounded by the bookings; a value may be, to two decimals.
constexpr const char* kQuantityTolerance = "0.0005";
constexpr const char* kValueTolerance = "0.0051";
// A balance is stored rounded to two decimals by some writers: half a cent.
constexpr const char* kBalanceTolerance = "0.00501";
// Settlements round to four decimals; anything below half a cent is no finding.
constexpr const char* kMoneyTolerance = "0.005";

// An outbound movement row whose material had no stock row: it carries 0 and 0 whatever
// came before, and the next row starts again from what its stock row holds.
const QString kNoStockRow = QStringLiteral(
    "(COALESCE(出库数量, 0) <> 0 AND COALESCE(当时库存, 0) = 0 AND COALESCE(库存金额, 0) = 0)");

// Fixed four decimals for the message; a value that is no number prints as 0.0000.
QString number(const QVariant& value, int decimals = 4)
{
    return QString::number(value.toDouble(), 'f', decimals);
}

// A ledger of documents settled by lines: the receivables by the receipt lines, the
// payables by the payment lines. A line names its row by 对应单号 (a payable's by 入库单号),
// and a receivable raised with a prepayment has a receipt line for it, so what the rows of a
// document have received (paid) is the sum of its lines.
struct LedgerSide
{
    FindingKind kind;
    QString table;      // Cas_应收款信息表
    QString key;        // 对应单号
    QString settled;    // 已收金额
    QString lines;      // Cas_收款单子表
    QString header;     // Cas_收款单主表
    QString document;   // 收款单号
    QString lineKey;    // 对应单号
    QString amount;     // 收款金额
    QString kindColumn; // 单据类别: two kinds of document may share a number
};

// Runs the checks against one connection; each check appends to findings, which run returns once
// the last one is done.
class Checker
{
public:
    Checker(db::Connection& connection, int limit) : m_connection(connection), m_limit(limit) {}

    void stockChain();
    void stockRows();
    void journalChain();
    void accountBalances();
    void receivables();
    void payables();
    void linesWithoutHeader();
    void linesWithoutMovement();
    void movementsWithoutNote();
    void duplicateNumbers();

    QList<Finding> findings;

private:
    // Appends LIMIT, so each statement returns at most m_limit rows. A statement passed here must
    // not carry its own LIMIT, and a check running several statements can report up to m_limit
    // rows from each.
    db::RowSet select(const QString& statement)
    {
        return m_connection.queryNative(statement + QStringLiteral(" LIMIT %1").arg(m_limit));
    }
    // Columns are read by the alias given in the statement, so a renamed alias must be renamed
    // here too.
    static QString text(const db::RowSet& rows, int r, const char* column)
    {
        return rows.field(r, QString::fromUtf8(column)).asString();
    }
    static QVariant value(const db::RowSet& rows, int r, const char* column)
    {
        return rows.field(r, QString::fromUtf8(column)).value();
    }
    void ledger(const LedgerSide& side);
    void add(FindingKind kind, const QString& table, const QString& key, const QString& text)
    {
        findings.append({kind, table, key, text});
    }

    db::Connection& m_connection;
    int m_limit;
};

// A row is reported only when its stored stock differs from both its predecessor plus its own
// movement and from the last real row plus that movement. Example: previous row 10, this row 入库 5
// and 出库 0, stored 15.3: the difference of 0.3 exceeds the tolerance of about 0.0005 plus 0.00005,
// so it is reported unless the real previous row explains it.
void Checker::stockChain()
{
    // Each row against the row before it of the same organisation and material; a row that
    // follows an outbound row without a stock row may instead follow the last row before it.
    QString statement = QStringLiteral(
        "SELECT c.id, c.org, c.material, c.note, c.q, c.v, c.pq, c.pv, c.dq, c.dv FROM ("
        "SELECT 序号 AS id, 机构编号 AS org, 物料编号 AS material, 对应单号 AS note, {q} AS q, {v} AS v, "
        "{in} - {out} AS dq, {in} * {inPrice} - {out} * {outPrice} AS dv, "
        "LAG({q}) OVER ({window}) AS pq, LAG({v}) OVER ({window}) AS pv, "
        "MAX(CASE WHEN NOT {noRow} THEN 序号 END) OVER ({window} ROWS BETWEEN UNBOUNDED PRECEDING AND 1 "
        "PRECEDING) "
        "AS realprev, CASE WHEN {noRow} THEN 1 ELSE 0 END AS norow FROM Lib_库存变动表) c "
        "LEFT JOIN Lib_库存变动表 p ON p.序号 = c.realprev "
        "WHERE c.pq IS NOT NULL AND c.norow = 0 AND ({qFromPrevious} OR {vFromPrevious}) "
        "AND (p.序号 IS NULL OR {qFromReal} OR {vFromReal}) ORDER BY c.id");
    // The brace placeholders are replaced by plain text; none of the inserted parts contains a
    // brace, so no replacement creates another placeholder.
    const std::pair<const char*, QString> parts[] = {
        {"{qFromPrevious}",
         differs(QStringLiteral("c.q"), QStringLiteral("c.pq + c.dq"), kQuantityTolerance, true)},
        {"{vFromPrevious}",
         differs(QStringLiteral("c.v"), QStringLiteral("c.pv + c.dv"), kValueTolerance, true)},
        {"{qFromReal}",
         differs(QStringLiteral("c.q"), dbl(QStringLiteral("p.当时库存")) + QStringLiteral(" + c.dq"),
                 kQuantityTolerance, true)},
        {"{vFromReal}",
         differs(QStringLiteral("c.v"), dbl(QStringLiteral("p.库存金额")) + QStringLiteral(" + c.dv"),
                 kValueTolerance, true)},
        {"{q}", dbl(QStringLiteral("当时库存"))},
        {"{v}", dbl(QStringLiteral("库存金额"))},
        {"{in}", dbl(QStringLiteral("入库数量"))},
        {"{out}", dbl(QStringLiteral("出库数量"))},
        {"{inPrice}", dbl(QStringLiteral("入库单价"))},
        {"{outPrice}", dbl(QStringLiteral("出库单价"))},
        {"{window}", QStringLiteral("PARTITION BY 机构编号, 物料编号 ORDER BY 序号")},
        {"{noRow}", kNoStockRow},
    };
    for (const auto& [name, part] : parts)
        statement.replace(QLatin1String(name), part);
    // The first row of each organisation and material has no LAG value and is skipped by "c.pq IS
    // NOT NULL", as are rows without a stock row themselves.
    const db::RowSet rows = select(statement);
    for (int r = 0; r < rows.rowCount(); ++r)
        add(FindingKind::StockChain, QStringLiteral("Lib_库存变动表"),
            text(rows, r, "org") + u'/' + text(rows, r, "material"),
            QStringLiteral("序号 %1 (单号 %2): 当时库存 %3, 库存金额 %4; 上一行 %5, %6 加本行 %7, %8")
                .arg(text(rows, r, "id"), text(rows, r, "note"), number(value(rows, r, "q")),
                     number(value(rows, r, "v")), number(value(rows, r, "pq")), number(value(rows, r, "pv")),
                     number(value(rows, r, "dq")), number(value(rows, r, "dv"))));
}

// Compares each stock row with its last movement row, falling back to the last movement that had a
// stock row. It reports only when both differ. Stock rows with no movements drop out of the inner
// join.
void Checker::stockRows()
{
    const QString statement =
        QStringLiteral("SELECT s.机构编号 AS org, s.物料编号 AS material, %1 AS q, %2 AS v, a.序号 AS id, "
                       "%3 AS aq, %4 AS av FROM Lib_库存信息表 s "
                       "JOIN (SELECT 机构编号, 物料编号, MAX(序号) AS lastany, "
                       "MAX(CASE WHEN NOT %5 THEN 序号 END) AS lastreal FROM Lib_库存变动表 GROUP BY "
                       "机构编号, 物料编号) l "
                       "ON l.机构编号 = s.机构编号 AND l.物料编号 = s.物料编号 "
                       "JOIN Lib_库存变动表 a ON a.序号 = l.lastany "
                       "LEFT JOIN Lib_库存变动表 r ON r.序号 = l.lastreal "
                       "WHERE (%6 OR %7) AND (r.序号 IS NULL OR %8 OR %9) ORDER BY s.机构编号, s.物料编号")
            .arg(dbl(QStringLiteral("s.实有库存")), dbl(QStringLiteral("s.库存成本")),
                 dbl(QStringLiteral("a.当时库存")), dbl(QStringLiteral("a.库存金额")), kNoStockRow)
            .arg(differs(dbl(QStringLiteral("s.实有库存")), dbl(QStringLiteral("a.当时库存")),
                         kQuantityTolerance, true),
                 differs(dbl(QStringLiteral("s.库存成本")), dbl(QStringLiteral("a.库存金额")),
                         kValueTolerance, true),
                 differs(dbl(QStringLiteral("s.实有库存")), dbl(QStringLiteral("r.当时库存")),
                         kQuantityTolerance, true),
                 differs(dbl(QStringLiteral("s.库存成本")), dbl(QStringLiteral("r.库存金额")),
                         kValueTolerance, true));
    const db::RowSet rows = select(statement);
    for (int r = 0; r < rows.rowCount(); ++r)
        add(FindingKind::StockRow, QStringLiteral("Lib_库存信息表"),
            text(rows, r, "org") + u'/' + text(rows, r, "material"),
            QStringLiteral("实有库存 %1, 库存成本 %2; 最后的库存变动 (序号 %3) 当时库存 %4, 库存金额 %5")
                .arg(number(value(rows, r, "q")), number(value(rows, r, "v")), text(rows, r, "id"),
                     number(value(rows, r, "aq")), number(value(rows, r, "av"))));
}

void Checker::journalChain()
{
    // Each journal row's balance must equal the previous balance plus 借方 minus 贷方 within half a
    // cent: 100, then 30 debit and 10 credit, expects 120.
    const QString statement =
        QStringLiteral(
            "SELECT id, org, account, document, balance, previous, moved FROM ("
            "SELECT 序号 AS id, 机构编号 AS org, 账号 AS account, 单据编号 AS document, "
            "%1 AS balance, %2 - %3 AS moved, "
            "LAG(%1) OVER (PARTITION BY 机构编号, 账号 ORDER BY 序号) AS previous FROM Cas_日记帐表) j "
            "WHERE previous IS NOT NULL AND %4 ORDER BY id")
            .arg(dbl(QStringLiteral("余额")), dbl(QStringLiteral("借方金额")),
                 dbl(QStringLiteral("贷方金额")),
                 differs(QStringLiteral("balance"), QStringLiteral("previous + moved"), kBalanceTolerance,
                         false));
    const db::RowSet rows = select(statement);
    for (int r = 0; r < rows.rowCount(); ++r)
        add(FindingKind::JournalChain, QStringLiteral("Cas_日记帐表"),
            text(rows, r, "org") + u'/' + text(rows, r, "account"),
            QStringLiteral("序号 %1 (单据 %2): 余额 %3; 上一行余额 %4 加本行 %5")
                .arg(text(rows, r, "id"), text(rows, r, "document"), number(value(rows, r, "balance")),
                     number(value(rows, r, "previous")), number(value(rows, r, "moved"))));
}

void Checker::accountBalances()
{
    // Compares each account's stored balance with the 余额 of its newest journal row; accounts
    // without journal rows are not checked.
    const QString statement =
        QStringLiteral(
            "SELECT a.机构编号 AS org, a.账户编号 AS account, %1 AS stored, %2 AS journal, "
            "j.序号 AS id FROM Bas_帐户信息表 a "
            "JOIN (SELECT 机构编号, 账号, MAX(序号) AS last FROM Cas_日记帐表 GROUP BY 机构编号, 账号) l "
            "ON l.机构编号 = a.机构编号 AND l.账号 = a.账户编号 "
            "JOIN Cas_日记帐表 j ON j.序号 = l.last WHERE %3 ORDER BY a.机构编号, a.账户编号")
            .arg(dbl(QStringLiteral("a.账户余额")), dbl(QStringLiteral("j.余额")),
                 differs(dbl(QStringLiteral("a.账户余额")), dbl(QStringLiteral("j.余额")), kBalanceTolerance,
                         false));
    const db::RowSet rows = select(statement);
    for (int r = 0; r < rows.rowCount(); ++r)
        add(FindingKind::AccountBalance, QStringLiteral("Bas_帐户信息表"),
            text(rows, r, "org") + u'/' + text(rows, r, "account"),
            QStringLiteral("账户余额 %1; 最后的日记帐行 (序号 %2) 余额 %3")
                .arg(number(value(rows, r, "stored")), text(rows, r, "id"),
                     number(value(rows, r, "journal"))));
}

// Runs four statements for one side of the ledger. The "paid" subquery sums line amounts per
// organisation and document, joining lines to their header for the organisation, so lines without
// a header add nothing here.
void Checker::ledger(const LedgerSide& s)
{
    const QString paid =
        QStringLiteral("SELECT h.机构编号 AS org, l.%1 AS doc, SUM(%2) AS paid, COUNT(*) AS n "
                       "FROM %3 l JOIN %4 h ON h.%5 = l.%5 GROUP BY h.机构编号, l.%1")
            .arg(s.lineKey, dbl(QStringLiteral("l.") + s.amount), s.lines, s.header, s.document);
    // The key shown for a finding is organisation and document number, the same for every
    // statement below.
    const auto keyOf = [](const db::RowSet& rows, int r) {
        return text(rows, r, "org") + u'/' + text(rows, r, "doc");
    };

    // what the rows of each document hold against what its lines paid
    db::RowSet rows =
        select(QStringLiteral(
                   "SELECT r.org, r.doc, r.settled, COALESCE(p.paid, 0) AS paid FROM ("
                   "SELECT 机构编号 AS org, %1 AS doc, SUM(%2) AS settled FROM %3 GROUP BY 机构编号, %1) r "
                   "LEFT JOIN (%4) p ON p.org = r.org AND p.doc = r.doc WHERE %5 ORDER BY r.org, r.doc")
                   .arg(s.key, dbl(s.settled), s.table, paid,
                        differs(QStringLiteral("r.settled"), QStringLiteral("COALESCE(p.paid, 0)"),
                                kMoneyTolerance, false)));
    // One finding per document whose rows' settled sum and paid lines differ by more than half a
    // cent; a document with no lines counts as paid 0.
    for (int r = 0; r < rows.rowCount(); ++r)
        add(s.kind, s.table, keyOf(rows, r),
            QStringLiteral("%1 %2, 但 %3 的行合计 %4")
                .arg(s.settled, number(value(rows, r, "settled")), s.lines, number(value(rows, r, "paid"))));

    // lines that paid a document that has no row
    rows = select(QStringLiteral("SELECT p.org, p.doc, p.paid, p.n FROM (%1) p "
                                 "LEFT JOIN (SELECT DISTINCT 机构编号, %2 FROM %3) r "
                                 "ON r.机构编号 = p.org AND r.%2 = p.doc WHERE r.%2 IS NULL AND p.paid <> 0 "
                                 "ORDER BY p.org, p.doc")
                      .arg(paid, s.key, s.table));
    // Only lines with a nonzero total are reported, so lines that cancel out are not.
    for (int r = 0; r < rows.rowCount(); ++r)
        add(s.kind, s.lines, keyOf(rows, r),
            QStringLiteral("%1 行共 %2, 但 %3 中没有这张单据")
                .arg(text(rows, r, "n"), number(value(rows, r, "paid")), s.table));

    // closed, but not paid off
    rows = select(QStringLiteral("SELECT 序号 AS id, 机构编号 AS org, %1 AS doc, %2 AS amount, %3 AS settled "
                                 "FROM %4 WHERE 完成标志 = 1 AND %5 ORDER BY 序号")
                      .arg(s.key, dbl(QStringLiteral("单据金额")), dbl(s.settled), s.table,
                           differs(dbl(QStringLiteral("单据金额")), dbl(s.settled), "0.0001", false)));
    // A closed row must have 单据金额 equal to its settled amount within 0.0001, a tighter limit than
    // the other money checks.
    for (int r = 0; r < rows.rowCount(); ++r)
        add(s.kind, s.table, keyOf(rows, r),
            QStringLiteral("序号 %1 已完成, 但单据金额 %2 与%3 %4 不等")
                .arg(text(rows, r, "id"), number(value(rows, r, "amount")), s.settled,
                     number(value(rows, r, "settled"))));

    // one document raised twice
    const QString byKind = s.kindColumn.isEmpty() ? QString() : QStringLiteral(", ") + s.kindColumn;
    // With a kind column the grouping also separates kinds, so two kinds sharing a number are not
    // reported as duplicates. The payables side passes none and groups by organisation and number
    // alone.
    rows = select(QStringLiteral("SELECT 机构编号 AS org, %1 AS doc, COUNT(*) AS n FROM %2 "
                                 "GROUP BY 机构编号, %1%3 HAVING COUNT(*) > 1 ORDER BY 机构编号, %1")
                      .arg(s.key, s.table, byKind));
    for (int r = 0; r < rows.rowCount(); ++r)
        add(FindingKind::DuplicateNumber, s.table, keyOf(rows, r),
            QStringLiteral("同一张单据有 %1 行").arg(text(rows, r, "n")));
}

void Checker::receivables()
{
    ledger({FindingKind::Receivable, QStringLiteral("Cas_应收款信息表"), QStringLiteral("对应单号"),
            QStringLiteral("已收金额"), QStringLiteral("Cas_收款单子表"), QStringLiteral("Cas_收款单主表"),
            QStringLiteral("收款单号"), QStringLiteral("对应单号"), QStringLiteral("收款金额"),
            QStringLiteral("单据类别")});
}

void Checker::payables()
{
    ledger({FindingKind::Payable, QStringLiteral("Cas_应付款信息表"), QStringLiteral("入库单号"),
            QStringLiteral("已付金额"), QStringLiteral("Cas_付款单子表"), QStringLiteral("Cas_付款单主表"),
            QStringLiteral("付款单号"), QStringLiteral("入库单号"), QStringLiteral("支付金额"), QString()});
}

// Detail tables and the column that names their document in its header table.
struct Detail
{
    const char* lines;
    const char* header;
    const char* column;
};

// Pairs of line table and header table joined by one shared number column; several line tables may
// point at the same header.
constexpr Detail kDetails[] = {
    {"Pro_订货单子表", "Pro_订货单主表", "订单编号"},
    {"Pro_生产送货单子表", "Pro_生产送货单主表", "送货单号"},
    {"Pro_生产单物料领用表", "Pro_生产单主表", "生产单号"},
    {"Pro_工艺变更子表", "Pro_生产单主表", "生产单号"},
    {"Pro_生产工艺子表", "Pro_生产单主表", "生产单号"},
    {"Pro_生产单物料子表", "Pro_生产单主表", "生产单号"},
    {"Pro_生产配色子表", "Pro_生产单主表", "生产单号"},
    {"Pro_生产进度表", "Pro_生产单主表", "生产单号"},
    {"Pro_领料计划子表", "Pro_领料计划主表", "计划编号"},
    {"Pro_生产送库单子表", "Pro_生产送库单主表", "送库编号"},
    {"Pro_委外加工单子表", "Pro_委外加工单主表", "委外单号"},
    {"Pur_采购单子表", "Pur_采购单主表", "采购单号"},
    {"Pur_购退单子表", "Pur_购退单主表", "购退单号"},
    {"Lib_入库单子表", "Lib_入库单主表", "入库单号"},
    {"Lib_出库单子表", "Lib_出库单主表", "出库单号"},
    {"Lib_盘点单子表", "Lib_盘点单主表", "盘点单号"},
    {"Lib_其他出库申请单子表", "Lib_其他出库申请单主表", "申请编号"},
    {"Cas_收款单子表", "Cas_收款单主表", "收款单号"},
    {"Cas_付款单子表", "Cas_付款单主表", "付款单号"},
    {"Cas_费用付款子表", "Cas_付款单主表", "付款单号"},
    {"Sel_销售单子表", "Sel_销售单主表", "销售单号"},
    {"HR_员工受教育子表", "HR_员工信息表", "员工编号"},
    {"HR_员工工作经历子表", "HR_员工信息表", "员工编号"},
    {"HR_员工家庭成员子表", "HR_员工信息表", "员工编号"},
    {"HR_员工表现子表", "HR_员工信息表", "员工编号"},
};

void Checker::linesWithoutHeader()
{
    for (const Detail& d : kDetails) {
        const QString lines = QString::fromUtf8(d.lines);
        const QString header = QString::fromUtf8(d.header);
        const QString column = QString::fromUtf8(d.column);
        // A line whose number is NULL matches no header either, so such lines are reported
        // together under an empty number.
        const db::RowSet rows =
            select(QStringLiteral("SELECT l.%1 AS doc, COUNT(*) AS n FROM %2 l LEFT JOIN %3 h ON h.%1 = l.%1 "
                                  "WHERE h.%1 IS NULL GROUP BY l.%1 ORDER BY l.%1")
                       .arg(column, lines, header));
        for (int r = 0; r < rows.rowCount(); ++r)
            add(FindingKind::LineWithoutHeader, lines, text(rows, r, "doc"),
                QStringLiteral("%1 行, 但 %2 中没有 %3 %4")
                    .arg(text(rows, r, "n"), header, column, text(rows, r, "doc")));
    }
}

// The stock notes: each booked line has its movement row, each movement row its note.
struct StockNote
{
    const char* lines;
    const char* header;
    const char* column;
    const char* quantity; // a line of quantity 0 books nothing
    const char* kind;     // 单据类型 of its movement rows
};

constexpr StockNote kStockNotes[] = {
    {"Lib_入库单子表", "Lib_入库单主表", "入库单号", "库存数量", "入库单"},
    {"Lib_出库单子表", "Lib_出库单主表", "出库单号", "数量", "出库单"},
    {"Lib_盘点单子表", "Lib_盘点单主表", "盘点单号", "数量", "盘点单"},
};

void Checker::linesWithoutMovement()
{
    for (const StockNote& n : kStockNotes) {
        const QString lines = QString::fromUtf8(n.lines);
        const QString column = QString::fromUtf8(n.column);
        // Lines without a material or with quantity 0 book nothing and are skipped. The rest need
        // a movement row with the same document number and material.
        const db::RowSet rows =
            select(QStringLiteral(
                       "SELECT l.序号 AS id, l.%1 AS doc, l.物料编号 AS material FROM %2 l "
                       "WHERE COALESCE(l.物料编号, '') <> '' AND COALESCE(l.%3, 0) <> 0 AND NOT EXISTS ("
                       "SELECT 1 FROM Lib_库存变动表 m WHERE m.对应单号 = l.%1 AND m.物料编号 = l.物料编号) "
                       "ORDER BY l.序号")
                       .arg(column, lines, QString::fromUtf8(n.quantity)));
        for (int r = 0; r < rows.rowCount(); ++r)
            add(FindingKind::LineWithoutMovement, lines, text(rows, r, "doc"),
                QStringLiteral("序号 %1 物料 %2 没有库存变动行")
                    .arg(text(rows, r, "id"), text(rows, r, "material")));
    }
}

void Checker::movementsWithoutNote()
{
    for (const StockNote& n : kStockNotes) {
        const QString header = QString::fromUtf8(n.header);
        const QString column = QString::fromUtf8(n.column);
        // Only movements of the note's own 单据类型 are checked against that note's header table; the
        // type text comes from the constant table above.
        const db::RowSet rows = select(
            QStringLiteral("SELECT m.对应单号 AS doc, COUNT(*) AS n FROM Lib_库存变动表 m "
                           "LEFT JOIN %1 h ON h.%2 = m.对应单号 WHERE m.单据类型 = '%3' AND h.%2 IS NULL "
                           "GROUP BY m.对应单号 ORDER BY m.对应单号")
                .arg(header, column, QString::fromUtf8(n.kind)));
        for (int r = 0; r < rows.rowCount(); ++r)
            add(FindingKind::MovementWithoutNote, QStringLiteral("Lib_库存变动表"), text(rows, r, "doc"),
                QStringLiteral("%1 行%2的库存变动, 但 %3 中没有这张单据")
                    .arg(text(rows, r, "n"), QString::fromUtf8(n.kind), header));
    }
}

// UNION ALL keeps repeats, so a number used twice in one header table is reported as well as one
// shared between tables.
void Checker::duplicateNumbers()
{
    // A number within its own table is its key; the movement rows name a stock note by its
    // number alone, so no number may stand for two of them.
    const db::RowSet rows =
        select(QStringLiteral("SELECT doc, COUNT(*) AS n FROM (SELECT 入库单号 AS doc FROM Lib_入库单主表 "
                              "UNION ALL SELECT 出库单号 FROM Lib_出库单主表 UNION ALL SELECT 盘点单号 FROM "
                              "Lib_盘点单主表) x GROUP BY doc HAVING COUNT(*) > 1 ORDER BY doc"));
    for (int r = 0; r < rows.rowCount(); ++r)
        add(FindingKind::DuplicateNumber, QStringLiteral("Lib_入库单主表/Lib_出库单主表/Lib_盘点单主表"),
            text(rows, r, "doc"), QStringLiteral("同一单号用于 %1 张库存单据").arg(text(rows, r, "n")));
}

} // namespace

// Stable tags for the first field of Finding::line.
QString kindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::StockChain:
        return QStringLiteral("stock-chain");
    case FindingKind::StockRow:
        return QStringLiteral("stock-row");
    case FindingKind::JournalChain:
        return QStringLiteral("journal-chain");
    case FindingKind::AccountBalance:
        return QStringLiteral("account-balance");
    case FindingKind::Receivable:
        return QStringLiteral("receivable");
    case FindingKind::Payable:
        return QStringLiteral("payable");
    case FindingKind::LineWithoutHeader:
        return QStringLiteral("line-without-header");
    case FindingKind::LineWithoutMovement:
        return QStringLiteral("line-without-movement");
    case FindingKind::MovementWithoutNote:
        return QStringLiteral("movement-without-note");
    case FindingKind::DuplicateNumber:
        return QStringLiteral("duplicate-number");
    }
    // Reached only for a value outside the named kinds, which then gives an empty tag.
    return QString();
}

// Tab-separated kind tag, table, key and text.
QString Finding::line() const
{
    return QStringLiteral("%1\t%2\t%3\t%4").arg(kindName(kind), table, key, text);
}

QList<Finding> DatabaseCheck::run(db::Connection& connection, int limitPerCheck)
{
    // A limit below 1 becomes 1, so each statement still reports at least its first finding.
    Checker checker(connection, std::max(1, limitPerCheck));
    checker.stockChain();
    checker.stockRows();
    checker.journalChain();
    checker.accountBalances();
    checker.receivables();
    checker.payables();
    checker.linesWithoutHeader();
    checker.linesWithoutMovement();
    checker.movementsWithoutNote();
    checker.duplicateNumbers();
    return checker.findings;
}

} // namespace admin
