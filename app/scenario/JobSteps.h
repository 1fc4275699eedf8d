#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The customer job as a clerk, a planner, a warehouse keeper and a cashier take it through
// their windows: each step opens the window, fills it, presses its button, checks that the
// window did what was asked and closes it. A step the window refuses throws StepFailed with
// what the window said. The signed-in user and the workstation clock are the caller's.
namespace scenario {

struct OrderLine
{
    QString material; // picked from the material list
    double quantity = 0;
    double price = 0;
    QString note = {};
};

struct Order
{
    QString client; // picked from the client list
    QList<OrderLine> lines;
    double prepayment = 0; // needs account
    QString account = {};  // the receiving account of the prepayment
    QString paymentTerms = {};
    QString note = {};
};

// 订货单录入 › 保存: the order's number.
QString enterOrder(const Order& order);
// 订货单审批 › 保存: the flag, the receivable and, with a prepayment, its receipt and journal row.
void approveOrder(const QString& order);
// 生产单生成 › 生成: the numbers of the production notes, one per order line, in line order.
QStringList generateNotes(const QString& order);
// 生产单审批 › 保存 with 通过审批 ticked, or refused with the comment.
void approveNote(const QString& note, bool pass = true, const QString& comment = QString());

struct PlanLine
{
    QString material; // a material row of the note, or picked from the material list
    double quantity = 0;
};

struct PickPlan
{
    QString note;
    QList<PlanLine> lines;
    bool issue = true; // 同时出库
    QString remark = {};
};

struct SavedPlan
{
    QString plan;    // 计划编号
    QString outNote; // 出库单号 of the immediate issue; empty without
};

// 生产领料录入 › 选择 › 保存.
SavedPlan enterPickPlan(const PickPlan& plan);

struct SendToWarehouse
{
    QString note;
    double quantity = 0;
    bool goodsIn = true; // 同步入库
};

// 生产送库录入 › 保存: the send-to-warehouse note's number.
QString sendToWarehouse(const SendToWarehouse& note);

struct DeliveryLine
{
    QString productionNote;
    double quantity = 0;
};

struct Delivery
{
    QString client;
    QList<DeliveryLine> lines;
    bool issue = true;    // 同步出库
    QString payment = {}; // 支付方式; empty: the window's
    QString deliverer = {};
};

// 送货单录入 › 保存: the delivery note's number.
QString enterDelivery(const Delivery& delivery);

struct ReceiptLine
{
    QString receivable; // its 对应单号 (the order)
    double amount = 0;
};

struct Receipt
{
    QString account; // the receiving account
    QString client;  // the payer, picked from the client list
    double amount = 0;
    QList<ReceiptLine> lines;
    QString kind = QStringLiteral("应收货款"); // 款项类别
    QString summary = {};
    QString payerAccount = {};
};

// 收款单录入 › 保存: the receipt's number.
QString enterReceipt(const Receipt& receipt);

} // namespace scenario
