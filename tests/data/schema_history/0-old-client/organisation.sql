-- Rows every new organisation starts with, in the system's own statement form. {机构编号}
-- stands for the organisation number, quoted.

-- No document waits for manual approval until the site turns it on.
INSERT INTO Sys_业务流程控制表 (机构编号, 生产单审批, 采购订单审批, 购退单审批, 其他出库审批) VALUES ({机构编号}, 0, 0, 0, 0)
GO

-- Starting values of the data dictionary. 费用信息设置 and 工艺信息设置 have no window to
-- maintain them, so a site has only what it starts with.
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '个')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '张')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '件')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '套')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '米')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '平方米')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '千克')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '卷')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '盒')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '计量单位设置', '本')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '付款方式设置', '现金')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '付款方式设置', '转帐')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '付款方式设置', '月结')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '付款方式设置', '货到付款')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '设计')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '制版')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '印刷')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '裁切')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '覆膜')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '装订')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工序设置', '安装')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '喷绘')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '写真')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '丝印')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '覆膜')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '裱板')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '雕刻')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '生产工艺设置', '烫金')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '喷绘')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '写真')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '丝印')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '覆膜')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '裱板')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '雕刻')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '工艺信息设置', '烫金')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '款项摘要设置', '货款')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '款项摘要设置', '预收款')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '款项摘要设置', '退款')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '款项摘要设置', '其他')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '费用信息设置', '运费')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '费用信息设置', '加工费')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '费用信息设置', '安装费')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '费用信息设置', '其他费用')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工类别设置', '经理')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工类别设置', '主管')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工类别设置', '设计师')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工类别设置', '业务员')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工类别设置', '操作工')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工类别设置', '文员')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工班别设置', '白班')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '员工班别设置', '夜班')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '学历信息设置', '初中')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '学历信息设置', '高中')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '学历信息设置', '中专')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '学历信息设置', '大专')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '学历信息设置', '本科')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '学历信息设置', '硕士')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '婚姻状况设置', '未婚')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '婚姻状况设置', '已婚')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '民族信息设置', '汉族')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '民族信息设置', '回族')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '民族信息设置', '满族')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '民族信息设置', '壮族')
GO
INSERT INTO Bas_数据字典表 (机构编号, 项目, 名称) VALUES ({机构编号}, '民族信息设置', '其他')
GO
