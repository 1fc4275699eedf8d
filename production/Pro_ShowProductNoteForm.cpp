/*
 * Builds a read-only view of a production note with two tabs: the note as the approval window lays
 * it out, and its progress. The base note form supplies the header area and material grid, and the
 * constructor moves them into the first tab. Opening through applyExtras loads the note in the
 * base and then this form's progress labels and rows. Printing and its rights check go through the
 * base, with rightsFunction choosing whose 打印 right applies.
 */
#include "production/Pro_ShowProductNoteForm.h"

#include "production/Pro_ListProductNoteCheckForm.h"

#include "core/MessageService.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace production {

using namespace core;

namespace {

// Converts a UTF-8 literal to a QString, since the column names and captions here are Chinese
// text.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Uses the approval header layout. lines is left empty because the material columns are passed
// separately to the base constructor.
const DocumentForm kShow = {
    .component = "Pro_ShowProductNoteForm",
    .caption = "显示生产单内容",
    .prefix = "PP",
    .headerTable = "Pro_生产单主表",
    .numberColumn = "生产单号",
    .header = noteHeader(NoteWindow::Approval),
    .lineTable = "Pro_生产单物料领用表",
    .lineKey = "序号",
    .lines = {},
    .numbersPerOrganisation = true,
};

// Columns of the progress grid, filled from Pro_生产进度表 rows in loadProgress.
const LineColumn kProgressColumns[] = {
    {.column = "日期", .kind = LineKind::Date},
    {.column = "工序名称"},
    {.column = "完成数量", .kind = LineKind::Quantity},
    {.column = "班组名称"},
    {.column = "录入员"},
    {.column = "备注", .flags = Hidden},
};

// The progress texts: caption and the note's column.
const std::pair<const char*, const char*> kProgressTexts[] = {
    {"入库状态：", "入库状态"}, {"送货状态：", "送货状态"}, {"材料状态：", "制版状态"},
    {"入库数量：", "入库数量"}, {"送货数量：", "已送数量"},
};

} // namespace

const DocumentForm& Pro_ShowProductNoteForm::description()
{
    return kShow;
}

Pro_ShowProductNoteForm::Pro_ShowProductNoteForm(QWidget* parent)
    : ProductNoteForm(kShow, noteMaterials(NoteWindow::Approval), true, parent),
      m_pages(new QTabWidget(this)), m_progress(new LinesModel(kProgressColumns, this)),
      m_progressGrid(new QTableView)
{
    // The display opens in view mode, so no header box or material cell is editable.
    openIn(Mode::View);
    setPrintRule(3, true);
    // Hides the base's four first toolbar commands; only the print command added below is offered.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        hideCommand(s(name));
    addCommand(
        QStringLiteral("ToolButton5"), s("打印"), s("按下本钮将会打印审批通过的生产单！"),
        QStyle::SP_FileDialogListView, [this] { printNote(); }, Needs::Nothing, {},
        QStringLiteral("ToolButton7"));
    // The display hides the material prices.
    for (const char* column : {"单价", "金额"})
        materialGrid()->setColumnHidden(materials()->columnOf(s(column)), true);

    // Page one: the note as the approval window shows it.
    auto* note = new QWidget;
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    noteLayout->addWidget(headerArea());
    noteLayout->addWidget(materialGrid(), 1);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(note, s("生产单信息"));

    // Page two: how far the note has come.
    auto* progress = new QWidget;
    auto* progressLayout = new QVBoxLayout(progress);
    auto* texts = new QGridLayout;
    int i = 0;
    for (const auto& [caption, column] : kProgressTexts) {
        auto* label = new QLabel(s(caption));
        // progressLabel finds each label by this name (column plus "Label"), so the two must stay
        // in step.
        label->setObjectName(s(column) + QStringLiteral("Label"));
        // Lays the five progress labels out three to a row: i = 0..4 lands at (0,0), (0,1), (0,2),
        // (1,0), (1,1).
        texts->addWidget(label, i / 3, i % 3);
        ++i;
    }
    progressLayout->addLayout(texts);
    m_progressGrid->setObjectName(QStringLiteral("ProgressGrid"));
    m_progressGrid->setModel(m_progress);
    m_progressGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The Hidden flag in kProgressColumns does not hide the column by itself, so the view hides it
    // here.
    m_progressGrid->setColumnHidden(m_progress->columnOf(QStringLiteral("备注")), true);
    m_progressGrid->verticalHeader()->setDefaultSectionSize(22);
    progressLayout->addWidget(m_progressGrid, 1);
    m_pages->addTab(progress, s("生产进度信息"));
    // Adding the header area and material grid to the first tab's layout reparents them out of the
    // body, so the tab widget put at the top of the body now holds them.
    body()->insertWidget(0, m_pages, 1);
}

QString Pro_ShowProductNoteForm::rightsFunction() const
{
    // 显示生产单内容 is the caption the reverse-approval list opens the display under; it is
    // no function anybody holds rights of, so its prints answer to that list's function.
    if (caption() == s(kShow.caption))
        return s(Pro_ListProductNoteCheckForm::description(true).caption);
    return caption();
}

QLabel* Pro_ShowProductNoteForm::progressLabel(const char* column) const
{
    // Returns null for a column not listed in kProgressTexts, and loadProgress calls setText on
    // the result without a check.
    return findChild<QLabel*>(s(column) + QStringLiteral("Label"));
}

void Pro_ShowProductNoteForm::showPrice(bool price, bool amount)
{
    // Handles the price box and the amount box in turn; the amount box takes the amount flag and
    // the price box the price flag.
    for (QWidget* w : {box("单价"), static_cast<QWidget*>(amountBox())}) {
        const bool shown = w == amountBox() ? amount : price;
        w->setVisible(shown);
        // The caption is taken to be the widget in the grid cell just left of the box, so it is
        // hidden or shown together with the box.
        if (auto* layout = qobject_cast<QGridLayout*>(headerArea()->layout()))
            for (int r = 0; r < layout->rowCount(); ++r)
                for (int c = 0; c + 1 < layout->columnCount(); ++c)
                    if (QLayoutItem* item = layout->itemAtPosition(r, c + 1); item && item->widget() == w)
                        if (QLayoutItem* caption = layout->itemAtPosition(r, c); caption && caption->widget())
                            caption->widget()->setVisible(shown);
    }
}

void Pro_ShowProductNoteForm::applyExtras(const QVariantMap& extras)
{
    // The base takes "open" only from its own copy of the map, so the key is still present here
    // for loading the progress.
    ProductNoteForm::applyExtras(extras);
    const QString number = extras.value(QStringLiteral("open")).toString();
    if (!number.isEmpty())
        loadProgress(number);
}

void Pro_ShowProductNoteForm::loadProgress(const QString& number)
{
    try {
        db::Connection& c = connection();
        const db::RowSet note = c.query(
            QStringLiteral("Select 入库状态, 送货状态, 制版状态, 入库数量, 已送数量 From Pro_生产单主表 "
                           "Where (生产单号=?)"),
            {number});
        for (const auto& [caption, column] : kProgressTexts) {
            QString text;
            // When no note row is found, each label shows its caption alone.
            if (!note.isEmpty()) {
                const db::Field f = note.field(0, s(column));
                // Quantities print with three decimals and then lose trailing zeros and a bare
                // point: 12.500 becomes 12.5, 100.000 becomes 100, 0.000 becomes 0.
                text = qstrcmp(column, "入库数量") == 0 || qstrcmp(column, "已送数量") == 0
                           ? QString::number(f.asFloat(), 'f', 3)
                                 .remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                           : f.asString();
            }
            progressLabel(column)->setText(s(caption) + text);
        }
        // The progress rows come in 序号 order and are keyed by 序号.
        m_progress->load(
            c.query(QStringLiteral("Select * From Pro_生产进度表 Where (生产单号=?) order By 序号"),
                    {number}),
            QStringLiteral("序号"));
    } catch (const db::Error& e) {
        // A database error is reported under 读取生产进度, and the labels and rows that were already set
        // stay as they are.
        core::showDatabaseError(e, QStringLiteral("读取生产进度"));
    }
}

} // namespace production
