/*
 * Builds one of two ledger windows, 应收对帐表 or 应付对帐表, chosen by the Ledger passed in; LedgerText
 * holds each ledger's fixed texts. compute fills a per-partner summary grid and stores a detail
 * statement with its parameters. Selecting a summary row runs that statement, narrowed to the
 * partner, into a second grid whose 合计 footer is summed in memory. Two charts are declared once:
 * open amounts per partner, read from the summary, and the selected partner's running balance,
 * read from the detail. Print reads every partner's detail anew, and export writes the summary
 * only.
 */
#include "reports/Rep_MustMemoryForm.h"

#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/WindowServices.h"
#include "core/print/DocumentPrint.h"
#include "core/print/Report.h"
#include "db/Connection.h"
#include "masterdata/PickLists.h"
#include "reports/ReportChart.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace reports {

namespace {

using core::Format;

// Converts the UTF-8 literals to QStrings, keeping their order.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

// The per-ledger texts, all UTF-8 literals, reached through text().
struct LedgerText
{
    const char* component;
    const char* caption;
    const char* partnerLabel;
    const char* tag;
    const char* checkCaption;
    const char* templateName;
    const char* exportTitle;
};

const LedgerText kReceivable = {"Rep_MustGetMemoryFrom", "应收对帐表",  "客户名称:", "应收汇总表", "全部记录",
                                "应收款对帐表",          "(应收对帐表)"};
const LedgerText kPayable = {
    "Rep_MustPayMemoryFrom", "应付对帐表",  "供应商名称:", "应付款统计表", "全部统计",
    "应付款对帐表",          "(应付对帐表)"};

// Any value other than Receivable gets the payable texts.
const LedgerText& text(Rep_MustMemoryForm::Ledger ledger)
{
    return ledger == Rep_MustMemoryForm::Ledger::Receivable ? kReceivable : kPayable;
}

ResultTable* summaryTable(Rep_MustMemoryForm::Ledger ledger, QObject* parent)
{
    // The receivable summary totals its three money columns. The payable summary totals none, and
    // computePayables clears its footer.
    if (ledger == Rep_MustMemoryForm::Ledger::Receivable)
        return new ResultTable(
            names({"客户编号", "客户名称", "联系人", "联系电话", "应收总额", "已收总额", "应收差额"}),
            {{"客户编号"},
             {"客户名称"},
             {"联系人"},
             {"联系电话"},
             {"应收总额", nullptr, Format::Money, 0, true},
             {"已收总额", nullptr, Format::Money, 0, true},
             {"应收差额", nullptr, Format::Money, 0, true}},
            parent);
    return new ResultTable(
        names({"供应商编号", "供应商名称", "联系人", "联系电话", "应付总额", "已付总额", "应付差额"}),
        {{"供应商编号"},
         {"供应商名称"},
         {"联系人"},
         {"联系电话"},
         {"应付总额", nullptr, Format::Money},
         {"已付总额", nullptr, Format::Money},
         {"应付差额", nullptr, Format::Money}},
        parent);
}

ResultTable* detailTable(Rep_MustMemoryForm::Ledger ledger, QObject* parent)
{
    // The receivable detail keeps fifteen fields but shows seven columns, and only 单据金额 is
    // totalled.
    if (ledger == Rep_MustMemoryForm::Ledger::Receivable)
        return new ResultTable(
            names({"对应单号", "日期", "单据金额", "已收金额", "单据类别", "款项类别", "客户名称", "客户编号",
                   "订单编号", "物料编号", "物料描述", "单位", "数量", "单价", "金额合计"}),
            {{"对应单号"},
             {"日期", nullptr, Format::Date},
             {"单据金额", nullptr, Format::Money, 0, true},
             {"已收金额", nullptr, Format::Money},
             {"单据类别"},
             {"款项类别"},
             {"客户名称"}},
            parent);
    // The payable detail totals 金额合计 and 费用金额 in its footer.
    return new ResultTable(names({"供应商编号", "对应单号", "入库单号", "已付金额", "日期", "应付差额",
                                  "物料描述", "单据数量", "单据单位", "单价", "金额合计", "费用金额"}),
                           {{"对应单号"},
                            {"入库单号"},
                            {"物料描述"},
                            {"单据单位", "库存单位"},
                            {"单据数量", "入库数量", Format::Quantity},
                            {"单价", nullptr, Format::Money},
                            {"金额合计", nullptr, Format::Money, 0, true},
                            {"费用金额", nullptr, Format::Money, 0, true},
                            {"已付金额", nullptr, Format::Money}},
                           parent);
}

} // namespace

Rep_MustMemoryForm::Rep_MustMemoryForm(Ledger ledger, QWidget* parent)
    : ReportForm(text(ledger).component, text(ledger).caption, OrganisationBox | DateRange, parent),
      m_ledger(ledger), m_partnerField(ledger == Ledger::Receivable ? QStringLiteral("客户编号")
                                                                    : QStringLiteral("供应商编号")),
      m_summary(summaryTable(ledger, this)), m_detail(detailTable(ledger, this)),
      m_detailGrid(new QTableView(this)), m_detailFooter(new QLabel(this)),
      m_partner(new core::LookupBox(this)),
      m_all(new QCheckBox(QString::fromUtf8(text(ledger).checkCaption), this))
{
    const LedgerText& t = text(ledger);
    setResultModel(m_summary);

    // The partner box picks from the client list or the provider list, tagged with the ledger's
    // tag.
    const core::PickList& list =
        ledger == Ledger::Receivable ? masterdata::clientList() : masterdata::providerList();
    m_partner->setObjectName(ledger == Ledger::Receivable ? QStringLiteral("客户名称")
                                                          : QStringLiteral("供应商名称"));
    m_partner->setPickList(&list, QString::fromUtf8(t.tag), QString::fromUtf8(list.keyColumn),
                           QString::fromUtf8(list.textColumn));
    auto* label = new QLabel(QString::fromUtf8(t.partnerLabel), this);
    label->setObjectName(m_partner->objectName() + QStringLiteral("Label"));
    label->setBuddy(m_partner);
    m_all->setObjectName(QStringLiteral("CheckBox1"));
    const int row = nextRow();
    conditionArea()->addWidget(label, row, 0);
    conditionArea()->addWidget(m_partner, row, 1);
    // The check box goes in column 3 of the partner's row; column 2 stays empty.
    conditionArea()->addWidget(m_all, row, 3);

    m_detailGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_detailGrid->setModel(m_detail);
    m_detailGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_detailGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_detailGrid->setAlternatingRowColors(true);
    m_detailGrid->verticalHeader()->setDefaultSectionSize(22);
    m_detailFooter->setObjectName(QStringLiteral("DetailFooter"));
    // The detail grid and its footer are placed under the main grid only when the page's layout is
    // a QVBoxLayout.
    if (auto* page = qobject_cast<QVBoxLayout*>(grid()->parentWidget()->layout())) {
        page->addWidget(m_detailGrid, 1);
        page->addWidget(m_detailFooter);
    }
    // An invalid current index passes −1, which empties the detail.
    connect(grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { selectPartner(current.isValid() ? current.row() : -1); });
    // Called here so that the footer reads 合计 with zero sums before the first 统计.
    showDetailFooter();
    // declareCharts reads m_ledger, m_partnerField and both tables, so it runs after they are
    // built.
    declareCharts();
}

void Rep_MustMemoryForm::declareCharts()
{
    const bool receivable = m_ledger == Ledger::Receivable;
    const QString partnerName = receivable ? QStringLiteral("客户名称") : QStringLiteral("供应商名称");
    // The partners owing (or owed) most, from the summary's rows; a long tail as 其他.
    ChartDescription open;
    open.title = receivable ? QStringLiteral("未收金额(按客户)") : QStringLiteral("未付金额(按供应商)");
    open.kind = ChartKind::Bars;
    open.categoryFields = {partnerName, m_partnerField};
    open.values = {{receivable ? QStringLiteral("应收差额") : QStringLiteral("应付差额"),
                    receivable ? QStringLiteral("未收金额") : QStringLiteral("未付金额")}};
    // The bars are capped at 20 partners.
    open.top = 20;
    // The rows are read from the summary table as it stands whenever the chart asks for them.
    open.rows = [this] { return ChartRows::of(*m_summary); };
    addChart(open);
    // The selected partner's balance along the range, from the detail rows shown. A payable's
    // amounts repeat on each line of its in-library note: each payable counts once.
    ChartDescription balance;
    balance.title =
        receivable ? QStringLiteral("所选客户的应收余额") : QStringLiteral("所选供应商的应付余额");
    balance.kind = ChartKind::Lines;
    balance.categoryFields = {QStringLiteral("日期")};
    balance.dates = ChartDates::DayOrMonth;
    // running makes the line a balance accumulated over the dates rather than per-date amounts.
    balance.running = true;
    if (receivable) {
        balance.values = {
            {QStringLiteral("单据金额"), QStringLiteral("应收余额"), QStringLiteral("已收金额")}};
    } else {
        balance.values = {{QStringLiteral("应付差额"), QStringLiteral("应付余额")}};
        // Rows sharing 对应单号, 入库单号 and 日期 count once. A payable spread over three note lines adds
        // its 应付差额 once, not three times.
        balance.onceBy = {QStringLiteral("对应单号"), QStringLiteral("入库单号"), QStringLiteral("日期")};
    }
    // Ties this chart to the summary's current row; selectPartner refreshes it when the panel
    // follows the selection.
    balance.followsSelection = true;
    balance.rows = [this] { return ChartRows::of(*m_detail); };
    // The chart's subject is the current partner's name, or its number when the name is empty. An
    // invalid or out-of-range row gives an empty string.
    balance.subject = [this, partnerName] {
        const QModelIndex current = grid()->currentIndex();
        if (!current.isValid() || current.row() >= m_summary->rowCount())
            return QString();
        const QString name = m_summary->value(current.row(), partnerName).toString();
        return name.isEmpty() ? m_summary->value(current.row(), m_partnerField).toString() : name;
    };
    addChart(balance);
}

void Rep_MustMemoryForm::selectPartner(int summaryRow)
{
    // −1, or a row past the end, gives a null partner.
    const bool valid = summaryRow >= 0 && summaryRow < m_summary->rowCount();
    const QString partner = valid ? m_summary->value(summaryRow, m_partnerField).toString() : QString();
    // A partner without a number (its ledger rows name none) has no rows to show.
    if (partner.isNull() || m_detailStatement.isEmpty()) {
        m_detail->setRows({});
    } else {
        try {
            m_detail->setRowSet(readDetail(partner));
        } catch (const db::Error& e) {
            m_detail->setRows({});
            core::showDatabaseError(e, QStringLiteral("读取明细"));
        }
    }
    // The footer is redrawn on every path, the empty ones included.
    showDetailFooter();
    // The balance chart is the selected partner's: it follows the detail just read.
    if (hasResult() && chartPanel()->followsSelection())
        refreshChart();
}

db::RowSet Rep_MustMemoryForm::readDetail(const QString& partner) const
{
    QString statement = m_detailStatement;
    QVariantList params = m_detailParams;
    // A null partner leaves the statement unnarrowed, giving every partner's rows, as printReport
    // needs.
    if (!partner.isNull()) {
        // The receivable column is the view's own, so it goes unqualified. The payable column is
        // qualified because the statement joins several tables.
        statement += m_ledger == Ledger::Receivable ? QStringLiteral(" AND (客户编号=?)")
                                                    : QStringLiteral(" AND (Cas_应付款信息表.供应商编号=?)");
        params << partner;
    }
    statement +=
        m_ledger == Ledger::Receivable
            ? QStringLiteral(" Order By 日期, 序号")
            // A payable's note lines in their own order, so that a partner's rows
            // come as they come in the whole detail, whichever plan either reads by.
            : QStringLiteral(" Order By Cas_应付款信息表.日期, Cas_应付款信息表.序号, Lib_入库单子表.序号");
    // Each call runs a fresh query; nothing is kept between selections.
    return core::mainConnection().query(statement, params);
}

QList<int> Rep_MustMemoryForm::shownDetailRows() const
{
    // Every detail row counts as shown, so the list is simply 0 to rowCount − 1.
    QList<int> rows;
    for (int r = 0; r < m_detail->rowCount(); ++r)
        rows << r;
    return rows;
}

void Rep_MustMemoryForm::showDetailFooter()
{
    QString footer = QStringLiteral("合计");
    for (const core::GridColumn& column : m_detail->columns()) {
        if (!column.total)
            continue;
        // The sums run over the rows held in memory, by field index. For example, 单据金额 values of
        // 100 and 250.5 give 350.5, formatted by the column's format.
        const int field = m_detail->fieldIndex(column.name());
        double sum = 0;
        for (const QVariantList& row : m_detail->rows())
            sum += row[field].toDouble();
        footer += QStringLiteral("    %1: %2").arg(column.heading(), core::formatValue(sum, column.format));
    }
    m_detailFooter->setText(footer);
}

bool Rep_MustMemoryForm::compute(StatisticsProgress& progress)
{
    const bool done =
        m_ledger == Ledger::Receivable ? computeReceivables(progress) : computePayables(progress);
    if (done) {
        // Selecting the first partner shows its rows (the selection's signal does it once).
        grid()->setCurrentIndex(QModelIndex());
        // With no rows no signal comes, so the detail is emptied directly.
        if (m_summary->rowCount() > 0)
            grid()->selectRow(0);
        else
            selectPartner(-1);
    }
    return done;
}

bool Rep_MustMemoryForm::computeReceivables(StatisticsProgress& progress)
{
    // The organisation goes through the client's row: a receivable whose client row is gone
    // has no organisation and drops out of the summary (the detail, read from the view by the
    // receivable's own organisation, still holds it). The receivable's own organisation too:
    // another organisation's receivable against a client number of ours is not ours.
    QVariantList params{dateFrom(), dateTo(), organisationNumber(), organisationNumber()};
    // Both organisation placeholders take the same value. The order is from, to, the client's
    // organisation, the receivable's organisation, and then the client if one is chosen.
    QString conditions = QStringLiteral(" AND (Bas_客户信息表.机构编号=?) AND (Cas_应收款信息表.机构编号=?)");
    if (!m_partner->key().toString().isEmpty()) {
        conditions += QStringLiteral(" AND (Cas_应收款信息表.客户编号=?)");
        params << m_partner->key().toString();
    }
    // Left unchecked, only receivables with 完成标志=0 count.
    if (!m_all->isChecked())
        conditions += QStringLiteral(" AND (Cas_应收款信息表.完成标志=0)");
    if (!progress.advance(QStringLiteral("正在统计应收款...")))
        return false;
    db::Connection& conn = core::mainConnection();
    const db::RowSet summary = conn.query(
        QStringLiteral(
            "SELECT Cas_应收款信息表.客户编号, Bas_客户信息表.客户名称, Bas_客户信息表.联系人, "
            "Bas_客户信息表.联系电话, SUM(Cas_应收款信息表.单据金额) AS 应收总额, "
            "SUM(Cas_应收款信息表.已收金额) AS 已收总额 FROM Cas_应收款信息表 LEFT OUTER JOIN Bas_客户信息表 "
            "ON Cas_应收款信息表.客户编号 = Bas_客户信息表.客户编号 WHERE (Cas_应收款信息表.日期>=?) "
            "AND (Cas_应收款信息表.日期<=?)") +
            conditions +
            QStringLiteral(
                " GROUP BY Cas_应收款信息表.客户编号, Bas_客户信息表.客户名称, Bas_客户信息表.联系人, "
                "Bas_客户信息表.联系电话 Order By Cas_应收款信息表.客户编号"),
        params);
    if (!progress.advance())
        return false;
    // The client box and 全部记录 do not narrow the detail: the selected client's open and
    // settled receivables of the range.
    m_detailStatement =
        QStringLiteral("Select * From VIEW_应收统计视图 Where (机构编号=?) AND (日期>=?) AND (日期<=?)");
    // The detail's parameters are organisation and then the two dates, matching the view
    // statement's placeholders.
    m_detailParams = {organisationNumber(), dateFrom(), dateTo()};
    // The rows are loaded first so that fieldIndex can find 应收差额, which the statement does not
    // select.
    m_summary->setRowSet(summary);
    QList<QVariantList> rows = m_summary->rows();
    const int total = m_summary->fieldIndex(QStringLiteral("应收总额"));
    const int received = m_summary->fieldIndex(QStringLiteral("已收总额"));
    const int difference = m_summary->fieldIndex(QStringLiteral("应收差额"));
    for (QVariantList& r : rows)
        r[difference] = r[total].toDouble() - r[received].toDouble();
    m_summary->setRows(std::move(rows));
    // The 合计 footer is taken after the differences are filled in, so 应收差额 is totalled too.
    showTotals(*m_summary, QStringLiteral("合计"));
    return true;
}

bool Rep_MustMemoryForm::computePayables(StatisticsProgress& progress)
{
    // Summary placeholders: organisation, from, to, then the provider if one is chosen.
    QVariantList params{organisationNumber(), dateFrom(), dateTo()};
    QString conditions;
    if (!m_partner->key().toString().isEmpty()) {
        conditions += QStringLiteral(" AND (Cas_应付款信息表.供应商编号=?)");
        params << m_partner->key().toString();
    }
    if (!m_all->isChecked())
        conditions += QStringLiteral(" AND (Cas_应付款信息表.完成标志=0)");
    if (!progress.advance(QStringLiteral("正在统计应付款...")))
        return false;
    db::Connection& conn = core::mainConnection();
    // Ordered by provider so that every backend lists the partners alike.
    const db::RowSet summary = conn.query(
        QStringLiteral(
            "SELECT Cas_应付款信息表.供应商编号, Bas_供应商信息表.供应商名称, Bas_供应商信息表.联系人, "
            "Bas_供应商信息表.联系电话, SUM(Cas_应付款信息表.单据金额) AS 应付总额, "
            "SUM(Cas_应付款信息表.已付金额) AS 已付总额, "
            "SUM(Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额) AS 应付差额 FROM Cas_应付款信息表 "
            "LEFT OUTER JOIN Bas_供应商信息表 ON Cas_应付款信息表.供应商编号 = Bas_供应商信息表.供应商编号 "
            "Where (Cas_应付款信息表.机构编号=?) AND (Cas_应付款信息表.日期>=?) AND "
            "(Cas_应付款信息表.日期<=?)") +
            conditions +
            QStringLiteral(
                " GROUP BY Cas_应付款信息表.供应商编号, Bas_供应商信息表.供应商名称, "
                "Bas_供应商信息表.联系人, Bas_供应商信息表.联系电话 Order By Cas_应付款信息表.供应商编号"),
        params);
    if (!progress.advance())
        return false;
    // One row per line of the payable's in-library note: its 已付金额 repeats on each. The
    // lines and their materials are joined as tables, not through VIEW_入库单视图: a view that
    // is itself a join cannot stand on the right of a LEFT JOIN in the embedded database
    // without being read whole again for every payable, three years of note lines each time.
    QVariantList detailParams{dateFrom(), dateTo(), organisationNumber()};
    // params.mid(3) holds the provider number when one is chosen and is empty otherwise. The
    // detail's parameters thus run from, to, organisation, provider, matching its own placeholder
    // order.
    detailParams << params.mid(3);
    // Unlike the receivable detail, the payable detail appends the summary's conditions, so the
    // provider box and 全部统计 narrow it too.
    m_detailStatement =
        QStringLiteral(
            "SELECT Cas_应付款信息表.供应商编号, Cas_应付款信息表.对应单号, Cas_应付款信息表.入库单号, "
            "Cas_应付款信息表.已付金额, Cas_应付款信息表.日期, "
            "Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额 AS 应付差额, Bas_物料信息表.物料描述, "
            "Lib_入库单子表.单据数量, Lib_入库单子表.单据单位, Lib_入库单子表.单价, Lib_入库单子表.金额合计, "
            "Lib_入库单子表.费用金额 FROM Cas_应付款信息表 LEFT OUTER JOIN Lib_入库单子表 "
            "ON Cas_应付款信息表.入库单号 = Lib_入库单子表.入库单号 LEFT OUTER JOIN Bas_物料信息表 "
            "ON Lib_入库单子表.物料编号 = Bas_物料信息表.物料编号 Where (Cas_应付款信息表.日期>=?) "
            "AND (Cas_应付款信息表.日期<=?) AND (Cas_应付款信息表.机构编号=?)") +
        conditions;
    m_detailParams = detailParams;
    m_summary->setRowSet(summary);
    // The payable summary has no totalled columns, so the footer is emptied.
    setFooterText(QString());
    return true;
}

void Rep_MustMemoryForm::printReport()
{
    // Before a 统计 both results are empty and so is the preview.
    auto report = std::make_unique<print::Report>();
    report->loadFromFile(print::templatePath(QString::fromUtf8(text(m_ledger).templateName)));
    report->setDataset(QStringLiteral("MainDB"), m_summary->toRowSet());
    // The detail of every partner: read whole here, once, as the print needs it.
    std::unique_ptr<ResultTable> detail(detailTable(m_ledger, nullptr));
    // Without a 统计 there is no statement, and the SubDB dataset stays empty.
    if (!m_detailStatement.isEmpty())
        detail->setRowSet(readDetail(QString()));
    report->setDataset(QStringLiteral("SubDB"), detail->toRowSet());
    report->setText(QStringLiteral("Memo2"), QStringLiteral("统计日期：") + shortDate(dateFrom()) +
                                                 QStringLiteral(" 至 ") + shortDate(dateTo()));
    preview(std::move(report));
}

void Rep_MustMemoryForm::exportReport()
{
    // The summary only; the detail rows are not exported.
    QStringList fields, headings;
    // The comma operator appends to both lists for each column.
    for (const core::GridColumn& c : m_summary->columns())
        fields << c.name(), headings << c.heading();
    const auto source = m_summary->exportSource(fields, headings);
    // The cells hold the organisation, the ledger's export title, and then the date range across
    // three cells of one row.
    exportSource(*source, {{1, 3, organisationText()},
                           {2, 3, QString::fromUtf8(text(m_ledger).exportTitle)},
                           {3, 2, shortDate(dateFrom())},
                           {3, 3, QStringLiteral("--至--")},
                           {3, 4, shortDate(dateTo())}});
}

} // namespace reports
