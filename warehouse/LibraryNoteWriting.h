#pragma once

#include "core/services/StockLedger.h"

#include <QDate>
#include <QString>
#include <vector>

namespace db {
class Connection;
}

namespace warehouse {

// The stock notes another document writes of its own as part of its save: a pick plan issued
// at once (an out-library note of type 201), a send-to-warehouse note taken in at once (an
// in-library note of type 102). The header and lines are those the note windows write, and
// the lines are booked through the stock ledger as the writer books. Runs inside the caller's
// transaction; throws stock::Refusal or db::Error, and the caller's rollback undoes it all.

struct OwnNoteLine
{
    QString material;
    QString unit;
    QString warehouse;
    double quantity = 0;
    double unitPrice = 0;
    double amount = 0;
    QString remark;
    double shownStock = 0; // an issue: the stock the line is held against before booking
};

struct OwnNote
{
    stock::Writer writer = stock::Writer::PickPlanIssue;
    QDate date;       // 日期 of the note: the day of saving
    QDate movedOn;    // 单据日期 of the movement rows
    QString source;   // 对应单号: the document the note belongs to
    QString party;    // 签收单位 / 交库单位: the organisation's name
    QString partyKey; // 单位编号: the organisation's number
    QString keeper;   // 仓管员
    QString receiver; // 签收人 (out-library notes)
    QString remark;
    std::vector<OwnNoteLine> lines; // only lines with a material and a quantity other than 0
};

struct WrittenNote
{
    QString number;
    std::vector<stock::BookedLine> booked;
};

// An out-library note (prefix OL): header, lines, bookings. An issue is held against the
// stock as its booking found it (the stock rows locked until the commit).
WrittenNote writeOutLibraryNote(db::Connection& connection, const OwnNote& note);
// An in-library note (prefix IL) with 合计金额 0 and 支付方式 empty: header, lines, bookings.
WrittenNote writeInLibraryNote(db::Connection& connection, const OwnNote& note);

} // namespace warehouse
