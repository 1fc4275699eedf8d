-- Views that the windows read, in the system's own statement form (the dialect translates
-- them for each backend). Each view is a plain join; filtering and ordering stay with the
-- statements that read them.

-- One row per stock row, with its material. Read by the pick plan (by 物料编号) and the stock
-- take (by 仓库编号, without the organisation).
CREATE VIEW VIEW_库存信息视图 AS
SELECT Lib_库存信息表.序号, Lib_库存信息表.物料编号, Lib_库存信息表.仓库编号, Lib_库存信息表.仓位编号,
       Lib_库存信息表.实有库存, Lib_库存信息表.在途库存, Lib_库存信息表.在产库存,
       Lib_库存信息表.最低库存量, Lib_库存信息表.最高库存量, Lib_库存信息表.平均成本,
       Lib_库存信息表.最新单价, Lib_库存信息表.库存成本, Lib_库存信息表.机构编号, Lib_库存信息表.备注,
       Bas_物料信息表.物料描述, Bas_物料信息表.单位, Bas_物料信息表.规格, Bas_物料信息表.库存单位,
       Bas_物料信息表.条形码, Bas_物料信息表.物料类型, Bas_物料信息表.类别编号, Bas_仓库信息表.仓库名称
FROM Lib_库存信息表
LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号
LEFT OUTER JOIN Bas_仓库信息表 ON Lib_库存信息表.仓库编号 = Bas_仓库信息表.仓库编号
GO

-- One row per movement row with the names of its type, material and warehouse. The stock
-- flow report filters it on 机构编号 and 单据日期 and orders it by 物料编号 and 序号.
CREATE VIEW VIEW_出入库流水视图 AS
SELECT Lib_库存变动表.序号, Lib_库存变动表.机构编号, Lib_库存变动表.仓库编号, Bas_仓库信息表.仓库名称,
       Lib_库存变动表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.单位,
       Lib_库存变动表.单据日期, Lib_库存变动表.创建日期, Lib_库存变动表.类型编号, Bas_移动类型表.类型名称,
       Lib_库存变动表.单据类型, Lib_库存变动表.对应单号, Lib_库存变动表.入库数量, Lib_库存变动表.入库单价,
       Lib_库存变动表.出库数量, Lib_库存变动表.出库单价, Lib_库存变动表.当时库存, Lib_库存变动表.库存金额,
       Lib_库存变动表.创建人
FROM Lib_库存变动表
LEFT OUTER JOIN Bas_移动类型表 ON Lib_库存变动表.类型编号 = Bas_移动类型表.类型编号
LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存变动表.物料编号 = Bas_物料信息表.物料编号
LEFT OUTER JOIN Bas_仓库信息表 ON Lib_库存变动表.仓库编号 = Bas_仓库信息表.仓库编号
GO

-- One row per receivable with its client. 机构编号 is the receivable's own: a receivable
-- whose client row is gone still belongs to the organisation that raised it.
CREATE VIEW VIEW_应收统计视图 AS
SELECT Cas_应收款信息表.序号, Cas_应收款信息表.机构编号, Cas_应收款信息表.客户编号, Bas_客户信息表.客户名称,
       Cas_应收款信息表.日期, Cas_应收款信息表.对应单号, Cas_应收款信息表.订单编号,
       Cas_应收款信息表.单据金额, Cas_应收款信息表.已收金额, Cas_应收款信息表.完成标志,
       Cas_应收款信息表.单据类别, Cas_应收款信息表.款项类别, Cas_应收款信息表.备注,
       Cas_应收款信息表.物料编号, Cas_应收款信息表.物料描述, Cas_应收款信息表.单位,
       Cas_应收款信息表.数量, Cas_应收款信息表.单价, Cas_应收款信息表.金额合计
FROM Cas_应收款信息表
LEFT OUTER JOIN Bas_客户信息表 ON Cas_应收款信息表.客户编号 = Bas_客户信息表.客户编号
GO

-- One row per in-library note line with its material. The payable statement joins it to
-- Cas_应付款信息表 and then names 机构编号 without a table, so this view must not offer a
-- column of that name (nor any other that the payable table has and the statement leaves
-- unqualified).
CREATE VIEW VIEW_入库单视图 AS
SELECT Lib_入库单子表.入库单号, Lib_入库单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格,
       Lib_入库单子表.单据数量, Lib_入库单子表.单据单位, Lib_入库单子表.换算率, Lib_入库单子表.库存数量,
       Lib_入库单子表.单价, Lib_入库单子表.金额合计, Lib_入库单子表.费用金额
FROM Lib_入库单子表
LEFT OUTER JOIN Bas_物料信息表 ON Lib_入库单子表.物料编号 = Bas_物料信息表.物料编号
GO
