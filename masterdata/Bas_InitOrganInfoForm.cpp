#include "masterdata/Bas_InitOrganInfoForm.h"

#include "core/MessageService.h"
#include "core/services/Organisations.h"
#include "db/Connection.h"
#include "db/Quote.h"

#include <QGridLayout>
#include <QLineEdit>

namespace masterdata {

Bas_InitOrganInfoForm::Bas_InitOrganInfoForm(QWidget* parent)
    : core::RecordEditForm(parent), m_number(new QLineEdit), m_name(new QLineEdit), m_phone(new QLineEdit),
      m_complaintPhone(new QLineEdit)
{
    setObjectName(QStringLiteral("Bas_InitOrganInfoForm"));
    setWindowTitle(QStringLiteral("机构信息设置"));
    setTable(QStringLiteral("Bas_机构信息表"), QStringLiteral("机构编号"));
    setOrganisationScoped(false);

    m_number->setObjectName(QStringLiteral("Edit1"));
    m_number->setMaxLength(2);
    m_number->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
    m_name->setObjectName(QStringLiteral("Edit2"));
    m_name->setMaxLength(100);
    m_phone->setObjectName(QStringLiteral("Edit3"));
    m_phone->setMaxLength(24);
    m_complaintPhone->setObjectName(QStringLiteral("Edit4"));
    m_complaintPhone->setMaxLength(24);

    placeBox(0, 0, QStringLiteral("机构编号:"), m_number);
    placeBox(0, 1, QStringLiteral("机构名称:"), m_name);
    placeBox(1, 0, QStringLiteral("联系电话:"), m_phone);
    placeBox(1, 1, QStringLiteral("投诉电话:"), m_complaintPhone);
    editLayout()->setColumnStretch(1, 1);
    editLayout()->setColumnStretch(3, 2);

    addField(QStringLiteral("机构编号"), m_number);
    addField(QStringLiteral("机构名称"), m_name);
    addField(QStringLiteral("联系电话"), m_phone);
    addField(QStringLiteral("投诉电话"), m_complaintPhone);
    addRequired(m_number);
    addRequired(m_name);
    addUniqueCheck(m_number, QStringLiteral("机构编号"), false,
                   QStringLiteral("您输入的机构编号已经被使用，请使用其他的机构编号！"));
    addUniqueCheck(m_name, QStringLiteral("机构名称"), false,
                   QStringLiteral("该机构在系统中已经被定义过，不能存在相同机构名称的记录！"));

    addGridColumn(QStringLiteral("机构编号"), QStringLiteral("机构编号"));
    addGridColumn(QStringLiteral("机构名称"), QStringLiteral("机构名称"));
    addGridColumn(QStringLiteral("联系电话"), QStringLiteral("联系电话"));
    addGridColumn(QStringLiteral("投诉电话"), QStringLiteral("投诉电话"));
    finishSetup();
}

QString Bas_InitOrganInfoForm::listStatement() const
{
    return QStringLiteral("Select * From Bas_机构信息表 Where (机构编号=%1)").arg(db::quote(organisation()));
}

bool Bas_InitOrganInfoForm::mayDelete(const QString& key)
{
    if (key == QLatin1String(kFirstOrganisation)) {
        core::showMessage(QStringLiteral("不能删除该机构内容!"));
        return false;
    }
    return true;
}

bool Bas_InitOrganInfoForm::checkBox(QWidget* box, Moment moment)
{
    if (box == m_number && !m_number->text().isEmpty() && m_number->text().size() != 2) {
        refuseBox(m_number, QStringLiteral("您输入的机构编号不正确，机构编号为两位的任意的数字！"), false);
        return false;
    }
    return RecordEditForm::checkBox(box, moment);
}

void Bas_InitOrganInfoForm::writeNew(db::Connection& connection)
{
    RecordEditForm::writeNew(connection);
    // Every organisation needs its business-process control row and starting dictionary;
    // they are written with it or not at all.
    core::addOrganisationRows(connection, m_number->text());
}

QString Bas_InitOrganInfoForm::newLogText() const
{
    return QStringLiteral("新建机构信息，机构编号：") + m_number->text() + QStringLiteral("机构名称：") +
           m_name->text();
}

QString Bas_InitOrganInfoForm::modifyLogText() const
{
    return QStringLiteral("修改机构信息，机构编号：") + m_number->text() + QStringLiteral(" 改机构名称为：") +
           m_name->text();
}

} // namespace masterdata
