-- Statements the windows send, one a line, with sample values put in where the windows put
-- typed or chosen ones. Each must run on every backend against the installed schema.

Delete  From Pro_订货单子表 Where (订单编号='18')
Delete From HR_员工信息表 Where (员工编号='18')
Delete From Lib_其他出库申请单子表 Where (申请编号='18')
Delete From Pro_订货单主表  Where (订单编号='18')
Delete From Pro_订货单子表 Where (订单编号='18')
Delete From Sys_喜爱功能表 Where (用户编号='18')
Delete From Sys_用户权限表 Where (用户编号='18')
SELECT  dbo.Lib_库存信息表.*, dbo.Bas_物料信息表.物料描述, dbo.Bas_物料信息表.单位,  dbo.Bas_物料信息表.规格, dbo.Bas_物料信息表.库存单位,  dbo.Bas_物料信息表.条形码, dbo.Bas_物料信息表.物料类型,  dbo.Bas_物料信息表.类别编号 FROM dbo.Lib_库存信息表 LEFT OUTER JOIN dbo.Bas_物料信息表 ON dbo.Lib_库存信息表.物料编号 = dbo.Bas_物料信息表.物料编号  Where (dbo.Lib_库存信息表.机构编号='18') AND (dbo.Lib_库存信息表.实有库存 < dbo.Lib_库存信息表.最低库存量) Order By dbo.Lib_库存信息表.物料编号
SELECT  生产单号, 物料编号, 制作内容, 规格尺寸, 材料, 单位, 数量, 单价, 金额, 工艺1, 工艺2, 工艺3, 工艺4, 工艺5, 工艺6, 备注 FROM Pro_订货单子表 Where (订单编号='18') Order By 序号
SELECT * FROM Cas_付款单子表 Where (付款单号='18') Order By 序号
SELECT * FROM Cas_日记帐表 WHERE (类别名称 = '现金') AND (机构编号='18') AND (日期>='2026-12-12') AND (日期<='2026-12-12') AND (账号='18') Order By 序号
SELECT * FROM Cas_费用付款子表 WHERE (付款单号 = '18')
SELECT * From VIEW_出入库流水视图 Where (单据日期>='2026-12-12') AND (单据日期<='2026-12-12') AND (机构编号='18')
SELECT * From VIEW_库存信息视图 Where  仓库编号='18'order by 物料编号
SELECT * From VIEW_库存信息视图 order by  物料编号
SELECT Bas_客户信息表.客户名称, Bas_客户信息表.联系人, Bas_客户信息表.联系电话, Bas_客户信息表.手机号码, Bas_客户信息表.联系地址,Pro_生产送货单主表.* FROM Pro_生产送货单主表 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号 Where (Pro_生产送货单主表.送货单号 = '18')
SELECT Bas_客户信息表.客户名称, Cas_应收款信息表.*  FROM Cas_应收款信息表 LEFT OUTER JOIN Bas_客户信息表 ON Cas_应收款信息表.客户编号 = Bas_客户信息表.客户编号 Where (Cas_应收款信息表.机构编号='18') AND (Cas_应收款信息表.日期>='2026-12-12') AND (Cas_应收款信息表.日期<='2026-12-12')
SELECT Bas_客户信息表.客户名称, Pro_生产单主表.*, Bas_物料信息表.单位,Bas_物料信息表.物料描述 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON  Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 Where (Pro_生产单主表.生产单号='18')
SELECT Bas_客户信息表.客户名称, Pro_生产送货单主表.* FROM Pro_生产送货单主表 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产送货单主表.客户编号 = Bas_客户信息表.客户编号  Where (Pro_生产送货单主表.送货单号='18')
SELECT Bas_物料信息表.物料描述, Lib_其他出库申请单子表.* FROM Lib_其他出库申请单子表 LEFT OUTER JOIN Bas_物料信息表 ON Lib_其他出库申请单子表.物料编号 = Bas_物料信息表.物料编号 Where (申请编号='18') Order By  Lib_其他出库申请单子表.序号
SELECT Bas_物料信息表.物料描述, Lib_库存信息表.*, Bas_物料信息表.单位,  Bas_物料信息表.规格, Bas_物料信息表.库存单位,  Bas_物料信息表.条形码, Bas_物料信息表.物料类型,  Bas_物料信息表.类别编号, Bas_仓库信息表.仓库名称  FROM Lib_库存信息表 LEFT OUTER JOIN  Bas_物料信息表 ON Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号  LEFT OUTER JOIN  Bas_仓库信息表 ON Lib_库存信息表.仓库编号 = Bas_仓库信息表.仓库编号 Where ( Lib_库存信息表.机构编号='18')
SELECT Bas_物料信息表.物料描述, Pro_委外加工单主表.*, Bas_供应商信息表.供应商名称 FROM Pro_委外加工单主表 LEFT OUTER JOIN Bas_供应商信息表 ON Pro_委外加工单主表.供应商编号 = Bas_供应商信息表.供应商编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_委外加工单主表.物料编号 = Bas_物料信息表.物料编号 WHERE (Pro_委外加工单主表.返还标志 = 0) AND (Pro_委外加工单主表.机构编号='18')
SELECT Bas_物料信息表.物料描述, Pro_生产送库单子表.*  FROM Pro_生产送库单子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产送库单子表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_生产送库单子表.送库编号='18') Order By Pro_生产送库单子表.序号
SELECT Bas_物料信息表.物料描述, Pro_生产送货单子表.* FROM Pro_生产送货单子表 LEFT OUTER JOIN  Bas_物料信息表 ON Pro_生产送货单子表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_生产送货单子表.送货单号='18') Order By Pro_生产送货单子表.序号
SELECT Bas_物料信息表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.库存单位, Bas_仓库信息表.仓库名称, Lib_库存信息表.实有库存, Lib_库存信息表.在途库存, Lib_库存信息表.最低库存量, Lib_库存信息表.最高库存量, Lib_库存信息表.平均成本, Lib_库存信息表.库存成本, Bas_物料信息表.仓库编号,Bas_物料信息表.单位 FROM Bas_物料信息表 LEFT OUTER JOIN Bas_仓库信息表 ON Bas_物料信息表.仓库编号 = Bas_仓库信息表.仓库编号 FULL OUTER JOIN Lib_库存信息表 ON Bas_物料信息表.物料编号 = Lib_库存信息表.物料编号 WHERE (Bas_物料信息表.机构编号 = '18')
SELECT DISTINCT  Bas_物料信息表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格,  Bas_物料信息表.单位, Lib_库存信息表.实有库存, Lib_库存信息表.仓库编号,  Lib_库存信息表.库存成本 FROM Bas_物料信息表 LEFT OUTER JOIN Lib_库存信息表 ON Bas_物料信息表.物料编号 = Lib_库存信息表.物料编号
SELECT DISTINCT  Pro_生产送库单主表.送库编号, Pro_生产送库单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称, Pro_生产送库单主表.日期, Pro_生产送库单主表.送库人, Pro_生产送库单主表.备注 FROM Bas_客户信息表 RIGHT OUTER JOIN Pro_生产单主表 ON Bas_客户信息表.客户编号 = Pro_生产单主表.客户编号 RIGHT OUTER JOIN Pro_生产送库单主表 ON Pro_生产单主表.生产单号 = Pro_生产送库单主表.生产单号  Where (Pro_生产送库单主表.送库编号='18')
SELECT DISTINCT  Pro_订货单主表.订单编号, Pro_订货单子表.生产单号, Pro_订货单子表.物料编号,  Pro_订货单子表.制作内容, Pro_订货单子表.规格尺寸, Pro_订货单子表.材料,  Pro_订货单子表.单位, Pro_订货单子表.数量, Pro_订货单子表.单价,  Pro_订货单子表.金额, Pro_订货单子表.已送数量, Pro_订货单子表.已完成量,  Pro_订货单子表.备注, Bas_物料信息表.仓库编号 FROM Pro_订货单子表 LEFT OUTER JOIN Bas_物料信息表 ON  Pro_订货单子表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Pro_订货单主表 ON Pro_订货单子表.订单编号 = Pro_订货单主表.订单编号 WHERE (Pro_订货单主表.订单编号 = '18') Order By  Pro_订货单子表.生产单号
SELECT HR_员工信息表.*,Bas_部门信息表.部门名称 FROM HR_员工信息表 LEFT OUTER JOIN Bas_部门信息表 ON HR_员工信息表.部门编号 = Bas_部门信息表.部门编号
SELECT Lib_库存信息表.物料编号, Lib_库存信息表.仓库编号, Lib_库存信息表.实有库存, Lib_库存信息表.平均成本, Lib_库存信息表.库存成本,  Bas_物料信息表.物料描述, Bas_物料信息表.单位,Bas_仓库信息表.仓库名称 FROM Lib_库存信息表 LEFT OUTER JOIN  Bas_物料信息表 ON Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号  LEFT OUTER JOIN  Bas_仓库信息表 ON Lib_库存信息表.仓库编号 = Bas_仓库信息表.仓库编号 Where (( Lib_库存信息表.实有库存 <> 0 ) OR ( Lib_库存信息表.库存成本 <> 0 ))
SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_客户信息表.店名, Bas_物料信息表.物料描述,  Bas_物料信息表.规格,Bas_物料信息表.单位 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON  Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 Where (生产单号='18')
SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_物料信息表.物料描述 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON  Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号
SELECT Pro_生产单主表.*, Bas_客户信息表.客户名称, Bas_物料信息表.物料描述,  Bas_物料信息表.规格,Bas_物料信息表.单位 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON  Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 Where (生产单号='18')
SELECT Pro_生产单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称,  Pro_生产单主表.单据日期, Pro_生产单主表.订单数量, Pro_生产单主表.制单员,  Bas_物料信息表.物料描述 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_物料信息表 ON  Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 LEFT OUTER JOIN Bas_客户信息表 ON Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号  Where (Pro_生产单主表.机构编号='18')
SELECT Pro_生产单主表.生产单号, Pro_生产单主表.客户编号, Bas_客户信息表.客户名称,  Pro_生产单主表.物料编号, Bas_物料信息表.物料描述, Pro_生产单主表.成品规格,  Bas_物料信息表.单位, Pro_生产单主表.订单数量, Pro_生产单主表.单价,  Pro_生产单主表.已送数量, Bas_物料信息表.仓库编号 FROM Pro_生产单主表 LEFT OUTER JOIN Bas_客户信息表 ON  Pro_生产单主表.客户编号 = Bas_客户信息表.客户编号 LEFT OUTER JOIN Bas_物料信息表 ON Pro_生产单主表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_生产单主表.生产单号='18') AND (Pro_生产单主表.客户编号='18')
SELECT Pro_生产单物料领用表.*, Bas_物料信息表.物料描述, Bas_物料信息表.规格 FROM Pro_生产单物料领用表 INNER JOIN Bas_物料信息表 ON Pro_生产单物料领用表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_生产单物料领用表.生产单号='18') Order By Pro_生产单物料领用表.序号
SELECT Pro_生产单物料领用表.物料编号, VIEW_库存信息视图.仓库编号,  VIEW_库存信息视图.实有库存, VIEW_库存信息视图.物料描述,  VIEW_库存信息视图.规格, VIEW_库存信息视图.库存单位,  VIEW_库存信息视图.平均成本, Pro_生产单物料领用表.数量, Pro_生产单物料领用表.备注 FROM Pro_生产单物料领用表 LEFT OUTER JOIN VIEW_库存信息视图 ON  Pro_生产单物料领用表.物料编号 = VIEW_库存信息视图.物料编号 Where (Pro_生产单物料领用表.生产单号='18') Order By Pro_生产单物料领用表.序号
SELECT Pro_生产送货单子表.*, Bas_物料信息表.物料描述 FROM Pro_生产送货单子表 LEFT OUTER JOIN  Bas_物料信息表 ON Pro_生产送货单子表.物料编号 = Bas_物料信息表.物料编号  Where (Pro_生产送货单子表.送货单号 = '18')
SELECT Pro_订货单主表.* FROM Pro_订货单主表 Where (机构编号='18') AND (订单编号 = '18')
SELECT Pro_领料计划子表.*, Bas_物料信息表.物料描述,Bas_物料信息表.规格 FROM Pro_领料计划子表 LEFT OUTER JOIN Bas_物料信息表 ON Pro_领料计划子表.物料编号 = Bas_物料信息表.物料编号 Where (Pro_领料计划子表.计划编号='18') Order By Pro_领料计划子表.序号
SELECT Pur_采购单子表.物料编号, Bas_物料信息表.物料描述,  SUM(Pur_采购单子表.已到货量) AS 采购数量, SUM(Pur_采购单子表.已到货量 * Pur_采购单子表.单价) AS 采购金额, Bas_物料信息表.采购单位 FROM Bas_物料信息表 RIGHT OUTER JOIN  Pur_采购单子表 ON  Bas_物料信息表.物料编号 = Pur_采购单子表.物料编号 LEFT OUTER JOIN  Pur_采购单主表 ON Pur_采购单子表.采购单号 = Pur_采购单主表.采购单号 WHERE (Pur_采购单主表.日期 >= '2026-12-12') AND (Pur_采购单主表.日期 <= '2026-12-12') AND (Pur_采购单主表.机构编号='18') GROUP BY Pur_采购单子表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.采购单位 ORDER BY Pur_采购单子表.物料编号
SELECT SUM(Pur_购退单子表.购退数量) AS 购退合计, SUM(Pur_购退单子表.金额合计) AS 购退金额, Pur_购退单子表.物料编号 FROM Pur_购退单主表 RIGHT OUTER JOIN Pur_购退单子表 ON Pur_购退单主表.购退单号 = Pur_购退单子表.购退单号 LEFT OUTER JOIN Bas_物料信息表 ON Pur_购退单子表.物料编号 = Bas_物料信息表.物料编号 WHERE (Pur_购退单主表.日期 >= '2026-12-12') AND (Pur_购退单主表.日期 <= '2026-12-12') AND (Pur_购退单主表.机构编号='18') GROUP BY Pur_购退单子表.物料编号 ORDER BY Pur_购退单子表.物料编号
SELECT Sys_用户信息表.* FROM Sys_用户信息表 Where (sys_用户信息表.机构编号='18') Order By Sys_用户信息表.用户编号
SELECT dbo.Bas_物料信息表.物料描述, dbo.Lib_库存信息表.*, dbo.Bas_物料信息表.单位,  dbo.Bas_物料信息表.规格, dbo.Bas_物料信息表.库存单位,  dbo.Bas_物料信息表.条形码, dbo.Bas_物料信息表.物料类型,  dbo.Bas_物料信息表.类别编号 FROM dbo.Lib_库存信息表 LEFT OUTER JOIN dbo.Bas_物料信息表 ON dbo.Lib_库存信息表.物料编号 = dbo.Bas_物料信息表.物料编号  Where ( dbo.Lib_库存信息表.机构编号 = '18')
SELECT 功能名称,用户编号 FROM Sys_用户权限表 WHERE (用户编号 = '18' ) AND (功能名称 = '18')
SELECT 功能名称,用户编号 FROM Sys_用户权限表 WHERE (用户编号 = '18' ) AND (功能名称 = '18') And ('18' = 1 )
SELECT 物料编号, 实有库存, 平均成本,仓库编号 FROM Lib_库存信息表 WHERE (物料编号 = '18') AND (机构编号 = '18')
SELECT 物料编号, 实有库存, 库存成本,平均成本 FROM Lib_库存信息表 WHERE (机构编号 = '18') AND (物料编号 = '18') AND (仓库编号 = '18')
SELECT 账户编号, 机构编号, 账户余额  FROM Bas_帐户信息表  WHERE (账户类型 = '现金账户') AND (默认标志 = 1) AND (机构编号='18')
SELECT 账户编号, 账户名称, 账户类型  FROM Bas_帐户信息表 Where (机构编号='18') Order By 账户名称
Select * From BAS_数据字典表 Where (序号='18')
Select * From Bas_仓库信息表 Where (仓库编号='18')
Select * From Bas_仓库信息表 Where (机构编号='18') AND (默认标志=1)
Select * From Bas_仓库信息表 Where (机构编号='18') Order By 仓库编号
Select * From Bas_供应商信息表  Where (机构编号='18') AND (供应商编号='18')
Select * From Bas_供应商信息表 Where (机构编号='18') Order By 供应商编号
Select * From Bas_客户信息表  Where (机构编号='18') AND (客户编号='18')
Select * From Bas_客户信息表 Where (机构编号='18') Order By 客户编号
Select * From Bas_帐户信息表 Where (机构编号='18')
Select * From Bas_帐户信息表 Where (机构编号='18') AND (账户类型='现金账户')
Select * From Bas_帐户信息表 Where (机构编号='18') AND (账户编号='18')
Select * From Bas_帐户信息表 Where (机构编号='18') And (账户编号='18')
Select * From Bas_帐户信息表 Where (机构编号='18') Order By 账户类型,账户编号
Select * From Bas_帐户信息表 Where (账户编号='18')
Select * From Bas_帐户信息表 Where (默认标志=1) AND (账户类型='现金账户') AND (机构编号='18')
Select * From Bas_数据字典表 Where (项目='18') AND (机构编号='18') Order By 序号
Select * From Bas_机构信息表  Where (机构编号='18')
Select * From Bas_机构信息表 Where (机构编号='18')
Select * From Bas_物料类别表 Where (机构编号='18')
Select * From Bas_物料类别表 Where (机构编号='18') Order By 类别编号
Select * From Bas_移动类型表 Order BY 类型编号
Select * From Bas_移动类型表 Where (Left(类型编号,1)='1') Order By 类型编号
Select * From Bas_移动类型表 Where (Left(类型编号,1)='2') Order By 类型编号
Select * From Bas_部门信息表 Where (机构编号='18') AND (部门编号='18') Order By 部门编号
Select * From Bas_部门信息表 Where (机构编号='18') Order By 部门编号
Select * From Cas_付款单主表 Where (付款单号='18')
Select * From Cas_收款单主表 Where (收款单号='18')
Select * From Cas_款项交割记录表 Where (机构编号='18') AND (确认标志=0)
Select * From Cas_款项交割记录表 Where (机构编号='18') Order By 序号 DESC
Select * From HR_员工信息表 Where (员工编号='18')
Select * From HR_员工受教育子表 Where (员工编号='18') Order By 序号
Select * From Lib_其他出库申请单主表 Where (申请编号='18')
Select * From Lib_库存信息表 Where (仓库编号='18') AND (物料编号='18')
Select * From Pro_订货单主表  Where (订单编号 = '18')
Select * From Pro_订货单子表  Where (订单编号 = '18')
Select * From Sys_业务流程控制表 Where (机构编号='18') AND (生产单审批 = 1)
Select * From Sys_喜爱功能表 Where (用户编号='18')
Select * From Sys_备忘录表 Where (序号='18')
Select * From Sys_备忘录表 Where (机构编号='18') AND (完成标志=0) Order By 序号 DESC
Select * From Sys_备忘录表 Where (机构编号='18') Order By 序号 DESC
Select * From Sys_打印格式表 Where (报表名称='委外单') AND (生效标志=1)
Select * From Sys_用户信息表 Where (用户编号='18')
Select * From Sys_用户信息表 Where 用户编号='18'
Select * From Sys_系统功能表 Order By 功能编号
Select * From Sys_系统功能表 Where (Left(功能编号,'18')='18') And (功能编号<>父功能号) Order By 功能编号
Select * From Sys_系统功能表 Where (功能编号<>父功能号) Order By 功能编号
Select * From Sys_系统功能表 Where (父功能号='18')
Select * From VIEW_应收统计视图 Where (机构编号='18') AND (日期>='2026-12-12') AND (日期<='2026-12-12') Order By 日期
Select * From cas_收款单子表 Where (收款单号='18') Order By 序号
Select GetDate() AS 服务器日期 From Bas_机构信息表
Select TOP 1  Bas_物料信息表.物料描述,  Bas_物料信息表.规格, Bas_物料信息表.类别编号, Bas_物料信息表.条形码  FROM Lib_库存信息表 LEFT OUTER JOIN  Bas_物料信息表 ON Lib_库存信息表.物料编号 = Bas_物料信息表.物料编号
Select TOP 1 * From BAS_数据字典表
Select TOP 1 * From Bas_仓库信息表 Where (仓库编号='18')
Select TOP 1 * From Bas_供应商信息表 Where (机构编号='18') AND (供应商编号='18')
Select TOP 1 * From Bas_客户信息表 Where (客户编号='18') AND (机构编号='18')
Select TOP 1 * From Bas_帐户信息表  Where (机构编号='18') AND (账户编号='18')
Select TOP 1 * From Bas_机构信息表
Select TOP 1 * From Bas_机构信息表 Where (机构编号='18')
Select TOP 1 * From Bas_物料信息表 Order By 物料编号 DESC
Select TOP 1 * From Bas_部门信息表 Where (部门编号='18')
Select TOP 1 * From Cas_日记帐表 Order By 序号 DESC
Select TOP 1 * From Cas_款项交割记录表 Order By 序号 DESC
Select TOP 1 * From HR_员工信息表
Select TOP 1 * From Lib_入库单子表 Order By 序号 DESC
Select TOP 1 * From Lib_出库单子表 Order By 序号
Select TOP 1 * From Pro_生产单主表
Select TOP 1 * From Pro_生产单主表  Where (生产单号 ='18')
Select TOP 1 * From Pro_生产单物料领用表 Order By 序号 DESC
Select TOP 1 * From Pro_生产进度表 Order By 序号 DESC
Select TOP 1 * From Pro_生产送库单主表 Order By 送库编号 DESC
Select TOP 1 * From Pro_生产送库单子表 Order By 序号 DESC
Select TOP 1 * From Pro_订货单主表 Where (订单编号='18')
Select TOP 1 * From Pro_领料计划主表
Select TOP 1 * From Pro_领料计划子表 Order By 序号 DESC
Select TOP 1 * From Sys_备忘录表
Select TOP 1 * From Sys_备忘录表 
Select TOP 1 * From Sys_打印格式表 Where (报表名称='入库单') AND (生效标志=1)
Select TOP 1 * From Sys_打印格式表 Where (报表名称='收款单') AND (生效标志=1)
Select TOP 1 * From Sys_打印格式表 Where (报表名称='生产单') AND (生效标志=1)
Select TOP 1 * From Sys_打印格式表 Where (报表名称='送货单') AND (生效标志=1)
Select TOP 1 * From Sys_打印格式表 Where (报表名称='领料计划') AND (生效标志=1)
Select TOP 1 * From Sys_用户信息表 Order By 用户编号 DESC
Select TOP 1 * From Sys_用户信息表 Where (用户编号='18')
Select TOP 1 * From Sys_用户信息表 where (用户编号='18') And (用户密码='18')
Select TOP 1 * From Sys_用户权限表 Order By 序号 DESC
Select TOP 1 仓库编号 From Bas_仓库信息表 Where (机构编号='18') Order By 仓库编号 DESC
Select TOP 1 供应商编号 From Bas_供应商信息表 Where (机构编号='18') Order By 供应商编号 DESC
Select TOP 1 员工编号 From HR_员工信息表 Where (机构编号='18') AND (部门编号= '18') Order By 员工编号 DESC
Select TOP 1 客户编号 From Bas_客户信息表 Where (机构编号='18') Order By 客户编号 DESC
Select TOP 1 物料编号 From Bas_物料信息表 Where (类别编号='18') AND (机构编号='18') Order By 物料编号 DESC
Select Top 1  * From Cas_日记帐表 Order By 序号 DESC
Select Top 1 * From Lib_库存变动表 Order By 序号 DESC
Select Top 1 * From Sys_喜爱功能表 Order By 序号 DESC
Select Top 1 * From Sys_操作流水表 Order By 序号 DESC
Select Top 1 部门名称 From Bas_部门信息表
Select Top 1 部门名称 From Bas_部门信息表 
Select 仓库名称 From Bas_仓库信息表 Where (机构编号='18') AND (仓库名称 ='18')
Select 仓库编号,仓库名称 From Bas_仓库信息表 Where (机构编号='18') Order By 仓库编号
Select 其他出库审批 From Sys_业务流程控制表 Where (机构编号='18')
Select 功能名称 From Sys_喜爱功能表 Where 用户编号='18'
Select 名称 From BAS_数据字典表 Where (机构编号='18') AND (项目='18') Order By 序号
Select 名称 From Bas_数据字典表 Where (项目='18') AND (名称='18') AND (机构编号='18')
Select 名称 From Bas_数据字典表 Where (项目='婚姻状况设置') AND (机构编号='18')
Select 名称 From Bas_数据字典表 Where (项目='计量单位设置') Order By 序号
Select 员工姓名 From HR_员工信息表 Where (员工姓名='18') AND (机构编号='18')
Select 员工编号,员工姓名 From HR_员工信息表 Where (机构编号='18') Order By 员工编号
Select 员工编号,员工姓名,职务 From HR_员工信息表 Where (机构编号='18') Order By 员工姓名
Select 实有库存,平均成本 From Lib_库存信息表 Where (机构编号='18') AND (物料编号='18') AND (仓库编号='18')
Select 实有库存,物料编号,仓库编号 From Lib_库存信息表 Where (物料编号='18') AND (机构编号='18')
Select 审批标志 From Pro_订货单主表  Where (订单编号 ='18')
Select 审批标志 From Pro_订货单主表  Where (订单编号='18') and ( 审批标志=1 )
Select 审批标志,通过标志 From Pro_生产单主表  Where (生产单号 ='18')
Select 客户编号 From Bas_客户信息表 Where (客户编号='18') AND (机构编号='18')
Select 平均成本,实有库存 From Lib_库存信息表 Where (物料编号='18') AND (机构编号='18')
Select 机构名称 From  Bas_机构信息表 Where (机构编号='18')
Select 机构名称 From Bas_机构信息表 Where (机构编号='18')
Select 机构编号 From Bas_机构信息表 Where (机构名称='18')
Select 机构编号 From Bas_机构信息表 Where (机构编号='18')
Select 用户编号,功能名称 From Sys_用户权限表 Where (用户编号='18') AND (功能名称='交货提醒')
Select 用户编号,功能名称 From Sys_用户权限表 Where (用户编号='18') AND (功能名称='生产交货提醒')
Select 用户编号,用户姓名 From Sys_用户信息表 Where 用户编号='18'
Select 类别编号,类别名称 From Bas_物料类别表 Where (机构编号='18') Order BY 类别编号
Select 账户编号 From Bas_帐户信息表 Where (机构编号='18') AND (账户编号='18')
Select 账户编号,账户名称 From Bas_帐户信息表 Where (机构编号='18') AND (账户类型='现金账户')
Select 部门名称 From BAS_部门信息表 Where (部门编号='18')
Select 部门编号 From Bas_部门信息表 Where (机构编号='18') AND (部门名称='18')
Select 部门编号 From Bas_部门信息表 Where (机构编号='18') Order By 部门编号 DESC
Select 部门编号,部门名称 From BAS_部门信息表 Where (机构编号='18') Order By 部门编号
UPdate PUR_采购单主表 Set 完成标志 = 1 Where (采购单号='18')
UPdate Pro_生产单主表 Set 审批标志=1,通过标志=1,审批人='18',审批日期=GetDate(),审批意见='18' Where (生产单号='18')
UPdate Pro_领料计划主表 Set 完成标志=1, 出库单号='18' Where (计划编号='18')
UpDate Bas_帐户信息表 Set 账户余额='18' Where (账户编号='18')
UpDate Pro_生产单主表 Set  入库状态='部分' Where (生产单号='18') AND (入库数量<订单数量)
UpDate Pro_生产单主表 Set 入库状态='全部' Where (生产单号='18') AND (入库数量>=订单数量)
UpDate Pro_生产单主表 Set 制版状态='18' Where (生产单号='18')
UpDate Pur_采购单主表 Set 入库标志=1,入库单号='18', 到货金额 = 到货金额+'18' Where (采购单号 = '18')
UpDate Sys_用户信息表 Set 用户密码='18' Where 用户编号='18'
Update  HR_员工受教育子表 Set 员工编号= '18'Where (员工编号='18')
Update Cas_应付款信息表 Set 完成标志=1 Where (单据金额 = 已付金额) AND (机构编号='18')
Update Cas_应收款信息表 Set 完成标志=1 Where (单据金额 = 已收金额) AND (机构编号='18')
Update Lib_其他出库申请单主表 Set 出库标志=1,出库单号='18' Where (申请编号='18')
Update Lib_其他出库申请单主表 Set 审批标志=1,通过标志=0,审批意见='18',审批人='18',审批日期=GETDATE() Where (申请编号='18')
Update Lib_其他出库申请单主表 Set 审批标志=1,通过标志=1,审批意见='18',审批人='18',审批日期=GETDATE() Where (申请编号='18')
Update Pro_生产单主表 Set 完成标志=1, 送货状态='全部' Where (生产单号='18') AND (已送数量>=订单数量)
Update Pro_生产单主表 Set 审批标志=0,通过标志=0  Where (生产单号='18')
Update Pro_生产单主表 Set 已送数量 = 已送数量+'18' Where (生产单号='18')
Update Pro_生产单主表 Set 送货状态='部分' Where (生产单号='18') AND (已送数量<订单数量)
Update Pro_生产单主表 Set 领料标志=1 Where (生产单号='18')
Update Pro_生产送库单主表 Set 入库标志 = 1 Where  (送库编号='18')
Update Pro_生产送库单主表 Set 入库标志=1 Where (送库编号='18')
Update Pro_生产送货单主表 Set 出库单号='18' Where (送货单号='18')
Update Pro_生产送货单主表 Set 出库标志=1 ,出库单号='18' Where (送货单号='18')
Update Pro_订货单主表 Set 审批标志=1 Where (订单编号='18')
Update Pro_订货单主表 Set 生成标志 = 1 Where (订单编号='18')
Update Pro_订货单子表 Set 已送数量 = 已送数量+'18' Where (生产单号='18')
Update Pro_订货单子表 Set 状态='全部' Where (生产单号='18') AND (已送数量 >= 数量)
Update Pro_订货单子表 Set 状态='部分' Where (生产单号='18') AND (已送数量 < 数量)
Update Pro_领料计划主表 Set 完成标志=1, 出库单号='18' Where (计划编号='18')
Update Pur_购退单主表 Set 审批标志=1, 通过标志=1,审批人='18',审批日期=GetDate() ,审批意见='18' Where (购退单号='18')
Select IsNull(Sum(单据金额),0) As s From Cas_应收款信息表 Where (客户编号='C1')
Select IsNull((Select TOP 1 单价 From Pur_采购单子表 Where 物料编号='x' Order By 序号 Desc),0) AS p From Bas_物料信息表
Select * From Lib_库存信息表 Where 实有库存 > 1e5
