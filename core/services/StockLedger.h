#pragma once

#include "core/services/Refusal.h"

#include <QDate>
#include <QString>
#include <stdexcept>
#include <vector>

namespace db {
class Connection;
}

namespace stock {

// Every document that moves stock. Each books through the same rules and departs from them
// only where its row of the writers table (StockLedger.cpp) says so.
enum class Writer
{
    InLibraryNote,       // 入库单
    SendToWarehouseNote, // 生产送库单 with 同步入库: its own in-library note of type 102
    OutLibraryNote,      // 出库单
    PickPlanIssue,       // 领料计划 with 同时出库: its own out-library note of type 201
    DeliveryNoteIssue,   // 送货单 with 同步出库: its own out-library note of type 202
    StockTakeNote        // 盘点差异单
};

// One line of the document as its window holds it.
struct Line
{
    QString material;     // 物料编号; empty: the line is skipped
    QString warehouse;    // 仓库编号 of the line
    double quantity = 0;  // signed; exactly 0: the line is skipped
    double unitPrice = 0; // ignored by the delivery note, which issues at the average cost
    // 库存数量: the stock on hand shown when the line was loaded (outbound check only)
    double shownStock = 0;
};

struct Document
{
    Writer writer = Writer::InLibraryNote;
    QString number; // the stock document's number: 对应单号 of the movement rows
    QString type;   // 类型编号 of in- and out-library notes; the other writers have their own
    QDate date;     // 单据日期 of the movement rows
    std::vector<Line> lines;
};

// What one line booked, for the document's own detail row: the price and amount it booked
// and the stock row after it, as stored (single precision).
struct BookedLine
{
    bool booked = false;        // false: skipped, nothing written for it
    bool stockRowFound = false; // false on an outbound line whose material has no stock row
    double unitPrice = 0;
    double amount = 0;
    double stock = 0; // 实有库存 after the line (当时库存)
    double value = 0; // 库存成本 after the line (库存金额)
};

// A save that must not happen, with the text the window shows. Nothing has been written by
// the ledger when it is thrown.
// line(): the first offending line of the document's lines, -1 when none in particular.
class Refusal : public core::Refusal
{
public:
    Refusal(const QString& message, int line) : core::Refusal(message, line) {}
};

// An issue is held against the stock as its booking found it (the rows stay locked until the
// commit), not only against the stock shown when its lines were loaded: another workstation
// may have issued the same units since. Throws Refusal with the writer's text for the first
// booked line that takes more than was stored (nothing, without a stock row); the caller's
// transaction then undoes the whole save. booked: what book() returned for document.
void holdAgainstStoredStock(const Document& document, const std::vector<BookedLine>& booked);

// The opening stock of one material, typed in the initial-stock window.
struct InitialStock
{
    QString material;
    QString warehouse;
    double onHand = 0;    // 实有库存
    double inTransit = 0; // 在途库存
    double averageCost = 0;
    double value = 0; // 库存成本, see initialStockValue
    double minimum = 0;
    double maximum = 0;
};

// 库存成本 of an opening stock: what is on hand and on its way, at the average cost.
double initialStockValue(double onHand, double inTransit, double averageCost);

// The stock ledger: the stock rows (Lib_库存信息表) and the movement rows (Lib_库存变动表).
// A document's save calls book() inside its own transaction; the organisation, the user and
// the day of saving come from the session and the clock. Throws Refusal, or db::Error when
// the database fails (the caller's transaction then undoes the whole save).
class StockLedger
{
public:
    explicit StockLedger(db::Connection& connection) : m_connection(connection) {}

    // The checks a save makes before it writes anything: an outbound line above its shown
    // stock, a stock-take line whose stock row has gone. Reads only.
    void check(const Document& document);

    // Books the lines in grid order: stock rows and one movement row per booked line. Runs
    // the checks again first and writes nothing when they refuse. One entry per line.
    std::vector<BookedLine> book(const Document& document);

    // Replaces the stock figures of a material in a warehouse, or creates its stock row.
    // Writes no movement row.
    void setInitialStock(const InitialStock& stock);

private:
    db::Connection& m_connection;
};

} // namespace stock
