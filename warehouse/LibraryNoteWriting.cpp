/*
 * Writes the stock notes that another document's save produces of its own. Each writer draws a
 * fresh number under its prefix and inserts the header row under it, inserts the lines with that
 * number, then books the same lines through the stock ledger. typeOf gives the note's type code
 * for both the header and the booking, and bookingOf turns the note's lines into the ledger's
 * document. Everything runs on the caller's connection, so a throw from any step is left to the
 * caller's rollback.
 */
#include "warehouse/LibraryNoteWriting.h"

#include "core/services/DocumentNumbers.h"
#include "core/services/Session.h"
#include "db/Connection.h"

namespace warehouse {

namespace {

// Only the three writers below have a note type here; any other writer gets an empty code in the
// header and the booking.
QString typeOf(stock::Writer writer)
{
    switch (writer) {
    case stock::Writer::PickPlanIssue:
        return QStringLiteral("201");
    case stock::Writer::SendToWarehouseNote:
        return QStringLiteral("102");
    case stock::Writer::DeliveryNoteIssue:
        return QStringLiteral("202");
    default:
        break;
    }
    return QString();
}

stock::Document bookingOf(const OwnNote& note, const QString& number)
{
    // The booking is dated movedOn, the movement's date, not the note's 日期; its lines start empty
    // and are filled below in note order.
    stock::Document d{note.writer, number, typeOf(note.writer), note.movedOn, {}};
    d.lines.reserve(note.lines.size());
    for (const OwnNoteLine& l : note.lines)
        d.lines.push_back({l.material, l.warehouse, l.quantity, l.unitPrice, l.shownStock});
    return d;
}

} // namespace

WrittenNote writeOutLibraryNote(db::Connection& c, const OwnNote& note)
{
    // Read once, before the header closure runs, and written into the header's 机构编号.
    const QString organisation = core::Session::current().organisation;
    WrittenNote written;
    // saveWithNewNumber hands the closure the number it drew, the header goes in under it, and the
    // number returned is the one every line and booking below uses.
    written.number = core::saveWithNewNumber(c, QStringLiteral("OL"), QStringLiteral("Lib_出库单主表"),
                                             QStringLiteral("出库单号"), [&](const QString& number) {
                                                 c.insert(QStringLiteral("Lib_出库单主表"),
                                                          {{QStringLiteral("出库单号"), number},
                                                           {QStringLiteral("日期"), note.date},
                                                           {QStringLiteral("对应单号"), note.source},
                                                           {QStringLiteral("单位编号"), note.partyKey},
                                                           {QStringLiteral("签收单位"), note.party},
                                                           {QStringLiteral("类型编号"), typeOf(note.writer)},
                                                           {QStringLiteral("仓管员"), note.keeper},
                                                           {QStringLiteral("签收人"), note.receiver},
                                                           {QStringLiteral("机构编号"), organisation},
                                                           {QStringLiteral("备注"), note.remark}});
                                             });
    // Each insert below supplies values in the order of these six columns; 序号 is passed apart from
    // them and gets no value from the loop.
    db::RowInserter lines(c, QStringLiteral("Lib_出库单子表"),
                          {QStringLiteral("出库单号"), QStringLiteral("物料编号"), QStringLiteral("单位"),
                           QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("金额合计")},
                          QStringLiteral("序号"));
    for (const OwnNoteLine& l : note.lines)
        lines.insert({written.number, l.material, l.unit, l.quantity, l.unitPrice, l.amount});
    const stock::Document booking = bookingOf(note, written.number);
    // The booked entries come back from the ledger and are kept in the result for the caller.
    written.booked = stock::StockLedger(c).book(booking);
    // Out-library notes only: the booking is then held against the stock it found, the stock rows
    // staying locked until the caller commits.
    stock::holdAgainstStoredStock(booking, written.booked);
    return written;
}

WrittenNote writeInLibraryNote(db::Connection& c, const OwnNote& note)
{
    const QString organisation = core::Session::current().organisation;
    WrittenNote written;
    written.number = core::saveWithNewNumber(c, QStringLiteral("IL"), QStringLiteral("Lib_入库单主表"),
                                             QStringLiteral("入库单号"), [&](const QString& number) {
                                                 c.insert(QStringLiteral("Lib_入库单主表"),
                                                          {{QStringLiteral("入库单号"), number},
                                                           {QStringLiteral("机构编号"), organisation},
                                                           {QStringLiteral("日期"), note.date},
                                                           {QStringLiteral("对应单号"), note.source},
                                                           {QStringLiteral("交库单位"), note.party},
                                                           {QStringLiteral("单位编号"), note.partyKey},
                                                           {QStringLiteral("类型编号"), typeOf(note.writer)},
                                                           {QStringLiteral("支付方式"), QString()},
                                                           {QStringLiteral("合计金额"), 0.0},
                                                           {QStringLiteral("仓管员"), note.keeper},
                                                           {QStringLiteral("备注"), note.remark}});
                                             });
    db::RowInserter lines(c, QStringLiteral("Lib_入库单子表"),
                          {QStringLiteral("入库单号"), QStringLiteral("物料编号"), QStringLiteral("单据数量"),
                           QStringLiteral("单据单位"), QStringLiteral("换算率"), QStringLiteral("库存数量"),
                           QStringLiteral("单价"), QStringLiteral("金额合计"), QStringLiteral("费用金额"),
                           QStringLiteral("备注")},
                          QStringLiteral("序号"));
    for (const OwnNoteLine& l : note.lines)
        lines.insert({written.number, l.material, l.quantity, l.unit, 1, l.quantity, l.unitPrice, l.amount,
                      0.0, l.remark});
    // Unlike writeOutLibraryNote, the booking is not held against stored stock afterwards.
    written.booked = stock::StockLedger(c).book(bookingOf(note, written.number));
    return written;
}

} // namespace warehouse
