#pragma once

#include "core/QueryForm.h"

namespace orders {

// 送货单查询: the delivery notes of a span of dates, searched in one chosen column of the note
// or the client's name; 查看 opens the delivery view.
class Pro_FindSendGoodsForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_FindSendGoodsForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

// 成品信息查询: the finished goods of one client (or of every client) with their stock, and
// the list exported as the client's goods list.
class Pro_FindGoodsInfoForm : public core::QueryForm
{
    Q_OBJECT
public:
    explicit Pro_FindGoodsInfoForm(QWidget* parent = nullptr);
    static core::QueryDescription description();
};

} // namespace orders
