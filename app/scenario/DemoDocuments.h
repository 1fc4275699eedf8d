#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The documents of the demo that the job and purchase steps leave aside: other outbound
// requests with their approval and issue, stock-take difference notes, progress by process
// purchase returns with their approval, and the cash handed over and confirmed. Each step opens its window,
// fills it as a clerk does, saves, closes it, and throws demo::StepFailed with the window's words when
// refused.
namespace scenario::demo {

struct RequestLine
{
    QString material;
    QString unit;
    double quantity = 0;
};

// 其他出库申请 › 保存: the request's number.
QString enterOtherRequest(const QString& department, const QString& reason, const QList<RequestLine>& lines);
// 其他出库审批 › 保存: passed as asked, or refused with the comment.
void decideOtherRequest(const QString& request, bool pass, const QString& comment);
// 出库单录入 of type 其他出库 from a passed request: the out-library note's number.
QString issueOtherRequest(const QString& request);

struct Difference
{
    QString material;
    double quantity = 0; // below 0 a loss, above a gain
    QString remark = {};
};

// 盘点差异录入 › 保存: the difference note's number.
QString enterStockTake(const QDate& counted, const QString& counter, const QList<Difference>& lines,
                       const QString& remark);

struct Progress
{
    QString process;
    double done = 0;
};

// 生产进度录入 › 保存 for one approved production note.
void enterProgress(const QString& note, const QList<Progress>& rows);

// 购退单录入 › 保存 with the quantities per line of the purchase note (0: the line stays).
QString enterPurchaseReturn(const QString& purchase, const QList<double>& quantities, const QString& reason);
// 购退单审批 › 保存: passed, or refused with the comment.
void decidePurchaseReturn(const QString& number, bool pass, const QString& comment);

// 款项交割录入 › 保存: cash of the default cash account handed over, waiting for confirmation.
void enterCashHandover(double amount, const QString& giver, const QString& receiver);
// 款项交割确认 › 确认 of every handover waiting: the cash leaves the account, with its journal row.
int confirmCashHandovers();

} // namespace scenario::demo
