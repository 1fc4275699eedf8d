#include "masterdata/Bas_InitDeptInfoFrom.h"

#include "core/MessageService.h"
#include "core/services/DocumentNumbers.h"
#include "core/print/GridExport.h"
#include "db/Error.h"
#include "masterdata/OrganisationLookup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace masterdata {

Bas_InitDeptInfoFrom::Bas_InitDeptInfoFrom(QWidget* parent)
    : core::RecordEditForm(parent), m_organisation(new QComboBox), m_number(new QLineEdit),
      m_name(new QLineEdit), m_head(new QLineEdit)
{
    setObjectName(QStringLiteral("Bas_InitDeptInfoFrom"));
    setWindowTitle(QStringLiteral("部门信息设置"));
    setTable(QStringLiteral("Bas_部门信息表"), QStringLiteral("部门编号"));

    // The department window's own toolbar: 导出 between 保存 and 重做, and its own hints.
    addToolButton(
        QStringLiteral("ToolButton5"), QStringLiteral("导出"), QString(), QStyle::SP_DialogYesButton,
        [this] { exportList(); }, QStringLiteral("ToolButton6"));
    toolButton(QStringLiteral("ToolButton6"))->setText(QStringLiteral("重做"));
    toolButton(QStringLiteral("ToolButton7"))->setText(QStringLiteral(" 退 出 "));
    const std::pair<const char*, QString> hints[] = {
        {"ToolButton1", QStringLiteral("按下本按钮将会新建一项新的记录！")},
        {"ToolButton2", QStringLiteral("按下本按钮将会修改选择的旧记录！")},
        {"ToolButton3", QStringLiteral("按下本按钮将会删除选择的旧记录！")},
        {"ToolButton4", QStringLiteral("按下本按钮将会保存现在所新建或修改的记录！")},
        {"ToolButton5", QStringLiteral("按下本按钮将会导出当前表中的记录！")},
        {"ToolButton6", QStringLiteral("按下本按钮将会消取新建与修改操作！")},
        {"ToolButton7", QStringLiteral("按下本按钮将会关闭本窗口，若没有保存记录则为取消！")},
    };
    for (const auto& [name, hint] : hints)
        setHint(toolButton(QLatin1String(name)), hint);
    setHint(grid(), QStringLiteral("在表中按下“CTRL+F”可以查询表中的所有记录！"));
    setHint(grid()->viewport(), QStringLiteral("在表中按下“CTRL+F”可以查询表中的所有记录！"));
    setEnterWrapsToNextRow(true);

    m_messages.newWhileNew = QStringLiteral("您已经新建了条记录，目前还没有保存，请先完成该记录再进行新建！");
    m_messages.newWhileModify = QStringLiteral("您正在修改一条记录，目前还没有保存，请先保存后再进行新建！");
    m_messages.newSaved = QStringLiteral("新建部门信息保存成功!");
    m_messages.modifySaved = QStringLiteral("修改部门信息保存成功!");

    m_organisation->setObjectName(QStringLiteral("DBLookupComboBox1"));
    fillOrganisationBox(m_organisation);
    m_number->setObjectName(QStringLiteral("Edit1"));
    m_number->setMaxLength(4);
    m_number->setReadOnly(true);
    m_name->setObjectName(QStringLiteral("Edit2"));
    m_name->setMaxLength(50);
    m_head->setObjectName(QStringLiteral("Edit3"));
    m_head->setMaxLength(12);

    placeBox(0, 0, QStringLiteral("所属机构:"), m_organisation);
    placeBox(0, 1, QStringLiteral("部门编号:"), m_number);
    placeBox(1, 0, QStringLiteral("部门名称:"), m_name);
    placeBox(1, 1, QStringLiteral("部门主管:"), m_head);
    editLayout()->setColumnStretch(1, 1);
    editLayout()->setColumnStretch(3, 1);

    addField(QStringLiteral("部门编号"), m_number);
    addField(QStringLiteral("部门名称"), m_name);
    addField(QStringLiteral("部门主管"), m_head);
    setFirstBox(m_organisation);
    setKeyGenerator([this](db::Connection& c) {
        return core::newMasterNumber(c, table(), keyColumn(), m_organisation->currentData().toString());
    });
    watchBox(m_organisation);
    addRequired(m_name, QStringLiteral("该项为必填项，请填入部门名称再进行保存！"));
    addRequired(m_number, QStringLiteral("该项为必填项，请填入部门编号再进行保存！"));
    addUniqueCheck(m_name, QStringLiteral("部门名称"), true,
                   QStringLiteral("该机构下的部门名称已经在系统中定义过, 不能重复定义!"));

    addGridColumn(QStringLiteral("部门编号"), QStringLiteral("部门编号"));
    addGridColumn(QStringLiteral("部门名称"), QStringLiteral("部门名称"));
    addGridColumn(QStringLiteral("部门主管"), QStringLiteral("部门主管"));
    finishSetup();
}

void Bas_InitDeptInfoFrom::exportList()
{
    if (!checkRight(QStringLiteral("导出")))
        return;
    // The list as it stands, whatever it holds: above the header the organisation and the
    // window's caption.
    print::ExportLayout layout;
    layout.titles = {{1, 3, organisation()}, {2, 3, caption()}};
    layout.headerRow = 4;
    layout.notInstalledMessage = QStringLiteral("你没有安装微软件的EXCEL200以上程序!不存在！");
    layout.fileBaseName = caption();
    print::exportGrid(*listModel(), layout, this);
}

bool Bas_InitDeptInfoFrom::checkBox(QWidget* box, Moment moment)
{
    if (box == m_organisation)
        return moment == Moment::Saving || regenerateKey();
    // The name is checked only while an organisation is chosen.
    if (box == m_name && m_organisation->currentData().toString().isEmpty())
        return true;
    return RecordEditForm::checkBox(box, moment);
}

QString Bas_InitDeptInfoFrom::newLogText() const
{
    return QStringLiteral("新建部门信息；部门编号：") + m_number->text() + QStringLiteral(" 部门名称：") +
           m_name->text();
}

QString Bas_InitDeptInfoFrom::modifyLogText() const
{
    return QStringLiteral("修改部门信息；部门编号：") + m_number->text() + QStringLiteral(" 部门名称：") +
           m_name->text();
}

void Bas_InitDeptInfoFrom::reportSaveFailure(const db::Error& error)
{
    // The department window reports a failed save in the error box, with the database's words.
    core::showError(QString(), error.text());
}

} // namespace masterdata
