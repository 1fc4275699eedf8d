#include "masterdata/Bas_InitLibBoxInfoForm.h"

#include "core/services/DocumentNumbers.h"
#include "masterdata/OrganisationLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace masterdata {

Bas_InitLibBoxInfoForm::Bas_InitLibBoxInfoForm(QWidget* parent)
    : core::RecordEditForm(parent), m_organisation(new QComboBox), m_number(new QLabel),
      m_name(new QLineEdit), m_purpose(new QLineEdit),
      m_finishedGoods(new QCheckBox(QStringLiteral("成品仓")))
{
    setObjectName(QStringLiteral("Bas_InitLibBoxInfoForm"));
    setWindowTitle(QStringLiteral("仓库信息设置"));
    setTable(QStringLiteral("Bas_仓库信息表"), QStringLiteral("仓库编号"));

    m_organisation->setObjectName(QStringLiteral("DBLookupComboBox1"));
    fillOrganisationBox(m_organisation);
    m_number->setObjectName(QStringLiteral("NumberLabel"));
    m_number->setFrameShape(QFrame::Panel);
    m_number->setFrameShadow(QFrame::Sunken);
    m_number->setMinimumWidth(80);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMaxLength(50);
    m_purpose->setObjectName(QStringLiteral("Edit2"));
    m_purpose->setMaxLength(50);
    m_finishedGoods->setObjectName(QStringLiteral("CheckBox1"));

    placeBox(0, 0, QStringLiteral("机构名称:"), m_organisation);
    placeBox(0, 1, QStringLiteral("仓库编号:"), m_number);
    placeBox(1, 0, QStringLiteral("仓库名称:"), m_name);
    placeBox(1, 1, QStringLiteral("仓库用途:"), m_purpose);
    editLayout()->addWidget(m_finishedGoods, 2, 1);
    editLayout()->setColumnStretch(1, 1);
    editLayout()->setColumnStretch(3, 1);

    addField(QStringLiteral("仓库编号"), m_number);
    addField(QStringLiteral("仓库名称"), m_name);
    addField(QStringLiteral("仓库用途"), m_purpose);
    // 新建 leaves the check box as it was.
    addField(QStringLiteral("默认标志"), m_finishedGoods, KeepOnNew);
    setFirstBox(m_organisation);
    setKeyGenerator([this](db::Connection& c) {
        return core::newMasterNumber(c, table(), keyColumn(), m_organisation->currentData().toString());
    });
    watchBox(m_organisation);
    addRequired(m_name);
    addUniqueCheck(m_name, QStringLiteral("仓库名称"), true,
                   QStringLiteral("该仓库名称在本机构中已经定义过，不能重复定义！"));

    addGridColumn(QStringLiteral("仓库编号"), QStringLiteral("仓库编号"));
    addGridColumn(QStringLiteral("仓库名称"), QStringLiteral("仓库名称"));
    addGridColumn(QStringLiteral("仓库用途"), QStringLiteral("仓库用途"));
    addGridColumn(QStringLiteral("默认标志"), QStringLiteral("成品仓标志"), true);
    finishSetup();
}

bool Bas_InitLibBoxInfoForm::checkBox(QWidget* box, Moment moment)
{
    // Leaving the organisation box in a new record draws the number again.
    if (box == m_organisation)
        return moment == Moment::Saving || regenerateKey();
    return RecordEditForm::checkBox(box, moment);
}

QString Bas_InitLibBoxInfoForm::newLogText() const
{
    return QStringLiteral("新建仓库信息，仓库编号：") + m_number->text() + QStringLiteral(" 仓库名称：") +
           m_name->text();
}

QString Bas_InitLibBoxInfoForm::modifyLogText() const
{
    return QStringLiteral("修改仓库信息，仓库编号：") + m_number->text();
}

} // namespace masterdata
