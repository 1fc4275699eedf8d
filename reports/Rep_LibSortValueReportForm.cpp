/*
 * Builds the 出入库分类表 window, which totals quantity and value per material for one movement type
 * over a date range. When a production note is chosen, it totals instead the 201 issues booked
 * through that note's pick plans. The type chooser and the read-only note field are kept
 * consistent: choosing a note forces the type to kPickIssue, while picking any other type, or
 * pressing Delete, clears the note. compute chooses one of two grouped statements, runs it once
 * and loads the whole result into the ResultTable with a 合计 footer. Print and export pick their
 * titles by whether the type box is visible.
 */
#include "reports/Rep_LibSortValueReportForm.h"

#include "core/ChooserBox.h"
#include "core/Condition.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowRegistry.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "core/services/Refusal.h"
#include "db/Connection.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace reports {

namespace {

using core::Format;

// The fields kept from the result rows. 类型编号 and 生产单号 are kept even though the grid does not show
// them.
const QStringList kFields = {
    QStringLiteral("物料编号"), QStringLiteral("物料描述"), QStringLiteral("规格"),
    QStringLiteral("单位"),     QStringLiteral("总数量"),   QStringLiteral("总金额"),
    QStringLiteral("类型名称"), QStringLiteral("类型编号"), QStringLiteral("生产单号")};

QList<core::GridColumn> gridColumns()
{
    // Only 总金额 carries the total flag, so the 合计 footer shows the money sum alone.
    return {{"物料编号"},
            {"物料描述"},
            {"规格"},
            {"单位"},
            {"总数量", nullptr, Format::Quantity},
            {"总金额", nullptr, Format::Money, 0, true},
            {"类型名称"}};
}

// Every movement type is listed by number, with a blank first entry. The blank gives an empty key,
// which compute refuses.
const core::ChooserSource kTypes = {
    .statement = "Select * From Bas_移动类型表 Order BY 类型编号",
    .keyColumn = "类型编号",
    .text = "{类型编号}  {类型名称}",
    .blankFirst = true,
};

// The issue type a production note's pick plans book.
const QString kPickIssue = QStringLiteral("201");

} // namespace

Rep_LibSortValueReportForm::Rep_LibSortValueReportForm(QWidget* parent)
    : ReportForm("Rep_LibSortValueReportForm", "出入库分类表", OrganisationChoice | DateRange, parent),
      m_result(new ResultTable(kFields, gridColumns(), this)), m_type(new core::ChooserBox(kTypes, this)),
      m_noteArea(new QWidget(this)), m_note(new QLineEdit(m_noteArea))
{
    setResultModel(m_result);
    // Both conditions share one row of the condition area: the type in columns 0–1 and the note in
    // columns 2–3.
    const int row = nextRow();
    m_type->setObjectName(QStringLiteral("出入库类型"));
    auto* typeLabel = new QLabel(QStringLiteral("出入库类型:"), this);
    typeLabel->setObjectName(QStringLiteral("出入库类型Label"));
    typeLabel->setBuddy(m_type);
    conditionArea()->addWidget(typeLabel, row, 0);
    conditionArea()->addWidget(m_type, row, 1);

    m_noteArea->setObjectName(QStringLiteral("生产单号"));
    auto* noteLayout = new QHBoxLayout(m_noteArea);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    m_note->setObjectName(QStringLiteral("生产单号Edit"));
    // The note field cannot be typed into. It is filled only through chooseNote or setNote, and
    // emptied by Delete or by a change of type.
    m_note->setReadOnly(true);
    // The event filter is what lets Delete clear a field that takes no typing.
    m_note->installEventFilter(this);
    auto* button = new QToolButton(m_noteArea);
    button->setObjectName(QStringLiteral("生产单号Button"));
    button->setText(QStringLiteral("..."));
    noteLayout->addWidget(m_note, 1);
    noteLayout->addWidget(button);
    auto* noteLabel = new QLabel(QStringLiteral("生产单号:"), this);
    noteLabel->setObjectName(QStringLiteral("生产单号Label"));
    noteLabel->setBuddy(m_note);
    conditionArea()->addWidget(noteLabel, row, 2);
    conditionArea()->addWidget(m_noteArea, row, 3);
    connect(button, &QToolButton::clicked, this, &Rep_LibSortValueReportForm::chooseNote);
    // A production note is counted by its pick issues only: any other type gives it up.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        // Switching to kPickIssue keeps the note. Any other key, the blank one included, clears
        // it.
        if (m_type->key() != kPickIssue)
            m_note->clear();
    });
}

bool Rep_LibSortValueReportForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only Delete on the note field is consumed; every other event goes on to the base class.
    if (watched == m_note && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_note->clear();
        return true;
    }
    return ReportForm::eventFilter(watched, event);
}

void Rep_LibSortValueReportForm::setNote(const QString& note)
{
    m_note->setText(note);
    // An empty note leaves the type as it is. A non-empty note switches the type to kPickIssue,
    // and the change handler then sees kPickIssue and leaves the note in place.
    if (!note.isEmpty())
        m_type->setKey(kPickIssue);
}

void Rep_LibSortValueReportForm::chooseNote()
{
    // The production notes' list belongs to the production windows; it is found by its name.
    const QString component = QStringLiteral("Pro_ListProductNoteForm");
    // An open list window is reused. Otherwise one is made from the registered factory and owned
    // by made, which destroys it when this method returns.
    core::PickListForm* list = core::PickListForm::find(component);
    std::unique_ptr<QWidget> made;
    if (!list) {
        const core::WindowFactory make = core::windowFactory(component);
        // A missing factory gives null, and so does a made window that is not a PickListForm; both
        // lead to the message below.
        made.reset(make ? make() : nullptr);
        list = qobject_cast<core::PickListForm*>(made.get());
    }
    if (!list) {
        core::showMessage(QStringLiteral("本系统还没有提供生产单的选择窗口, 暂时不能选择生产单!"));
        return;
    }
    // The description is copied by value here, so the list can still open after made has freed the
    // window.
    const core::PickList description = list->list();
    // The chosen row's 生产单号 becomes the note. The condition keeps only notes whose 通过标志 equals 1.
    core::PickListForm::open(description, this, QStringLiteral("出入库分类表"),
                             [this](const db::RowSet& rows, int row) {
                                 setNote(rows.field(row, QStringLiteral("生产单号")).asString());
                                 return true;
                             },
                             true, {core::Condition::equals(QStringLiteral("Pro_生产单主表.通过标志"), 1)});
}

bool Rep_LibSortValueReportForm::typeShown() const
{
    return !m_type->isHidden();
}

bool Rep_LibSortValueReportForm::compute(StatisticsProgress& progress)
{
    const QString type = m_type->key();
    const QString note = m_note->text().trimmed();
    // This check comes first, so a blank type is refused even when a note is chosen. The refusal
    // is thrown, not returned.
    if (type.isEmpty())
        throw core::Refusal(
            QStringLiteral("因为出入类型太多, 若全部统计会造成死机, 请分别选择不同的出入库类型!"));
    // Placeholder order is from date, to date, then the note or the type, then the organisation.
    // addOrganisation must therefore run after that value is pushed.
    QVariantList params{dateFrom(), dateTo()};
    QString organisation;
    // With no organisation number the condition is left out, and rows of every organisation are
    // counted.
    auto addOrganisation = [&] {
        if (!organisationNumber().isEmpty()) {
            organisation = QStringLiteral(" AND (Lib_库存变动表.机构编号=?)");
            params << organisationNumber();
        }
    };
    QString sql;
    if (!note.isEmpty()) {
        // The issues booked by the out-library notes that a pick plan of the note points to.
        params << note;
        // The note branch writes type '201' into the statement itself and joins pick plans on
        // their 出库单号. Quantities and prices are cast to float before they are summed.
        addOrganisation();
        sql = QStringLiteral(
                  "SELECT Lib_库存变动表.机构编号, Lib_库存变动表.物料编号, Bas_物料信息表.物料描述, "
                  "Bas_物料信息表.规格, SUM(CAST(Lib_库存变动表.出库数量 AS float)) AS 总数量, "
                  "SUM(CAST(Lib_库存变动表.出库单价 AS float) * CAST(Lib_库存变动表.出库数量 AS float)) AS "
                  "总金额, "
                  "Lib_库存变动表.类型编号, Bas_移动类型表.类型名称, Pro_领料计划主表.生产单号, "
                  "Bas_物料信息表.单位 "
                  "FROM Lib_库存变动表 INNER JOIN Pro_领料计划主表 ON Lib_库存变动表.对应单号 = "
                  "Pro_领料计划主表.出库单号 "
                  "LEFT OUTER JOIN Bas_移动类型表 ON Lib_库存变动表.类型编号 = Bas_移动类型表.类型编号 "
                  "LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存变动表.物料编号 = Bas_物料信息表.物料编号 "
                  "WHERE (Lib_库存变动表.类型编号='201') AND (Lib_库存变动表.单据日期>=?) AND "
                  "(Lib_库存变动表.单据日期<=?) AND (Pro_领料计划主表.生产单号=?)") +
              organisation +
              QStringLiteral(
                  " GROUP BY Lib_库存变动表.机构编号, Lib_库存变动表.物料编号, Bas_物料信息表.规格, "
                  "Bas_物料信息表.物料描述, Lib_库存变动表.类型编号, Bas_移动类型表.类型名称, "
                  "Pro_领料计划主表.生产单号, Bas_物料信息表.单位 ORDER BY Pro_领料计划主表.生产单号, "
                  "Lib_库存变动表.物料编号");
    } else {
        // Receipt types count what came in, the others what went out (a stock take, 301,
        // therefore totals 0: its gains are booked as receipts).
        const bool receipts = type < kPickIssue;
        // Type keys are compared as text, character by character. "301" is not less than "201", so
        // it sums 出库数量; a key such as "105" sums 入库数量.
        const QString quantity = receipts ? QStringLiteral("入库数量") : QStringLiteral("出库数量");
        const QString price = receipts ? QStringLiteral("入库单价") : QStringLiteral("出库单价");
        params << type;
        addOrganisation();
        // %1 and %2 become the chosen quantity and price columns. 总金额 sums price times quantity
        // row by row, so rows of 3 × 2.5 and 4 × 3 give 19.5.
        sql =
            QStringLiteral(
                "SELECT Lib_库存变动表.机构编号, Lib_库存变动表.物料编号, Bas_物料信息表.物料描述, "
                "Bas_物料信息表.规格, Bas_物料信息表.单位, Lib_库存变动表.类型编号, Bas_移动类型表.类型名称, "
                "SUM(CAST(Lib_库存变动表.%1 AS float)) AS 总数量, "
                "SUM(CAST(Lib_库存变动表.%2 AS float) * CAST(Lib_库存变动表.%1 AS float)) AS 总金额 "
                "FROM Lib_库存变动表 LEFT OUTER JOIN Bas_移动类型表 ON Lib_库存变动表.类型编号 = "
                "Bas_移动类型表.类型编号 "
                "LEFT OUTER JOIN Bas_物料信息表 ON Lib_库存变动表.物料编号 = Bas_物料信息表.物料编号 "
                "WHERE (Lib_库存变动表.单据日期>=?) AND (Lib_库存变动表.单据日期<=?) AND "
                "(Lib_库存变动表.类型编号=?)")
                .arg(quantity, price) +
            organisation +
            QStringLiteral(" GROUP BY Lib_库存变动表.机构编号, Lib_库存变动表.物料编号, Bas_物料信息表.规格, "
                           "Bas_物料信息表.物料描述, Bas_物料信息表.单位, Lib_库存变动表.类型编号, "
                           "Bas_移动类型表.类型名称 Order By Lib_库存变动表.物料编号");
    }
    // Cancelling at either step returns false before m_result changes.
    if (!progress.advance(QStringLiteral("正在统计...")))
        return false;
    const db::RowSet rows = core::mainConnection().query(sql, params);
    if (!progress.advance())
        return false;
    // The whole result replaces the table at once, and the 合计 footer is then recomputed from it.
    m_result->setRowSet(rows);
    showTotals(*m_result, QStringLiteral("合计"));
    return true;
}

void Rep_LibSortValueReportForm::printReport()
{
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QStringLiteral("出入库分类表")));
    // MainDB holds the table's rows as they stand after the last 统计.
    report->setDataset(QStringLiteral("MainDB"), m_result->toRowSet());
    const QString range = QStringLiteral("     统计日期：") + shortDate(dateFrom()) + QStringLiteral(" 至 ") +
                          shortDate(dateTo());
    // When the type box is visible, the print is titled by movement type. Otherwise it is titled
    // 生产领料统计表 and names the production note.
    if (typeShown()) {
        report->setText(QStringLiteral("Memo1"), QStringLiteral("出入库分类统计表"));
        report->setText(QStringLiteral("Memo2"), QStringLiteral("类型名称:") + boxText(m_type) + range);
    } else {
        report->setText(QStringLiteral("Memo1"), QStringLiteral("生产领料统计表"));
        report->setText(QStringLiteral("Memo2"), QStringLiteral("生产单号:") + m_note->text() + range);
    }
    preview(std::move(report));
}

void Rep_LibSortValueReportForm::exportReport()
{
    // The grid's column names serve as both the export's fields and its headings.
    QStringList fields;
    for (const core::GridColumn& c : m_result->columns())
        fields << c.name();
    const auto source = m_result->exportSource(fields, fields);
    QList<print::TitleCell> titles;
    if (typeShown())
        titles = {{2, 3, QStringLiteral("(出入库分类统计表)")},
                  {3, 1, QStringLiteral("类型名称:")},
                  {3, 2, boxText(m_type)}};
    else
        titles = {{2, 3, QStringLiteral("(生产领料统计表)")},
                  {3, 1, QStringLiteral("生产单号:")},
                  {3, 2, m_note->text()}};
    // The date range takes the three cells after the type or note cells, on the same row.
    titles.append(
        {{3, 3, shortDate(dateFrom())}, {3, 4, QStringLiteral("--至--")}, {3, 5, shortDate(dateTo())}});
    exportSource(*source, titles, QStringLiteral("导出出入库流水帐"));
}

} // namespace reports
