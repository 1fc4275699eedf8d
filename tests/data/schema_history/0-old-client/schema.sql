-- Tables, keys and indexes of the 澄舟ERP database, in SQL Server's own form.
-- This file is the script a SQL Server site runs; the program reads the same text to
-- create the SQLite and PostgreSQL databases (db::Schema), so keep to the forms it knows:
--   CREATE TABLE t ( col type [IDENTITY(1,1)] [NOT NULL|NULL] [DEFAULT (v)] [PRIMARY KEY], ... )
--   CREATE [UNIQUE] INDEX name ON t (col, ...)
-- with every statement closed by a GO line.
-- Types: varchar(n), bit (flags, written 0/1), int IDENTITY(1,1) (序号), real (quantities and
-- prices: single precision, as stock figures always were), float (money: double
-- precision), datetime, image (the employee photo).
-- A column line that ends with "-- @binary" keeps its type here but holds raw bytes on the
-- other servers (the scrambled password can be a quote, a control byte or invalid text).
-- Document and material numbers are unique across the whole database: detail rows, stock
-- rows and most statements address them by number alone, without the organisation.

CREATE TABLE Bas_机构信息表 (
    机构编号 varchar(2) NOT NULL PRIMARY KEY,
    机构名称 varchar(100) NULL,
    联系电话 varchar(24) NULL,
    投诉电话 varchar(24) NULL
)
GO

CREATE TABLE Bas_仓库信息表 (
    机构编号 varchar(2) NULL,
    仓库编号 varchar(4) NOT NULL PRIMARY KEY,
    仓库名称 varchar(50) NULL,
    仓库用途 varchar(50) NULL,
    默认标志 bit NOT NULL DEFAULT (0),
    盘点标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Bas_部门信息表 (
    机构编号 varchar(2) NULL,
    部门编号 varchar(4) NOT NULL PRIMARY KEY,
    部门名称 varchar(50) NULL,
    部门主管 varchar(12) NULL
)
GO

-- 名称 stands second: the delete log of the dictionary window quotes the first two columns
-- as number and name.
CREATE TABLE Bas_数据字典表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    名称 varchar(50) NULL,
    项目 varchar(50) NULL,
    机构编号 varchar(2) NULL
)
GO

CREATE TABLE Bas_物料类别表 (
    机构编号 varchar(12) NOT NULL,
    类别编号 varchar(3) NOT NULL,
    类别名称 varchar(50) NULL
)
GO
-- Category numbers repeat across organisations (every organisation's first finished-goods
-- category is 902).

CREATE TABLE Bas_物料信息表 (
    机构编号 varchar(12) NULL,
    物料编号 varchar(12) NOT NULL PRIMARY KEY,
    物料描述 varchar(150) NULL,
    规格 varchar(50) NULL,
    类别编号 varchar(3) NULL,
    单位 varchar(12) NULL,
    库存单位 varchar(12) NULL,
    采购单位 varchar(12) NULL,
    采购换算 real NULL DEFAULT (1),
    销售单位 varchar(12) NULL,
    销售换算 real NULL DEFAULT (1),
    仓库编号 varchar(12) NULL,
    最高存量 real NULL DEFAULT (0),
    最低存量 real NULL DEFAULT (0),
    参考销价 float NULL DEFAULT (0),
    最低销价 float NULL DEFAULT (0),
    条形码 varchar(30) NULL,
    备注 varchar(200) NULL,
    客户编号 varchar(12) NULL,
    物料类型 varchar(12) NULL,
    订单编号 varchar(20) NULL
)
GO

CREATE TABLE Bas_客户信息表 (
    客户编号 varchar(8) NOT NULL PRIMARY KEY,
    客户名称 varchar(100) NULL,
    联系人 varchar(20) NULL,
    联系电话 varchar(24) NULL,
    手机号码 varchar(24) NULL,
    联系地址 varchar(100) NULL,
    传真号码 varchar(24) NULL,
    电子邮箱 varchar(30) NULL,
    备注 varchar(200) NULL,
    店名 varchar(100) NULL,
    账号 varchar(100) NULL,
    户名 varchar(30) NULL,
    开户银行 varchar(200) NULL,
    机构编号 varchar(2) NULL
)
GO

CREATE TABLE Bas_供应商信息表 (
    供应商编号 varchar(6) NOT NULL PRIMARY KEY,
    供应商名称 varchar(100) NULL,
    联系人 varchar(12) NULL,
    联系电话 varchar(24) NULL,
    手机号码 varchar(24) NULL,
    数期 varchar(20) NULL,
    帐号 varchar(30) NULL,
    户名 varchar(100) NULL,
    开户银行 varchar(30) NULL,
    联系地址 varchar(100) NULL,
    传真号码 varchar(24) NULL,
    电子邮箱 varchar(50) NULL,
    备注 varchar(200) NULL,
    机构编号 varchar(2) NULL
)
GO

-- The balance moves with the journal and is compared with its 余额: money, double precision.
-- Receipts, payments and the journal find an account by 账户编号 alone, so the number is
-- unique across the whole database.
CREATE TABLE Bas_帐户信息表 (
    机构编号 varchar(2) NULL,
    账户编号 varchar(50) NOT NULL PRIMARY KEY,
    账户名称 varchar(100) NULL,
    开户银行 varchar(100) NULL,
    账户类型 varchar(20) NULL,
    账户余额 float NULL DEFAULT (0),
    默认标志 bit NOT NULL DEFAULT (0)
)
GO

-- Movement types: the first character of the code is the direction (1 in, 2 out, 3 stock take).
CREATE TABLE Bas_移动类型表 (
    类型编号 varchar(3) NOT NULL PRIMARY KEY,
    类型名称 varchar(30) NULL
)
GO

CREATE TABLE Pro_订货单主表 (
    订单编号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    填单日期 datetime NULL,
    交活日期 datetime NULL,
    客户编号 varchar(12) NULL,
    客户名称 varchar(100) NULL,
    店名 varchar(100) NULL,
    制单人 varchar(24) NULL,
    付款方式 varchar(50) NULL,
    总货款额 float NULL DEFAULT (0),
    收款比率 real NULL DEFAULT (0),
    预收款额 float NULL DEFAULT (0),
    收款帐号 varchar(50) NULL,
    备注 varchar(200) NULL,
    已收金额 float NULL DEFAULT (0),
    结算方式 varchar(12) NULL,
    审批标志 bit NOT NULL DEFAULT (0),
    完成标志 bit NOT NULL DEFAULT (0),
    生成标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Pro_订货单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    订单编号 varchar(13) NULL,
    生产单号 varchar(20) NULL,
    物料编号 varchar(12) NULL,
    制作内容 varchar(100) NULL,
    规格尺寸 varchar(50) NULL,
    材料 varchar(50) NULL,
    单位 varchar(12) NULL,
    数量 real NULL DEFAULT (0),
    单价 float NULL DEFAULT (0),
    金额 float NULL DEFAULT (0),
    已完成量 real NULL DEFAULT (0),
    已送数量 real NULL DEFAULT (0),
    工艺1 varchar(24) NULL,
    工艺2 varchar(24) NULL,
    工艺3 varchar(24) NULL,
    工艺4 varchar(24) NULL,
    工艺5 varchar(24) NULL,
    工艺6 varchar(24) NULL,
    备注 varchar(50) NULL,
    状态 varchar(12) NULL
)
GO

CREATE TABLE Pro_生产送货单主表 (
    送货单号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    客户编号 varchar(12) NULL,
    送货人 varchar(24) NULL,
    支付方式 varchar(12) NULL,
    金额合计 float NULL DEFAULT (0),
    已收金额 float NULL DEFAULT (0),
    备注 varchar(200) NULL,
    完成标志 bit NOT NULL DEFAULT (0),
    出库标志 bit NOT NULL DEFAULT (0),
    出库单号 varchar(13) NULL,
    创建人 varchar(24) NULL,
    创建日期 datetime NULL,
    摘要 varchar(200) NULL
)
GO

-- 已送数量 is raised by out-library notes with "已送数量 = 已送数量 + q" while the delivery save
-- never writes it: it must start at 0, not NULL.
CREATE TABLE Pro_生产送货单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    送货单号 varchar(13) NULL,
    生产单号 varchar(20) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    送货数量 real NULL DEFAULT (0),
    应收单价 float NULL DEFAULT (0),
    应收金额 float NULL DEFAULT (0),
    开单单价 float NULL DEFAULT (0),
    开单金额 float NULL DEFAULT (0),
    备注 varchar(50) NULL,
    已送数量 real NULL DEFAULT (0)
)
GO

-- 入库数量 and 已送数量 start at 0: the creating windows leave them to the default and later
-- writers add to them in the database.
CREATE TABLE Pro_生产单主表 (
    生产单号 varchar(20) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    单据日期 datetime NULL,
    交货日期 datetime NULL,
    订单编号 varchar(20) NULL,
    客户编号 varchar(12) NULL,
    物料编号 varchar(12) NULL,
    成品规格 varchar(50) NULL,
    订单数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    单位 varchar(12) NULL,
    材料 varchar(50) NULL,
    版类 varchar(24) NULL,
    色相确认 varchar(24) NULL,
    成品形状 varchar(24) NULL,
    材料结构 varchar(24) NULL,
    制版状态 varchar(50) NULL,
    外加工艺 varchar(24) NULL,
    特别要求 varchar(1000) NULL,
    备注 varchar(200) NULL,
    制单员 varchar(24) NULL,
    审批标志 bit NOT NULL DEFAULT (0),
    通过标志 bit NOT NULL DEFAULT (0),
    审批人 varchar(24) NULL,
    审批日期 datetime NULL,
    审批意见 varchar(200) NULL,
    领料标志 bit NOT NULL DEFAULT (0),
    入库标志 bit NOT NULL DEFAULT (0),
    入库状态 varchar(12) NULL DEFAULT ('没有'),
    入库数量 real NULL DEFAULT (0),
    送货标志 bit NOT NULL DEFAULT (0),
    送货状态 varchar(12) NULL DEFAULT ('没有'),
    已送数量 real NULL DEFAULT (0),
    完成标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Pro_生产单物料领用表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    金额合计 real NULL DEFAULT (0),
    库别 varchar(24) NULL,
    库号 varchar(12) NULL,
    备注 varchar(50) NULL,
    下料长度 real NULL DEFAULT (0),
    下料宽度 real NULL DEFAULT (0),
    下料数量 real NULL DEFAULT (0),
    下料单位 varchar(12) NULL
)
GO

-- Side tables of the production note: nothing writes them; deleting a note clears them.
CREATE TABLE Pro_工艺变更子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    变更日期 datetime NULL,
    变更内容 varchar(200) NULL,
    变更人 varchar(24) NULL
)
GO

CREATE TABLE Pro_生产工艺子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    工艺名称 varchar(24) NULL,
    备注 varchar(50) NULL
)
GO

CREATE TABLE Pro_生产单物料子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    物料编号 varchar(12) NULL,
    数量 real NULL DEFAULT (0),
    备注 varchar(50) NULL
)
GO

CREATE TABLE Pro_生产配色子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    颜色名称 varchar(50) NULL,
    备注 varchar(50) NULL
)
GO

-- One row per organisation: which documents wait for manual approval.
CREATE TABLE Sys_业务流程控制表 (
    机构编号 varchar(12) NOT NULL PRIMARY KEY,
    生产单审批 bit NOT NULL DEFAULT (0),
    采购订单审批 bit NOT NULL DEFAULT (0),
    购退单审批 bit NOT NULL DEFAULT (0),
    其他出库审批 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Pro_生产进度表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    日期 datetime NULL,
    工序名称 varchar(50) NULL,
    班组名称 varchar(50) NULL,
    完成数量 real NULL DEFAULT (0),
    录入员 varchar(24) NULL,
    备注 varchar(200) NULL
)
GO

CREATE TABLE Pro_领料计划主表 (
    计划编号 varchar(13) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    日期 datetime NULL,
    机构编号 varchar(12) NULL,
    领料人 varchar(24) NULL,
    备注 varchar(200) NULL,
    完成标志 bit NOT NULL DEFAULT (0),
    出库单号 varchar(13) NULL,
    创建人 varchar(24) NULL,
    创建日期 datetime NULL
)
GO

CREATE TABLE Pro_领料计划子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    计划编号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    需要数量 real NULL DEFAULT (0),
    单位 varchar(12) NULL,
    单价 real NULL DEFAULT (0),
    金额合计 real NULL DEFAULT (0),
    备注 varchar(50) NULL
)
GO

CREATE TABLE Pro_生产送库单主表 (
    送库编号 varchar(13) NOT NULL PRIMARY KEY,
    生产单号 varchar(20) NULL,
    日期 datetime NULL,
    送库人 varchar(24) NULL,
    机构编号 varchar(12) NULL,
    备注 varchar(200) NULL,
    完成标志 bit NOT NULL DEFAULT (0),
    入库标志 bit NOT NULL DEFAULT (0),
    创建人 varchar(24) NULL,
    创建日期 datetime NULL
)
GO

CREATE TABLE Pro_生产送库单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    送库编号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    送库数量 real NULL DEFAULT (0),
    单位 varchar(12) NULL,
    单价 real NULL DEFAULT (0),
    金额合计 real NULL DEFAULT (0),
    备注 varchar(50) NULL
)
GO

-- Outsourced production notes come from outside the program; the in-library entry adds to
-- 入库数量, so the quantities start at 0.
CREATE TABLE Pro_委外加工单主表 (
    委外单号 varchar(20) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    生产单号 varchar(20) NULL,
    供应商编号 varchar(12) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    委托日期 datetime NULL,
    返回日期 datetime NULL,
    委托数量 real NULL DEFAULT (0),
    委托单价 real NULL DEFAULT (0),
    委托金额 real NULL DEFAULT (0),
    入库数量 real NULL DEFAULT (0),
    出库数量 real NULL DEFAULT (0),
    销售单价 real NULL DEFAULT (0),
    销售金额 real NULL DEFAULT (0),
    要求描述 varchar(200) NULL,
    入库状态 varchar(12) NULL,
    出库状态 varchar(12) NULL,
    返还标志 bit NOT NULL DEFAULT (0),
    完成标志 bit NOT NULL DEFAULT (0),
    删除标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Pro_委外加工单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    委外单号 varchar(20) NULL,
    部件名称 varchar(50) NULL,
    物料编号 varchar(12) NULL,
    工艺要求 varchar(200) NULL,
    备注 varchar(200) NULL
)
GO

CREATE TABLE Pur_采购单主表 (
    采购单号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    到货日期 datetime NULL,
    供应商编号 varchar(12) NULL,
    发票类型 varchar(24) NULL,
    结算方式 varchar(12) NULL,
    订金金额 float NULL DEFAULT (0),
    到货金额 float NULL DEFAULT (0),
    已开票额 float NULL DEFAULT (0),
    入库标志 bit NOT NULL DEFAULT (0),
    入库单号 varchar(13) NULL,
    完成标志 bit NOT NULL DEFAULT (0),
    审批标志 bit NOT NULL DEFAULT (0),
    通过标志 bit NOT NULL DEFAULT (0),
    审批人 varchar(24) NULL,
    审批日期 datetime NULL,
    创建人 varchar(24) NULL,
    创建日期 datetime NULL,
    备注 varchar(200) NULL
)
GO

CREATE TABLE Pur_采购单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    采购单号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    采购数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    金额合计 float NULL DEFAULT (0),
    已到货量 real NULL DEFAULT (0),
    已退货量 real NULL DEFAULT (0),
    备注 varchar(50) NULL
)
GO

CREATE TABLE Pur_购退单主表 (
    购退单号 varchar(13) NOT NULL PRIMARY KEY,
    日期 datetime NULL,
    机构编号 varchar(12) NULL,
    供应商编号 varchar(12) NULL,
    采购单号 varchar(13) NULL,
    购退原因 varchar(200) NULL,
    结算方式 varchar(12) NULL,
    处理方式 varchar(12) NULL,
    创建人 varchar(24) NULL,
    审批标志 bit NOT NULL DEFAULT (0),
    通过标志 bit NOT NULL DEFAULT (0),
    审批人 varchar(24) NULL,
    审批日期 datetime NULL,
    审批意见 varchar(200) NULL,
    完成标志 bit NOT NULL DEFAULT (0),
    出库标志 bit NOT NULL DEFAULT (0),
    出库单号 varchar(13) NULL,
    入库标志 bit NOT NULL DEFAULT (0),
    入库单号 varchar(13) NULL
)
GO

CREATE TABLE Pur_购退单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    购退单号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    购退数量 real NULL DEFAULT (0),
    存贮数量 real NULL DEFAULT (0),
    回送数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    金额合计 float NULL DEFAULT (0),
    备注 varchar(36) NULL
)
GO

-- Stock row: one per organisation and material. Every number is single precision.
CREATE TABLE Lib_库存信息表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    仓库编号 varchar(12) NULL,
    物料编号 varchar(12) NULL,
    仓位编号 varchar(12) NULL,
    实有库存 real NULL DEFAULT (0),
    在途库存 real NULL DEFAULT (0),
    在产库存 real NULL DEFAULT (0),
    最低库存量 real NULL DEFAULT (0),
    最高库存量 real NULL DEFAULT (0),
    平均成本 real NULL DEFAULT (0),
    最新单价 real NULL DEFAULT (0),
    库存成本 real NULL DEFAULT (0),
    备注 varchar(100) NULL
)
GO
-- Two workstations receiving a new material at once must not each create a stock row.

-- Movement row: append-only, one per booked document line. Every number is single precision.
CREATE TABLE Lib_库存变动表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    仓库编号 varchar(12) NULL,
    物料编号 varchar(12) NULL,
    单据日期 datetime NULL,
    创建日期 datetime NULL,
    入库数量 real NULL DEFAULT (0),
    入库单价 real NULL DEFAULT (0),
    出库数量 real NULL DEFAULT (0),
    出库单价 real NULL DEFAULT (0),
    类型编号 varchar(3) NULL,
    对应单号 varchar(20) NULL,
    单据类型 varchar(30) NULL,
    当时库存 real NULL DEFAULT (0),
    库存金额 real NULL DEFAULT (0),
    创建人 varchar(24) NULL
)
GO

CREATE TABLE Lib_入库单主表 (
    入库单号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    对应单号 varchar(20) NULL,
    交库单位 varchar(100) NULL,
    单位编号 varchar(12) NULL,
    类型编号 varchar(3) NULL,
    支付方式 varchar(12) NULL,
    合计金额 float NULL DEFAULT (0),
    仓管员 varchar(24) NULL,
    制单员 varchar(24) NULL,
    备注 varchar(200) NULL
)
GO

CREATE TABLE Lib_入库单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    入库单号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    单据数量 real NULL DEFAULT (0),
    单据单位 varchar(12) NULL,
    换算率 real NULL DEFAULT (1),
    库存数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    金额合计 float NULL DEFAULT (0),
    费用金额 float NULL DEFAULT (0),
    备注 varchar(36) NULL
)
GO

CREATE TABLE Lib_出库单主表 (
    出库单号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    对应单号 varchar(20) NULL,
    单位编号 varchar(12) NULL,
    签收单位 varchar(100) NULL,
    类型编号 varchar(3) NULL,
    签收人 varchar(24) NULL,
    仓管员 varchar(24) NULL,
    备注 varchar(200) NULL
)
GO

CREATE TABLE Lib_出库单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    出库单号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    金额合计 float NULL DEFAULT (0),
    备注 varchar(50) NULL
)
GO

CREATE TABLE Lib_盘点单主表 (
    盘点单号 varchar(13) NOT NULL PRIMARY KEY,
    日期 datetime NULL,
    盘点日期 datetime NULL,
    机构编号 varchar(12) NULL,
    盘点员 varchar(24) NULL,
    仓管员 varchar(24) NULL,
    备注 varchar(200) NULL
)
GO

CREATE TABLE Lib_盘点单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    盘点单号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    仓库编号 varchar(12) NULL,
    数量 real NULL DEFAULT (0),
    单价 real NULL DEFAULT (0),
    金额合计 float NULL DEFAULT (0),
    备注 varchar(36) NULL
)
GO

-- 审批数量 stays empty until the request is approved.
CREATE TABLE Lib_其他出库申请单主表 (
    申请编号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    申请部门 varchar(50) NULL,
    申请原因 varchar(1000) NULL,
    申请日期 datetime NULL,
    需求日期 datetime NULL,
    申请人 varchar(12) NULL,
    填单人 varchar(12) NULL,
    备注 varchar(50) NULL,
    审批标志 bit NOT NULL DEFAULT (0),
    通过标志 bit NOT NULL DEFAULT (0),
    审批人 varchar(24) NULL,
    审批日期 datetime NULL,
    审批意见 varchar(200) NULL,
    出库标志 bit NOT NULL DEFAULT (0),
    出库单号 varchar(13) NULL
)
GO

CREATE TABLE Lib_其他出库申请单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    申请编号 varchar(13) NULL,
    物料编号 varchar(12) NULL,
    单位 varchar(12) NULL,
    申请数量 real NULL DEFAULT (0),
    审批数量 real NULL,
    备注 varchar(50) NULL
)
GO

-- Money ledgers: amounts are double precision.
CREATE TABLE Cas_应收款信息表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    客户编号 varchar(12) NULL,
    日期 datetime NULL,
    对应单号 varchar(20) NULL,
    订单编号 varchar(20) NULL,
    单据金额 float NULL DEFAULT (0),
    已收金额 float NULL DEFAULT (0),
    完成标志 bit NOT NULL DEFAULT (0),
    单据类别 varchar(24) NULL,
    款项类别 varchar(24) NULL,
    备注 varchar(200) NULL,
    物料编号 varchar(12) NULL,
    物料描述 varchar(150) NULL,
    单位 varchar(12) NULL,
    数量 real NULL DEFAULT (0),
    单价 float NULL DEFAULT (0),
    金额合计 float NULL DEFAULT (0)
)
GO

CREATE TABLE Cas_应付款信息表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    供应商编号 varchar(12) NULL,
    入库单号 varchar(13) NULL,
    对应单号 varchar(20) NULL,
    日期 datetime NULL,
    单据金额 float NULL DEFAULT (0),
    已付金额 float NULL DEFAULT (0),
    完成标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Cas_日记帐表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    账号 varchar(50) NULL,
    单据编号 varchar(20) NULL,
    日期 datetime NULL,
    摘要 varchar(200) NULL,
    对应账号 varchar(50) NULL,
    借方金额 float NULL DEFAULT (0),
    贷方金额 float NULL DEFAULT (0),
    余额 float NULL DEFAULT (0),
    类别名称 varchar(12) NULL,
    支付类型 varchar(24) NULL,
    记帐员 varchar(24) NULL,
    结算货币 varchar(12) NULL
)
GO

CREATE TABLE Cas_收款单主表 (
    收款单号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    收款金额 float NULL DEFAULT (0),
    款项摘要 varchar(200) NULL,
    账号 varchar(50) NULL,
    单位编号 varchar(12) NULL,
    付款人 varchar(100) NULL,
    付款人账号 varchar(50) NULL,
    收款类型 varchar(12) NULL,
    制单人 varchar(24) NULL,
    复核人 varchar(24) NULL,
    备注 varchar(200) NULL,
    款项类别 varchar(24) NULL
)
GO

CREATE TABLE Cas_收款单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    收款单号 varchar(13) NULL,
    对应单号 varchar(20) NULL,
    收款金额 float NULL DEFAULT (0),
    应收金额 float NULL DEFAULT (0),
    单据类型 varchar(24) NULL,
    订单编号 varchar(20) NULL,
    备注 varchar(50) NULL
)
GO

CREATE TABLE Cas_付款单主表 (
    付款单号 varchar(13) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    付款金额 float NULL DEFAULT (0),
    款项摘要 varchar(200) NULL,
    账号 varchar(50) NULL,
    单位编号 varchar(12) NULL,
    收款人 varchar(100) NULL,
    收款人账号 varchar(50) NULL,
    付款类型 varchar(12) NULL,
    费用标志 bit NOT NULL DEFAULT (0),
    制单人 varchar(24) NULL,
    复核人 varchar(24) NULL,
    款项类别 varchar(24) NULL,
    结算货币 varchar(12) NULL
)
GO

CREATE TABLE Cas_付款单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    付款单号 varchar(13) NULL,
    对应单号 varchar(20) NULL,
    入库单号 varchar(20) NULL,
    支付金额 float NULL DEFAULT (0),
    单据金额 float NULL DEFAULT (0),
    单据类型 varchar(24) NULL,
    款项类别 varchar(24) NULL,
    备注 varchar(50) NULL
)
GO

CREATE TABLE Cas_费用付款子表 (
    付款单号 varchar(13) NULL,
    费用名称 varchar(50) NULL,
    生产单号 varchar(20) NULL,
    金额 float NULL DEFAULT (0),
    机构编号 varchar(12) NULL,
    备注 varchar(50) NULL
)
GO

CREATE TABLE Cas_款项交割记录表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    日期 datetime NULL,
    交出金额 float NULL DEFAULT (0),
    余额 float NULL DEFAULT (0),
    交出人 varchar(12) NULL,
    接收人 varchar(12) NULL,
    录入员 varchar(24) NULL,
    创建人 varchar(24) NULL,
    创建日期 datetime NULL,
    确认标志 bit NOT NULL DEFAULT (0),
    机构编号 varchar(12) NULL
)
GO

-- Sales notes come from outside the program; the out-library note reads them.
CREATE TABLE Sel_销售单主表 (
    销售单号 varchar(20) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    日期 datetime NULL,
    客户名称 varchar(100) NULL,
    支付方式 varchar(12) NULL,
    业务员 varchar(24) NULL,
    销售员 varchar(24) NULL,
    销售总价 float NULL DEFAULT (0),
    完成标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE Sel_销售单子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    销售单号 varchar(20) NULL,
    物料编号 varchar(12) NULL,
    仓库编号 varchar(12) NULL,
    销售单位 varchar(12) NULL,
    销售数量 real NULL DEFAULT (0),
    成本单价 real NULL DEFAULT (0)
)
GO

CREATE TABLE Sys_操作流水表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    发生时间 datetime NULL,
    操作内容 varchar(500) NULL,
    机构编号 varchar(12) NULL,
    操作员 varchar(24) NULL
)
GO

CREATE TABLE Sys_喜爱功能表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    用户编号 varchar(12) NULL,
    功能名称 varchar(50) NULL
)
GO

CREATE TABLE Sys_备忘录表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    主题 varchar(50) NULL,
    内容 varchar(2000) NULL,
    日期 datetime NULL,
    完成标志 bit NOT NULL DEFAULT (0),
    机构编号 varchar(12) NULL,
    创建人 varchar(12) NULL
)
GO

CREATE TABLE Sys_用户信息表 (
    用户编号 varchar(12) NOT NULL PRIMARY KEY,
    机构编号 varchar(12) NULL,
    用户姓名 varchar(12) NULL,
    用户密码 varchar(50) NULL, -- @binary
    生效标志 bit NOT NULL DEFAULT (0),
    部门编号 varchar(12) NULL
)
GO

CREATE TABLE Sys_用户权限表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    用户编号 varchar(12) NULL,
    功能名称 varchar(50) NULL,
    新建 bit NOT NULL DEFAULT (0),
    修改 bit NOT NULL DEFAULT (0),
    删除 bit NOT NULL DEFAULT (0),
    打印 bit NOT NULL DEFAULT (0),
    导出 bit NOT NULL DEFAULT (0),
    全查 bit NOT NULL DEFAULT (0)
)
GO

-- Function catalogue. A module row is its own parent; every other row's number begins with
-- the number of the row above it.
CREATE TABLE Sys_系统功能表 (
    功能编号 varchar(12) NOT NULL PRIMARY KEY,
    父功能号 varchar(12) NULL,
    功能名称 varchar(50) NULL
)
GO

CREATE TABLE Sys_打印格式表 (
    报表名称 varchar(50) NULL,
    生效标志 bit NOT NULL DEFAULT (0),
    主SQL语句 varchar(4000) NULL,
    子SQL语句 varchar(4000) NULL
)
GO

CREATE TABLE HR_员工信息表 (
    员工编号 varchar(10) NOT NULL PRIMARY KEY,
    员工姓名 varchar(12) NULL,
    性别 varchar(4) NULL,
    婚姻状况 varchar(50) NULL,
    民族 varchar(50) NULL,
    学历 varchar(50) NULL,
    所学专业 varchar(50) NULL,
    语言能力 varchar(50) NULL,
    部门编号 varchar(4) NULL,
    职务 varchar(50) NULL,
    上级主管 varchar(50) NULL,
    直接主管 varchar(50) NULL,
    联系电话 varchar(30) NULL,
    手机号码 varchar(30) NULL,
    户口所在地 varchar(200) NULL,
    现在住址 varchar(200) NULL,
    身份证号 varchar(24) NULL,
    资格证书 varchar(50) NULL,
    机构编号 varchar(2) NULL,
    出生日期 datetime NULL,
    入职日期 datetime NULL,
    离职标志 bit NOT NULL DEFAULT (0),
    离职日期 datetime NULL,
    员工照片 image NULL
)
GO

CREATE TABLE HR_员工受教育子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    员工编号 varchar(10) NULL,
    开始日期 datetime NULL,
    结束日期 datetime NULL,
    学校名称 varchar(100) NULL,
    所修专业 varchar(50) NULL,
    毕业标志 bit NOT NULL DEFAULT (0)
)
GO

CREATE TABLE HR_员工工作经历子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    员工编号 varchar(10) NULL,
    工作单位 varchar(100) NULL,
    开始日期 datetime NULL,
    结束日期 datetime NULL,
    所在部门 varchar(50) NULL,
    职位 varchar(50) NULL,
    离职原因 varchar(200) NULL
)
GO

CREATE TABLE HR_员工家庭成员子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    员工编号 varchar(10) NULL,
    姓名 varchar(12) NULL,
    关系 varchar(12) NULL,
    工作单位 varchar(100) NULL,
    联系电话 varchar(30) NULL
)
GO

CREATE TABLE HR_员工表现子表 (
    序号 int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    员工编号 varchar(10) NULL,
    日期 datetime NULL,
    表现描述 varchar(500) NULL,
    录入员 varchar(24) NULL
)
GO
