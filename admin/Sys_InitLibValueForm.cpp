/*
 * Sets a material's opening stock. A category chooser lists the organisation's materials together
 * with their stock rows. Double-clicking a row copies its figures into the boxes, and 保存 writes
 * them in one transaction through StockLedger::setInitialStock. The stock value is worked out by
 * stock::initialStockValue when the quantity or cost box is left and again before saving. The
 * chosen row's warehouse number in m_warehouse and the material label are what save() needs, and
 * both are cleared after a successful save, so each save needs a fresh choice.
 */
#include "admin/Sys_InitLibValueForm.h"

#include "core/ChooserBox.h"
#include "core/MessageService.h"
#include "core/RowSetModel.h"
#include "core/WindowServices.h"
#include "core/services/Refusal.h"
#include "core/services/Session.h"
#include "core/services/StockLedger.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

using namespace core;

namespace {

// The code holds its Chinese text as UTF-8 char literals; s() turns them into QStrings.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The chooser's key is the chosen category's 类别编号, which listMaterials() adds as a filter; the one
// ? is the organisation number.
const ChooserSource kCategories{.statement =
                                    "Select 类别编号, 类别名称 From Bas_物料类别表 Where (机构编号=?) "
                                    "Order By 类别编号",
                                .keyColumn = "类别编号",
                                .text = "{类别名称}"};

// Every material of the organisation and category, with its stock figures where it has a
// stock row.
const char* const kMaterials =
    "SELECT Bas_物料信息表.物料编号, Bas_物料信息表.物料描述, Bas_物料信息表.规格, Bas_物料信息表.库存单位, "
    "Bas_仓库信息表.仓库名称, Lib_库存信息表.实有库存, Lib_库存信息表.在途库存, Lib_库存信息表.最低库存量, "
    "Lib_库存信息表.最高库存量, Lib_库存信息表.平均成本, Lib_库存信息表.库存成本, Bas_物料信息表.仓库编号,"
    "Bas_物料信息表.单位 FROM Bas_物料信息表 LEFT OUTER JOIN Bas_仓库信息表 ON Bas_物料信息表.仓库编号 = "
    "Bas_仓库信息表.仓库编号 FULL OUTER JOIN Lib_库存信息表 ON Bas_物料信息表.物料编号 = "
    "Lib_库存信息表.物料编号 "
    "WHERE (Bas_物料信息表.机构编号 = ?)";

QString shown(const QVariant& value, int decimals)
{
    return QString::number(value.toDouble(), 'f', decimals);
}

} // namespace

Sys_InitLibValueForm::Sys_InitLibValueForm(QWidget* parent)
    : EditFormBase(parent), m_category(new ChooserBox(kCategories, this)), m_grid(new QTableView(this)),
      m_model(new RowSetModel(this)), m_warehouseName(new QLineEdit(this)), m_material(new QLabel(this)),
      m_description(new QLabel(this)), m_size(new QLabel(this)), m_unit(new QLabel(this)),
      m_onHand(new QLineEdit(this)), m_inTransit(new QLineEdit(this)), m_averageCost(new QLineEdit(this)),
      m_minimum(new QLineEdit(this)), m_maximum(new QLineEdit(this)), m_value(new QLabel(this)),
      m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("Sys_InitLibValueForm"));
    setWindowTitle(s("库存初始化"));
    // Needs::Nothing keeps 保存 available at all times; save() itself refuses incomplete input.
    addCommand(
        QStringLiteral("ToolButton1"), s("保存"), s("按下本钮将会保存物料的期初库存，按CTRL+S也可以保存！"),
        QStyle::SP_DialogSaveButton, [this] { save(); }, Needs::Nothing, QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(QStringLiteral("ToolButton2"), s(" 关闭 "), s("按下本钮将会关闭本窗口！"),
               QStyle::SP_DialogCloseButton, [this] { closeWindow(); });

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* pick = new QGridLayout;
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    placeCaptioned(pick, 0, 0, s("物料类别"), m_category);
    left->addLayout(pick);
    m_model->setColumns({{"物料编号", nullptr, Format::Text, 90}, {"物料描述", nullptr, Format::Text, 200}});
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(1, 200);
    left->addWidget(m_grid, 1);
    columns->addLayout(left, 1);

    auto* area = new QFrame(this);
    area->setFrameShape(QFrame::StyledPanel);
    auto* fields = new QGridLayout(area);
    for (QLabel* label : {m_material, m_description, m_size, m_unit, m_value}) {
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(160);
    }
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The warehouse name is only shown; the warehouse number that is saved comes from the chosen
    // row and is kept in m_warehouse.
    m_warehouseName->setReadOnly(true);
    // The in-transit box is hidden but still used: it is filled from the row, added into the
    // computed value and saved, so the user cannot change it.
    m_inTransit->hide();
    struct
    {
        QWidget* box;
        const char* name;
    } const names[] = {{m_warehouseName, "Edit1"},  {m_onHand, "Edit2"},    {m_inTransit, "Edit3"},
                       {m_averageCost, "Edit4"},    {m_minimum, "Edit5"},   {m_maximum, "Edit6"},
                       {m_value, "Label11"},        {m_material, "Label7"}, {m_description, "Label8"},
                       {m_size, "Label9"}, {m_unit, "Label10"}};
    for (const auto& n : names)
        n.box->setObjectName(QString::fromUtf8(n.name));
    int row = 0;
    placeCaptioned(fields, row++, 0, s("仓库名称"), m_warehouseName);
    placeCaptioned(fields, row++, 0, s("物料编号"), m_material);
    placeCaptioned(fields, row++, 0, s("物料描述"), m_description);
    placeCaptioned(fields, row++, 0, s("物料规格"), m_size);
    placeCaptioned(fields, row++, 0, s("库存单位"), m_unit);
    // Each figure box accepts only plain decimal notation, with no exponent, and gets the focus
    // filter that clears a zero; the order of the list gives the order of the rows on the form.
    for (const auto& [box, caption] : {std::pair{m_onHand, "实有库存"}, std::pair{m_averageCost, "平均成本"},
                                       std::pair{m_minimum, "最低库存"}, std::pair{m_maximum, "最高库存"}}) {
        auto* validator = new QDoubleValidator(box);
        validator->setNotation(QDoubleValidator::StandardNotation);
        box->setValidator(validator);
        box->setAlignment(Qt::AlignRight);
        box->installEventFilter(this);
        placeCaptioned(fields, row++, 0, s(caption), box);
    }
    placeCaptioned(fields, row++, 0, s("库存成本"), m_value);
    fields->setRowStretch(row, 1);
    stretchBoxColumns(fields);
    columns->addWidget(area, 1);
    body()->addLayout(columns, 1);
    m_notice->setObjectName(QStringLiteral("StatusNotice"));
    m_notice->setText(s("注意：本功能只能用于设置仓库期初数据，仓库正式使用后不能用于修改仓库数据。"));
    m_notice->setStyleSheet(QStringLiteral("color: red;"));
    body()->addWidget(m_notice);
    setGrid(m_grid, s("双击物料可以设置该物料的期初库存！"));
    // Only quantity and average cost change the computed value, so only leaving these two boxes
    // recomputes it, through boxLeft().
    checkOnLeaving(m_onHand);
    checkOnLeaving(m_averageCost);

    // These zeros must match, text for text, what eventFilter compares against: "0.000" for the
    // quantity boxes and "0.000000" for cost. A different number of decimals would stop the box
    // from clearing when it gets focus.
    for (QLineEdit* box : {m_onHand, m_inTransit, m_minimum, m_maximum})
        box->setText(shown(0, 3));
    m_averageCost->setText(shown(0, 6));
    m_value->setText(shown(0, 2));

    connect(m_grid, &QTableView::doubleClicked, this,
            [this](const QModelIndex& at) { chooseMaterial(at.row()); });
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { listMaterials(); });
    // Adding the first item already selects index 0, so this usually emits no change; that is why
    // listMaterials() is called directly afterwards.
    if (m_category->count() > 0)
        m_category->setCurrentIndex(0);
    listMaterials();
}

// Maps a column name to its box. Columns that have no editable box, such as 库存成本 or 物料编号, give
// nullptr.
QLineEdit* Sys_InitLibValueForm::edit(const char* column) const
{
    const QString c = s(column);
    if (c == u"实有库存")
        return m_onHand;
    if (c == u"在途库存")
        return m_inTransit;
    if (c == u"平均成本")
        return m_averageCost;
    if (c == u"最低库存量")
        return m_minimum;
    if (c == u"最高库存量")
        return m_maximum;
    if (c == u"仓库名称")
        return m_warehouseName;
    return nullptr;
}

void Sys_InitLibValueForm::listMaterials()
{
    QString sql = s(kMaterials);
    QVariantList params{Session::current().organisation};
    // An empty key lists every material of the organisation whatever its category.
    if (!m_category->key().isEmpty()) {
        sql += s(" AND (Bas_物料信息表.类别编号=?)");
        params << m_category->key();
    }
    try {
        // The full join may give a material one row per stock row; 物料编号 with the warehouse
        // orders them.
        m_model->setQuery(mainConnection(), sql, params, s("Bas_物料信息表.物料编号"),
                          {s("Bas_物料信息表.物料编号"), s("Lib_库存信息表.仓库编号")});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("列出物料"));
    }
}

void Sys_InitLibValueForm::chooseMaterial(int row)
{
    // A double-click outside the rows, which gives row -1, is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    auto value = [&](const char* column) { return m_model->value(row, s(column)); };
    m_warehouseName->setText(value("仓库名称").toString());
    m_warehouse = value("仓库编号").toString();
    m_material->setText(value("物料编号").toString());
    m_description->setText(value("物料描述").toString());
    m_size->setText(value("规格").toString());
    m_unit->setText(value("单位").toString());
    // Rows whose stock columns are null because of the outer joins show zeros here, through
    // shown().
    m_onHand->setText(shown(value("实有库存"), 3));
    m_inTransit->setText(shown(value("在途库存"), 3));
    m_averageCost->setText(shown(value("平均成本"), 6));
    m_minimum->setText(shown(value("最低库存量"), 3));
    m_maximum->setText(shown(value("最高库存量"), 3));
    m_value->setText(shown(value("库存成本"), 2));
    m_onHand->setFocus();
}

void Sys_InitLibValueForm::computeValue()
{
    // Text that does not parse, or that is only partly typed, counts as 0 in the value.
    m_value->setText(
        shown(stock::initialStockValue(m_onHand->text().toDouble(), m_inTransit->text().toDouble(),
                                       m_averageCost->text().toDouble()),
              2));
}

void Sys_InitLibValueForm::boxLeft(QWidget* box)
{
    if (box == m_onHand || box == m_averageCost)
        computeValue();
}

bool Sys_InitLibValueForm::eventFilter(QObject* watched, QEvent* event)
{
    // A zero display empties as the user enters the box, for typing.
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // The zero is compared at the box's own precision, so "0.000000" empties the cost box
            // and "0.000" empties a quantity box; any other value is kept for editing.
            const QString zero = shown(0, box == m_averageCost ? 6 : 3);
            if (box->text() == zero)
                box->clear();
        }
    }
    // The event always goes on to the base class, so clearing the box never consumes the focus
    // event.
    return EditFormBase::eventFilter(watched, event);
}

void Sys_InitLibValueForm::save()
{
    // Recomputing first keeps the label right even when 保存 is pressed without leaving the box.
    computeValue();
    if (m_warehouse.isEmpty() || m_material->text().isEmpty()) {
        showMessage(s("请选择物料, 后输入库存数量与成本价再进行保存!"));
        m_grid->setFocus();
        return;
    }
    // Quantity and average cost must be above zero; the minimum, maximum and in-transit figures
    // are saved without checks.
    if (m_onHand->text().trimmed().isEmpty() || m_onHand->text().toDouble() <= 0) {
        showMessage(s("请输入库存数量, 再进行保存!"));
        m_onHand->setFocus();
        return;
    }
    if (m_averageCost->text().trimmed().isEmpty() || m_averageCost->text().toDouble() <= 0) {
        showMessage(s("请输入平均成本, 然后再进行保存!"));
        m_averageCost->setFocus();
        return;
    }
    stock::InitialStock figures;
    figures.material = m_material->text();
    figures.warehouse = m_warehouse;
    figures.onHand = m_onHand->text().toDouble();
    figures.inTransit = m_inTransit->text().toDouble();
    figures.averageCost = m_averageCost->text().toDouble();
    // The stored value is computed from the parsed numbers, not from the label text rounded to 2
    // decimals.
    figures.value = stock::initialStockValue(figures.onHand, figures.inTransit, figures.averageCost);
    figures.minimum = m_minimum->text().toDouble();
    figures.maximum = m_maximum->text().toDouble();
    try {
        db::Connection& c = mainConnection();
        // A database error is reported as a communication failure, and the boxes keep what was
        // typed so the save can be tried again.
        db::runTransaction(c, [&] { stock::StockLedger(c).setInitialStock(figures); });
    } catch (const db::Error&) {
        showMessage(s("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
        return;
    } catch (const core::Refusal& r) {
        // The ledger would not take the figures (the stock row lies in another warehouse):
        // nothing is written, and what was typed stays for the user to put right.
        showMessage(r.message());
        return;
    }
    // The log entry is written only after the transaction succeeds, and it records the quantity
    // exactly as typed.
    writeOperationLog(s("库存初始化, 物料编号: ") + figures.material + s(" 数量: ") + m_onHand->text());
    showNotice(s("提示信息"), s("库存信息设置成功! 可以设置其他物料!"),
               {.stayMs = 1000, .riseMs = 200, .clickHides = false});
    // The list is run again so the grid shows the figures just saved.
    listMaterials();
    // The next save needs a material chosen again.
    m_material->clear();
    m_warehouse.clear();
}

} // namespace admin
