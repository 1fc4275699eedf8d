-- Rows every site starts with, in the system's own statement form. The program reads
-- these tables and never writes them.

-- Movement types. 102, 104, 201, 202 and 301 are written by programs; the windows branch on
-- the names, so the names must stay exactly as they are.
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('101', '采购入库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('102', '生产入库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('103', '购退入库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('104', '其他入库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('105', '委外入库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('201', '领用出库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('202', '发货出库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('203', '销售出库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('204', '其他出库')
GO
INSERT INTO Bas_移动类型表 (类型编号, 类型名称) VALUES ('301', '盘点调整')
GO

-- Print formats: one row in force per document kind. The window appends its key condition
-- (" Where (入库单号='…')" and the like) to these statements, so they carry no WHERE or ORDER
-- BY, and the key column named bare by the window must belong to one joined table only.
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('入库单', 1, 'SELECT Lib_入库单主表.入库单号, Lib_入库单主表.日期, Lib_入库单主表.对应单号, Lib_入库单主表.交库单位, Lib_入库单主表.单位编号, Lib_入库单主表.类型编号, Bas_移动类型表.类型名称, Lib_入库单主表.支付方式, Lib_入库单主表.合计金额, Lib_入库单主表.仓管员, Lib_入库单主表.制单员, Lib_入库单主表.备注, Lib_入库单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Lib_入库单主表 LEFT OUTER JOIN Bas_移动类型表 ON Lib_入库单主表.类型编号 = Bas_移动类型表.类型编号 LEFT OUTER JOIN Bas_机构信息表 ON Lib_入库单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Lib_入库单子表.序号, Lib_入库单子表.入库单号, Lib_入库单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Lib_入库单子表.单据单位, Lib_入库单子表.单据数量, Lib_入库单子表.库存数量, Lib_入库单子表.单价, Lib_入库单子表.金额合计, Lib_入库单子表.费用金额, Lib_入库单子表.备注 FROM Lib_入库单子表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_入库单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('出库单', 1, 'SELECT Lib_出库单主表.出库单号, Lib_出库单主表.日期, Lib_出库单主表.对应单号, Lib_出库单主表.单位编号, Lib_出库单主表.签收单位, Lib_出库单主表.类型编号, Bas_移动类型表.类型名称, Lib_出库单主表.签收人, Lib_出库单主表.仓管员, Lib_出库单主表.备注, Lib_出库单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Lib_出库单主表 LEFT OUTER JOIN Bas_移动类型表 ON Lib_出库单主表.类型编号 = Bas_移动类型表.类型编号 LEFT OUTER JOIN Bas_机构信息表 ON Lib_出库单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Lib_出库单子表.序号, Lib_出库单子表.出库单号, Lib_出库单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.仓库编号, Lib_出库单子表.单位, Lib_出库单子表.数量, Lib_出库单子表.单价, Lib_出库单子表.金额合计, Lib_出库单子表.备注 FROM Lib_出库单子表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_出库单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('采购订单', 1, 'SELECT Pur_采购单主表.采购单号, Pur_采购单主表.日期, Pur_采购单主表.到货日期, Pur_采购单主表.供应商编号, Pur_采购单主表.发票类型, Pur_采购单主表.结算方式, Pur_采购单主表.订金金额, Pur_采购单主表.到货金额, Pur_采购单主表.创建人, Pur_采购单主表.创建日期, Pur_采购单主表.备注, Pur_采购单主表.机构编号, Bas_供应商信息表.供应商名称, Bas_供应商信息表.联系人, Bas_供应商信息表.联系电话, Bas_供应商信息表.传真号码, Bas_供应商信息表.联系地址, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pur_采购单主表 LEFT OUTER JOIN Bas_供应商信息表 ON Pur_采购单主表.供应商编号 = Bas_供应商信息表.供应商编号 LEFT OUTER JOIN Bas_机构信息表 ON Pur_采购单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pur_采购单子表.序号, Pur_采购单子表.采购单号, Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pur_采购单子表.单位, Pur_采购单子表.采购数量, Pur_采购单子表.单价, Pur_采购单子表.金额合计, Pur_采购单子表.已到货量, Pur_采购单子表.已退货量, Pur_采购单子表.备注 FROM Pur_采购单子表 LEFT OUTER JOIN Bas_物料信息表 ON Pur_采购单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('购退单', 1, 'SELECT Pur_购退单主表.购退单号, Pur_购退单主表.日期, Pur_购退单主表.供应商编号, Pur_购退单主表.采购单号, Pur_购退单主表.购退原因, Pur_购退单主表.结算方式, Pur_购退单主表.处理方式, Pur_购退单主表.创建人, Pur_购退单主表.审批人, Pur_购退单主表.审批日期, Pur_购退单主表.审批意见, Pur_购退单主表.机构编号, Bas_供应商信息表.供应商名称, Bas_供应商信息表.联系人, Bas_供应商信息表.联系电话, Bas_供应商信息表.传真号码, Bas_供应商信息表.联系地址, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pur_购退单主表 LEFT OUTER JOIN Bas_供应商信息表 ON Pur_购退单主表.供应商编号 = Bas_供应商信息表.供应商编号 LEFT OUTER JOIN Bas_机构信息表 ON Pur_购退单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pur_购退单子表.序号, Pur_购退单子表.购退单号, Pur_购退单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pur_购退单子表.单位, Pur_购退单子表.购退数量, Pur_购退单子表.存贮数量, Pur_购退单子表.单价, Pur_购退单子表.金额合计, Pur_购退单子表.备注 FROM Pur_购退单子表 LEFT OUTER JOIN Bas_物料信息表 ON Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('送货单', 1, 'SELECT Pro_生产送货单主表.送货单号, Pro_生产送货单主表.日期, Pro_生产送货单主表.客户编号, Pro_生产送货单主表.送货人, Pro_生产送货单主表.支付方式, Pro_生产送货单主表.金额合计, Pro_生产送货单主表.已收金额, Pro_生产送货单主表.备注, Pro_生产送货单主表.出库单号, Pro_生产送货单主表.创建人, Pro_生产送货单主表.创建日期, Pro_生产送货单主表.摘要, Pro_生产送货单主表.机构编号, Bas_客户信息表.客户名称, Bas_客户信息表.店名, Bas_客户信息表.联系人, Bas_客户信息表.联系电话, Bas_客户信息表.手机号码, Bas_客户信息表.联系地址, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pro_生产送货单主表 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_机构信息表 ON Pro_生产送货单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pro_生产送货单子表.序号, Pro_生产送货单子表.送货单号, Pro_生产送货单子表.生产单号, Pro_生产送货单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_生产送货单子表.单位, Pro_生产送货单子表.送货数量, Pro_生产送货单子表.应收单价, Pro_生产送货单子表.应收金额, Pro_生产送货单子表.开单单价, Pro_生产送货单子表.开单金额, Pro_生产送货单子表.备注 FROM Pro_生产送货单子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产送货单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('盘点单', 1, 'SELECT Lib_盘点单主表.盘点单号, Lib_盘点单主表.日期, Lib_盘点单主表.盘点日期, Lib_盘点单主表.盘点员, Lib_盘点单主表.仓管员, Lib_盘点单主表.备注, Lib_盘点单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Lib_盘点单主表 LEFT OUTER JOIN Bas_机构信息表 ON Lib_盘点单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Lib_盘点单子表.序号, Lib_盘点单子表.盘点单号, Lib_盘点单子表.物料编号, Lib_盘点单子表.仓库编号, Bas_仓库信息表.仓库名称, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.单位, Lib_盘点单子表.数量, Lib_盘点单子表.单价, Lib_盘点单子表.金额合计, Lib_盘点单子表.备注 FROM Lib_盘点单子表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_盘点单子表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_仓库信息表 ON Lib_盘点单子表.仓库编号 = Bas_仓库信息表.仓库编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('其他出库申请单', 1, 'SELECT Lib_其他出库申请单主表.申请编号, Lib_其他出库申请单主表.申请部门, Lib_其他出库申请单主表.申请原因, Lib_其他出库申请单主表.申请日期, Lib_其他出库申请单主表.需求日期, Lib_其他出库申请单主表.申请人, Lib_其他出库申请单主表.填单人, Lib_其他出库申请单主表.备注, Lib_其他出库申请单主表.审批人, Lib_其他出库申请单主表.审批日期, Lib_其他出库申请单主表.审批意见, Lib_其他出库申请单主表.出库单号, Lib_其他出库申请单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Lib_其他出库申请单主表 LEFT OUTER JOIN Bas_机构信息表 ON Lib_其他出库申请单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Lib_其他出库申请单子表.序号, Lib_其他出库申请单子表.申请编号, Lib_其他出库申请单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Lib_其他出库申请单子表.单位, Lib_其他出库申请单子表.申请数量, Lib_其他出库申请单子表.审批数量, Lib_其他出库申请单子表.备注 FROM Lib_其他出库申请单子表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_其他出库申请单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('领料计划', 1, 'SELECT Pro_领料计划主表.计划编号, Pro_领料计划主表.生产单号, Pro_领料计划主表.日期, Pro_领料计划主表.领料人, Pro_领料计划主表.备注, Pro_领料计划主表.出库单号, Pro_领料计划主表.创建人, Pro_领料计划主表.机构编号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pro_领料计划主表 LEFT OUTER JOIN Pro_生产单主表 ON Pro_领料计划主表.生产单号 = Pro_生产单主表.生产单号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_机构信息表 ON Pro_领料计划主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pro_领料计划子表.序号, Pro_领料计划子表.计划编号, Pro_领料计划子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_领料计划子表.单位, Pro_领料计划子表.需要数量, Pro_领料计划子表.单价, Pro_领料计划子表.金额合计, Pro_领料计划子表.备注 FROM Pro_领料计划子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_领料计划子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('委外单', 1, 'SELECT Pro_委外加工单主表.委外单号, Pro_委外加工单主表.生产单号, Pro_委外加工单主表.供应商编号, Pro_委外加工单主表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_委外加工单主表.单位, Pro_委外加工单主表.委托日期, Pro_委外加工单主表.返回日期, Pro_委外加工单主表.委托数量, Pro_委外加工单主表.委托单价, Pro_委外加工单主表.委托金额, Pro_委外加工单主表.入库数量, Pro_委外加工单主表.要求描述, Pro_委外加工单主表.机构编号, Bas_供应商信息表.供应商名称, Bas_供应商信息表.联系人, Bas_供应商信息表.联系电话, Bas_供应商信息表.传真号码, Bas_供应商信息表.联系地址, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pro_委外加工单主表 LEFT OUTER JOIN Bas_供应商信息表 ON Pro_委外加工单主表.供应商编号 = Bas_供应商信息表.供应商编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_委外加工单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_机构信息表 ON Pro_委外加工单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pro_委外加工单子表.序号, Pro_委外加工单子表.委外单号, Pro_委外加工单子表.部件名称, Pro_委外加工单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_委外加工单子表.工艺要求, Pro_委外加工单子表.备注 FROM Pro_委外加工单子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_委外加工单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('生产单', 1, 'SELECT Pro_生产单主表.生产单号, Pro_生产单主表.单据日期, Pro_生产单主表.交货日期, Pro_生产单主表.订单编号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, Bas_客户信息表.店名, Pro_生产单主表.物料编号, Bas_物料信息表.物料描述, Pro_生产单主表.成品规格, Pro_生产单主表.订单数量, Pro_生产单主表.单价, Pro_生产单主表.单位, Pro_生产单主表.材料, Pro_生产单主表.特别要求, Pro_生产单主表.备注, Pro_生产单主表.制单员, Pro_生产单主表.审批人, Pro_生产单主表.审批日期, Pro_生产单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_机构信息表 ON Pro_生产单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pro_生产单物料领用表.序号, Pro_生产单物料领用表.生产单号, Pro_生产单物料领用表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_生产单物料领用表.单位, Pro_生产单物料领用表.数量, Pro_生产单物料领用表.单价, Pro_生产单物料领用表.金额合计, Pro_生产单物料领用表.库别, Pro_生产单物料领用表.库号, Pro_生产单物料领用表.下料长度, Pro_生产单物料领用表.下料宽度, Pro_生产单物料领用表.下料数量, Pro_生产单物料领用表.下料单位, Pro_生产单物料领用表.备注 FROM Pro_生产单物料领用表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单物料领用表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('生产送库单', 1, 'SELECT Pro_生产送库单主表.送库编号, Pro_生产送库单主表.生产单号, Pro_生产送库单主表.日期, Pro_生产送库单主表.送库人, Pro_生产送库单主表.备注, Pro_生产送库单主表.创建人, Pro_生产送库单主表.机构编号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Pro_生产送库单主表 LEFT OUTER JOIN Pro_生产单主表 ON Pro_生产送库单主表.生产单号 = Pro_生产单主表.生产单号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_机构信息表 ON Pro_生产送库单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Pro_生产送库单子表.序号, Pro_生产送库单子表.送库编号, Pro_生产送库单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Pro_生产送库单子表.单位, Pro_生产送库单子表.送库数量, Pro_生产送库单子表.单价, Pro_生产送库单子表.金额合计, Pro_生产送库单子表.备注 FROM Pro_生产送库单子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产送库单子表.物料编号 = Bas_物料信息表.物料编号')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('收款单', 1, 'SELECT Cas_收款单主表.收款单号, Cas_收款单主表.日期, Cas_收款单主表.收款金额, Cas_收款单主表.款项摘要, Cas_收款单主表.账号, Cas_收款单主表.单位编号, Cas_收款单主表.付款人, Cas_收款单主表.付款人账号, Cas_收款单主表.收款类型, Cas_收款单主表.制单人, Cas_收款单主表.复核人, Cas_收款单主表.备注, Cas_收款单主表.款项类别, Cas_收款单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Cas_收款单主表 LEFT OUTER JOIN Bas_机构信息表 ON Cas_收款单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Cas_收款单子表.序号, Cas_收款单子表.收款单号, Cas_收款单子表.对应单号, Cas_收款单子表.订单编号, Cas_收款单子表.收款金额, Cas_收款单子表.应收金额, Cas_收款单子表.单据类型, Cas_收款单子表.备注 FROM Cas_收款单子表')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('付款单', 1, 'SELECT Cas_付款单主表.付款单号, Cas_付款单主表.日期, Cas_付款单主表.付款金额, Cas_付款单主表.款项摘要, Cas_付款单主表.账号, Cas_付款单主表.单位编号, Cas_付款单主表.收款人, Cas_付款单主表.收款人账号, Cas_付款单主表.付款类型, Cas_付款单主表.制单人, Cas_付款单主表.复核人, Cas_付款单主表.款项类别, Cas_付款单主表.结算货币, Cas_付款单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Cas_付款单主表 LEFT OUTER JOIN Bas_机构信息表 ON Cas_付款单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Cas_付款单子表.序号, Cas_付款单子表.付款单号, Cas_付款单子表.对应单号, Cas_付款单子表.入库单号, Cas_付款单子表.支付金额, Cas_付款单子表.单据金额, Cas_付款单子表.单据类型, Cas_付款单子表.款项类别, Cas_付款单子表.备注 FROM Cas_付款单子表')
GO
INSERT INTO Sys_打印格式表 (报表名称, 生效标志, 主SQL语句, 子SQL语句) VALUES ('费用单', 1, 'SELECT Cas_付款单主表.付款单号, Cas_付款单主表.日期, Cas_付款单主表.付款金额, Cas_付款单主表.款项摘要, Cas_付款单主表.账号, Cas_付款单主表.单位编号, Cas_付款单主表.收款人, Cas_付款单主表.收款人账号, Cas_付款单主表.付款类型, Cas_付款单主表.制单人, Cas_付款单主表.复核人, Cas_付款单主表.款项类别, Cas_付款单主表.结算货币, Cas_付款单主表.机构编号, Bas_机构信息表.机构名称, Bas_机构信息表.联系电话 AS 机构电话, Bas_机构信息表.投诉电话 FROM Cas_付款单主表 LEFT OUTER JOIN Bas_机构信息表 ON Cas_付款单主表.机构编号 = Bas_机构信息表.机构编号', 'SELECT Cas_费用付款子表.付款单号, Cas_费用付款子表.费用名称, Cas_费用付款子表.生产单号, Cas_费用付款子表.金额, Cas_费用付款子表.备注 FROM Cas_费用付款子表')
GO

-- Function catalogue: the main menu. A module is its own parent (the user window never
-- grants a row whose 功能编号 equals its 父功能号); every other row's number begins with its
-- parent's. Rights rows name the functions without children. 生产交货提醒 is no menu item:
-- the reminder timer checks it.
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('1', '1', '采购管理模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('101', '1', '采购单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('102', '1', '采购单修改')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('103', '1', '采购单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('104', '1', '购退单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('105', '1', '购退单审批')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('106', '1', '购退单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('107', '1', '供应商管理')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('108', '1', '供应商统计')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('2', '2', '仓库管理模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('201', '2', '入库单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('202', '2', '入库单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('203', '2', '出库单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('204', '2', '出库单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('205', '2', '库存物料查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('206', '2', '仓库盘点')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('207', '2', '盘点差异录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('208', '2', '盘点差异查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('209', '2', '库存量报警')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('210', '2', '其他出库申请')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('211', '2', '其他出库审批')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('212', '2', '其他出库查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('3', '3', '客服管理模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('301', '3', '订货单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('302', '3', '订货单修改')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('303', '3', '订货单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('304', '3', '订货单审核')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('305', '3', '生产单生成')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('306', '3', '生产单修改')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('307', '3', '生产单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('308', '3', '生产单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('309', '3', '生产单审批')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('310', '3', '生产单反审')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('311', '3', '送货单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('312', '3', '送货单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('313', '3', '交货提醒')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('314', '3', '客户信息管理')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('315', '3', '成品信息查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('4', '4', '生产管理模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('401', '4', '生产单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('402', '4', '生产领料录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('403', '4', '生产领料查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('404', '4', '生产进度录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('405', '4', '生产进度查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('406', '4', '生产送库录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('407', '4', '生产送库查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('408', '4', '交货提醒')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('409', '4', '生产交货提醒')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('5', '5', '应收应付模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('501', '5', '收款单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('502', '5', '收款单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('503', '5', '付款单录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('504', '5', '付款单查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('505', '5', '应收款查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('506', '5', '应付款查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('507', '5', '现金日记帐')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('508', '5', '银行日记帐')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('509', '5', '款项交割录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('510', '5', '款项交割确认')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('6', '6', '报表管理模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('601', '6', '采购量统计表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('602', '6', '采购价格变动表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('603', '6', '库存情况表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('604', '6', '出入库流水帐')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('605', '6', '出入库量统计表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('606', '6', '出入库额统计表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('607', '6', '出入库分类表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('608', '6', '生产情况表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('609', '6', '生产领料情况表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('610', '6', '送货汇总统计表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('611', '6', '应收对帐表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('612', '6', '应付对帐表')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7', '7', '基础数据模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('701', '7', '机构信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('702', '7', '仓库信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('703', '7', '部门信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('704', '7', '物料类别设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('705', '7', '物料信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('706', '7', '计量单位设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('707', '7', '付款方式设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('708', '7', '色相确认设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('709', '7', '印刷颜色设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('710', '7', '生产工序设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('711', '7', '生产工艺设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('712', '7', '帐户信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('713', '7', '款项摘要设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('720', '7', '员工管理')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7201', '720', '员工信息录入')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7202', '720', '员工信息查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7203', '720', '员工类别设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7204', '720', '员工班别设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7205', '720', '学历信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7206', '720', '婚姻状况设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('7207', '720', '民族信息设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('8', '8', '系统功能模块')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('801', '8', '用户管理')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('802', '8', '修改密码')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('803', '8', '喜欢功能设置')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('804', '8', '库存初始化')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('805', '8', '数据库备份')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('806', '8', '操作流水查询')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('9', '9', '帮助')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('901', '9', '在线帮助')
GO
INSERT INTO Sys_系统功能表 (功能编号, 父功能号, 功能名称) VALUES ('902', '9', '使用说明')
GO
