#pragma once

#include <QList>
#include <QString>

// Purchasing and the warehouse's goods in as the buyer, the warehouse keeper and the cashier
// take them through their windows (see JobSteps.h for how a step behaves).
namespace scenario {

struct PurchaseLine
{
    QString material; // picked from the material list
    double quantity = 0;
    double price = 0;
};

struct PurchaseNote
{
    QString provider;
    QList<PurchaseLine> lines;
    QString settlement = {}; // 结算方式; empty: the window's (待付)
    QString note = {};
};

// 采购单录入 › 保存: the purchase note's number.
QString enterPurchaseNote(const PurchaseNote& note);

struct InLine
{
    QString material;
    double quantity = 0;
    double price = 0; // 其他入库 only; a purchase note's lines keep their price
};

// An in-library note. 采购入库 loads the purchase note named as source and takes the
// quantities of lines (by material; every outstanding quantity when lines is empty); 其他入库
// takes its lines picked from the material list, from the party typed as 交库单位.
struct InLibNote
{
    QString type = QStringLiteral("其他入库");
    QString source = {};
    QString party = {};
    QString payment = {}; // 支付方式: 即结 or 待付; empty: the window's
    QList<InLine> lines = {};
    QString remark = {};
};

// 入库单录入 › 保存: the in-library note's number.
QString enterInLibNote(const InLibNote& note);

struct PaymentLine
{
    QString payable; // its 入库单号 (the in-library note that raised it)
    double amount = 0;
};

struct Payment
{
    QString account;  // the paying account
    QString provider; // the payee, picked from the provider list
    double amount = 0;
    QList<PaymentLine> lines;
    QString summary = {};
};

// 付款单录入 › 保存: the payment's number.
QString enterPayment(const Payment& payment);

} // namespace scenario
