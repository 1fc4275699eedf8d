/*
 * Base window for entering or viewing one warehouse note. It has a header of boxes built from a
 * NoteForm description, a grid of lines over a LinesModel, and a totals label. newNote shows a
 * provisional number and switches editing on. saveNote commits any open cell, runs validate() and
 * then write(): in one transaction write() draws the final number, calls the subclass hooks for
 * the header and for each written line, books the stock document and ends with afterLines. A
 * Refusal carries a message and a grid row out to the user, and m_saving blocks the other commands
 * while a save runs.
 */
#include "warehouse/LibraryNoteForm.h"

#include "core/ChooserBox.h"
#include "core/DateBox.h"
#include "core/MessageService.h"
#include "core/SaveProgress.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RowSet.h"

#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace warehouse {

using namespace core;

namespace {

// Description texts are read as UTF-8, so the Chinese captions and column names arrive intact.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A saved note the view window was asked for is not there.
struct NoteMissing
{
};

// Used when validation hits a database error, and as the fallback text given to saveFailedText
// when the save fails.
const char* const kSaveFailed = "因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!";

} // namespace

// The lines' grid, which can put the cell being edited into the lines before a save.
class NoteGrid : public QTableView
{
public:
    using QTableView::QTableView;
    // Without this, text typed into a cell that is still open would not reach the model before a
    // save or cancel reads the lines.
    void commitOpenEditor()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            // The editor's text is written to the model first, and only then is the editor closed.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

namespace {

// Numbers are edited as typed: a spin box would round a price of six decimals to two.
class NoteDelegate : public QStyledItemDelegate
{
public:
    NoteDelegate(const QString& table, const LinesModel* lines, QObject* parent)
        : QStyledItemDelegate(parent), m_table(table), m_lines(lines)
    {
    }
    // Every column gets a plain frameless QLineEdit. A textCellWidth of zero leaves its length
    // unlimited.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(false);
        // A text cell takes no more than its column holds, as the header's boxes do.
        if (const int width = textCellWidth(m_table, m_lines->columns()[size_t(index.column())]))
            edit->setMaxLength(width);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : v.toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The text goes to the model as a string, unrounded, and any parsing is left to the model.
        model->setData(index, static_cast<QLineEdit*>(editor)->text());
    }

private:
    QString m_table;
    const LinesModel* m_lines;
};

} // namespace

// entry decides the command set and whether the form can ever become editable. The view windows
// pass false and get only 打印 and 退出.
LibraryNoteForm::LibraryNoteForm(const NoteForm& form, bool entry, QWidget* parent)
    : EditFormBase(parent), m_form(form), m_entry(entry), m_headerArea(new QFrame(this)),
      m_headerLayout(new QGridLayout(m_headerArea)), m_lineGrid(new NoteGrid(this)),
      m_lines(new LinesModel(form.lines, this)), m_totals(new QLabel(this))
{
    setObjectName(s(form.component));
    setWindowTitle(s(form.caption));
    if (entry) {
        static const CommandEntry<LibraryNoteForm> commands[] = {
            {"ToolButton1", "新建", "按下本按钮将会新建一张单据！", QStyle::SP_FileIcon,
             &LibraryNoteForm::newNote, Needs::Nothing, Qt::CTRL | Qt::Key_N},
            {"ToolButton2", "删除", "按下本钮将会删除选中的明细记录！", QStyle::SP_TrashIcon,
             &LibraryNoteForm::deleteLine, Needs::Pending},
            {"ToolButton3", "保存", "按下本钮将会保存单据，按CTRL+S也可以保存！", QStyle::SP_DialogSaveButton,
             &LibraryNoteForm::saveNote, Needs::Pending, Qt::CTRL | Qt::Key_S},
            {"ToolButton4", "打印", "按下本钮将会打印本单据！", QStyle::SP_FileDialogListView,
             &LibraryNoteForm::print},
            {"ToolButton5", "取消", "按下本钮将会取消所有输入返回原始状态！", QStyle::SP_DialogCancelButton,
             &LibraryNoteForm::cancelNote},
            {"ToolButton6", "退出", "按下本钮将会关闭本窗口！", QStyle::SP_DialogCloseButton,
             &LibraryNoteForm::closeWindow},
        };
        addCommands<LibraryNoteForm>(this, commands);
    } else {
        static const CommandEntry<LibraryNoteForm> commands[] = {
            {"ToolButton1", "打印", "按下本钮将会打印本单据！", QStyle::SP_FileDialogListView,
             &LibraryNoteForm::print},
            {"ToolButton2", "退出", "按下本钮将会关闭本窗口！", QStyle::SP_DialogCloseButton,
             &LibraryNoteForm::closeWindow},
        };
        addCommands<LibraryNoteForm>(this, commands);
    }

    m_headerArea->setObjectName(QStringLiteral("HeaderArea"));
    m_headerArea->setFrameShape(QFrame::StyledPanel);
    body()->addWidget(m_headerArea);
    // Each line-edit box gets this form as its event filter, so a double click can open its pick
    // list. In entry mode it is also given to checkOnLeaving, as the type chooser is below.
    for (const Field& field : form.header) {
        QWidget* editor = placeField(m_headerLayout, field, s(form.headerTable));
        if (qobject_cast<QLineEdit*>(editor)) {
            editor->installEventFilter(this);
            if (entry)
                checkOnLeaving(editor);
        }
    }
    if (QComboBox* type = typeBox(); type && entry)
        checkOnLeaving(type);
    stretchBoxColumns(m_headerLayout);

    m_lineGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_lineGrid->setModel(m_lines);
    m_lineGrid->setItemDelegate(new NoteDelegate(s(form.lineTable), m_lines, m_lineGrid));
    m_lineGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lineGrid->setAlternatingRowColors(true);
    m_lineGrid->verticalHeader()->setDefaultSectionSize(22);
    m_lineGrid->horizontalHeader()->setDefaultSectionSize(90);
    m_lineGrid->setAccessibleName(QStringLiteral("单据明细表"));
    // Columns flagged Hidden stay in the model and keep their values, but are not shown.
    for (size_t c = 0; c < form.lines.size(); ++c)
        m_lineGrid->setColumnHidden(int(c), form.lines[c].has(Hidden));
    // Mouse double clicks arrive at the viewport, not at the table itself, so the filter is
    // installed there.
    m_lineGrid->viewport()->installEventFilter(this);
    body()->addWidget(m_lineGrid, 1);
    setGrid(m_lineGrid, QStringLiteral("这是单据明细表，在表中可用CTRL+F对表中记录进行查询！"));

    m_totals->setObjectName(QStringLiteral("TotalsLabel"));
    m_totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body()->addWidget(m_totals);
    // The form starts empty and read-only, with totals shown for an empty set of lines.
    m_lines->setRules(form.lineRules);
    connect(m_lines, &LinesModel::totalsChanged, this, &LibraryNoteForm::showTotals);
    connect(m_lines, &QAbstractItemModel::dataChanged, this, &LibraryNoteForm::showTotals);
    showTotals();
    clearHeader();
    setEntering(false);
    resize(860, 560);
}

QTableView* LibraryNoteForm::lineGrid() const
{
    return m_lineGrid;
}

db::Connection& LibraryNoteForm::connection() const
{
    return mainConnection();
}

QString LibraryNoteForm::noteNumber() const
{
    return boxText(box(m_form.numberColumn));
}

ChooserBox* LibraryNoteForm::typeBox() const
{
    return qobject_cast<ChooserBox*>(box(m_form.typeColumn));
}

QString LibraryNoteForm::typeCode() const
{
    ChooserBox* type = typeBox();
    return type ? type->key() : QString();
}

QString LibraryNoteForm::typeName() const
{
    ChooserBox* type = typeBox();
    return type && type->currentIndex() >= 0 ? type->currentText() : QString();
}

QLineEdit* LibraryNoteForm::edit(const char* column) const
{
    return qobject_cast<QLineEdit*>(box(column));
}

// Falls back to today's date when there is no date box or no valid date is entered.
QDate LibraryNoteForm::noteDate() const
{
    const QDate d = enteredDate(qobject_cast<QDateEdit*>(box(m_form.dateColumn)));
    return d.isValid() ? d : Clock::today();
}

// Throws instead of returning, so validation and save hooks can stop the save from any depth. line
// is a grid row, and write() passes -1 when there is none.
void LibraryNoteForm::refuse(const QString& message, int line)
{
    throw Refusal(message, line);
}

void LibraryNoteForm::noteMissing()
{
    throw NoteMissing();
}

EditFormBase::CommandState LibraryNoteForm::commandState() const
{
    return {m_entering, m_lineGrid->currentIndex().isValid()};
}

// Line edits are made read-only rather than disabled, so their text stays selectable. Labels are
// left as they are, and NumberLabel, ReadOnlyText and NotWritten fields are never made editable.
void LibraryNoteForm::setEntering(bool on)
{
    m_entering = on;
    // A box that is switched off while it has the focus hands it to the next one, which is
    // switched off in its turn: the focus goes to the lines at once instead.
    if (!on)
        if (QWidget* focused = focusWidget(); focused && focused != m_lineGrid && isAncestorOf(focused))
            m_lineGrid->setFocus();
    for (const Bound& b : fields()) {
        const bool editable = on && b.field->editor != Editor::NumberLabel &&
                              b.field->editor != Editor::ReadOnlyText && !b.field->has(NotWritten);
        if (auto* e = qobject_cast<QLineEdit*>(b.box))
            e->setReadOnly(!editable);
        else if (qobject_cast<QLabel*>(b.box) == nullptr)
            b.box->setEnabled(editable);
    }
    m_lines->setEditable(on);
    m_lineGrid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                   : QAbstractItemView::NoEditTriggers);
    refreshCommands();
}

// Dates go back to today, choosers and combo boxes to their first entry (or none when they are
// empty), and every other box to empty text.
void LibraryNoteForm::clearHeader()
{
    for (const Bound& b : fields()) {
        if (auto* date = qobject_cast<QDateEdit*>(b.box))
            date->setDate(Clock::today());
        else if (auto* chooser = qobject_cast<ChooserBox*>(b.box))
            chooser->setCurrentIndex(chooser->count() > 0 ? 0 : -1);
        else if (auto* combo = qobject_cast<QComboBox*>(b.box))
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        else
            setBoxText(b.box, QString());
    }
}

// A column titled 数量 whose lines sum to 12.346 shows as "数量：12.35". A column without a title shows
// its column name instead.
void LibraryNoteForm::showTotals()
{
    QStringList parts{QStringLiteral("合计")};
    for (const LineColumn& column : m_form.lines)
        if (column.has(Total) && !column.has(Hidden))
            parts << QStringLiteral("%1：%2").arg(s(column.title ? column.title : column.column),
                                                  shownTotal(column.column));
    m_totals->setText(parts.join(QStringLiteral("    ")));
}

QString LibraryNoteForm::shownTotal(const char* column) const
{
    return QString::number(roundTo(m_lines->total(s(column)), 2), 'f', 2);
}

// Each column's position is looked up once and cached in m_columnPlaces. A column the model lacks
// is cached as negative and yields a null QVariant.
QVariant LibraryNoteForm::lineValue(int row, const char* column) const
{
    auto place = m_columnPlaces.constFind(column);
    if (place == m_columnPlaces.constEnd())
        place = m_columnPlaces.insert(column, m_lines->columnOf(s(column)));
    return *place >= 0 ? m_lines->valueAt(row, *place) : QVariant();
}

// Loaded lines get their formula columns recomputed and rounded. For example, left 4 and right
// 2.125 with 2 decimals give 8.5.
void LibraryNoteForm::loadLines(const db::RowSet& rows)
{
    m_lines->loadAsNew(rows);
    // The amounts as a typed line computes them.
    for (int r = 0; r < m_lines->rowCount(); ++r)
        for (const LineColumn& column : m_form.lines)
            if (column.formula.isSet())
                m_lines->setValue(r, column.name(),
                                  roundTo(m_lines->value(r, s(column.formula.left)).toDouble() *
                                              m_lines->value(r, s(column.formula.right)).toDouble(),
                                          column.formula.decimals));
    showTotals();
}

// Does nothing while a save runs, without the 新建 right, or while an unsaved note is still open.
void LibraryNoteForm::newNote()
{
    if (m_saving)
        return;
    if (!checkRight(QStringLiteral("新建")))
        return;
    if (m_entering) {
        showMessage(QStringLiteral("您已经新建了一份单,还没有保存, 请先进行保存再进行新建!"));
        return;
    }
    // The number shown now is provisional: the save draws it again.
    QString number;
    try {
        number =
            newDocumentNumber(connection(), s(m_form.prefix), s(m_form.headerTable), s(m_form.numberColumn));
        // The type list is reloaded inside the same try, so a failure there also stops the new
        // note.
        if (ChooserBox* type = typeBox())
            type->reload();
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("取新单号"));
        return;
    }
    // clearHeader has to run before the number and clerk are set, or it would wipe them.
    // resetHeader comes last, once editing is on, so the subclass can put in its own defaults.
    clearHeader();
    m_lines->clear();
    setBoxText(box(m_form.numberColumn), number);
    if (QWidget* clerk = box(m_form.clerkColumn))
        setBoxText(clerk, Session::current().userName);
    setEntering(true);
    resetHeader();
    if (ChooserBox* type = typeBox())
        type->setFocus();
}

void LibraryNoteForm::cancelNote()
{
    if (m_saving)
        return;
    // Any open cell editor is closed first, so it cannot write into the lines after they are
    // cleared.
    m_lineGrid->commitOpenEditor();
    setEntering(false);
    clearHeader();
    m_lines->clear();
    resetHeader();
}

void LibraryNoteForm::deleteLine()
{
    if (!m_entering || m_saving)
        return;
    const QModelIndex current = m_lineGrid->currentIndex();
    if (current.isValid())
        m_lines->removeLine(current.row());
}

// A line is written only when it has a 物料编号 and a non-zero quantity. Blank rows and rows with
// quantity 0 are skipped without a message, while a negative quantity is still written.
bool LibraryNoteForm::writesLine(int row) const
{
    return !lineValue(row, "物料编号").toString().isEmpty() &&
           lineValue(row, m_form.quantityColumn).toDouble() != 0.0;
}

void LibraryNoteForm::saveNote()
{
    if (m_saving)
        return;
    // When no note is open, m_form.notOpenMessage explains why, if the description sets one.
    if (!m_entering) {
        if (m_form.notOpenMessage)
            showMessage(s(m_form.notOpenMessage));
        return;
    }
    m_lineGrid->commitOpenEditor();
    showTotals();
    try {
        // validate() may refuse by returning false after its own message, or by throwing a Refusal
        // whose message is shown here.
        if (!validate())
            return;
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return;
    } catch (const db::Error&) {
        showMessage(s(kSaveFailed));
        return;
    }
    write();
}

bool LibraryNoteForm::write()
{
    // The save lets the event loop run (its progress, its 取消); the lines it writes stay as
    // they are until it has ended.
    m_saving = true;
    // Clears m_saving on every exit from write(), including the exceptions caught below.
    struct Saving
    {
        bool& on;
        ~Saving() { on = false; }
    } saving{m_saving};
    // rows holds grid row numbers, which the Refusal mapping below relies on.
    std::vector<int> rows;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        if (writesLine(r))
            rows.push_back(r);

    // Several hundred lines take a while: the user sees them go and may still change his
    // mind, up to the commit.
    const int total = int(rows.size()) + 1;
    core::SaveProgress progress(this, QStringLiteral("正在保存%1, 请稍候……").arg(s(m_form.kind)), total,
                                m_lines->rowCount() >= kProgressFrom, m_progressAfter);

    QString number;
    try {
        db::Connection& c = connection();
        db::runTransaction(c, [&] {
            // The number is drawn again inside the transaction, and writeHeader gets the number
            // actually drawn, which may differ from the one newNote showed.
            number = saveWithNewNumber(c, s(m_form.prefix), s(m_form.headerTable), s(m_form.numberColumn),
                                       [&](const QString& drawn) { writeHeader(c, drawn); });
            beforeLines(c, number);
            // Lines are inserted in the order of rows, with 序号 as the column RowInserter is given.
            db::RowInserter lineRows(c, s(m_form.lineTable), lineTableColumns(), QStringLiteral("序号"));
            stock::Document document{writer(), number, typeCode(), noteDate(), {}};
            int done = 0;
            for (int r : rows) {
                lineRows.insert(lineValues(number, r));
                // Each line's own effects are written right after its row, before the next line is
                // inserted.
                lineEffects(c, number, r);
                document.lines.push_back(stockLine(r));
                ++done;
                progress.step(done);
            }
            try {
                // All written lines are booked as one stock document after every line has been
                // inserted. afterLines gets the same rows together with what the ledger booked.
                const std::vector<stock::BookedLine> booked = stock::StockLedger(c).book(document);
                afterLines(c, number, rows, booked);
            } catch (const Refusal& refusal) {
                // The ledger names the line among those booked; the grid's row is shown.
                const int line = refusal.line();
                throw Refusal(refusal.message(),
                              line >= 0 && line < int(rows.size()) ? rows[size_t(line)] : -1);
            }
            // The last moment the save may still be cancelled: before the commit.
            progress.step(int(rows.size()) + 1, true);
        });
    } catch (const core::SaveProgress::Cancelled&) {
        progress.close();
        showMessage(QStringLiteral("保存已经取消, 本张%1没有保存!").arg(s(m_form.kind)));
        return false;
    } catch (const Refusal& refusal) {
        progress.close();
        showMessage(refusal.message());
        // The refused line is selected in the grid when its row is still in range.
        if (refusal.line() >= 0 && refusal.line() < m_lines->rowCount())
            m_lineGrid->setCurrentIndex(m_lines->index(refusal.line(), 0));
        return false;
    } catch (const db::Error& e) {
        progress.close();
        showMessage(core::saveFailedText(e, s(kSaveFailed)));
        return false;
    }
    progress.close();
    // Replaces the provisional number from newNote with the number drawn in the transaction.
    setBoxText(box(m_form.numberColumn), number);
    writeOperationLog(m_form.savedLog ? s(m_form.savedLog) + number
                                      : QStringLiteral("新建%1, 单号: %2").arg(s(m_form.kind), number));
    showNotice(QStringLiteral("提示信息"), m_form.savedNotice
                                               ? s(m_form.savedNotice)
                                               : QStringLiteral("新建的%1信息保存成功!").arg(s(m_form.kind)));
    // The saved note stays on screen, read-only, under its final number, and saved() is emitted
    // only after a successful commit.
    setEntering(false);
    emit saved();
    return true;
}

// Returns false with no message when the note is missing, and with a message on a database error.
// On success the note is shown read-only.
bool LibraryNoteForm::open(const QString& number)
{
    try {
        loadNote(connection(), number);
    } catch (const NoteMissing&) {
        return false;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取单据"));
        return false;
    }
    setBoxText(box(m_form.numberColumn), number);
    showTotals();
    setEntering(false);
    return true;
}

void LibraryNoteForm::applyExtras(const QVariantMap& extras)
{
    // The "open" key is taken out before the base class sees the extras, and the note is opened
    // only after those extras are applied.
    QVariantMap rest = extras;
    const QString number = rest.take(QStringLiteral("open")).toString();
    EditFormBase::applyExtras(rest);
    if (!number.isEmpty())
        open(number);
}

print::ShortOrA4Print LibraryNoteForm::shortOrA4(const char* keyColumn, const char* subKeyColumn) const
{
    print::ShortOrA4Print job;
    job.reportName = s(m_form.kind);
    job.templateName = s(m_form.kind);
    job.keyColumn = s(keyColumn);
    job.subKeyColumn = s(subKeyColumn);
    job.number = noteNumber();
    // Six price decimals, matching the unrounded price the grid lets the user type.
    job.priceDecimals = 6;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        job.lines.append({m_lines->value(r, s(m_form.nameColumn)).toString(),
                          m_lines->value(r, s(m_form.unitColumn)).toString(),
                          m_lines->value(r, s(m_form.quantityColumn)).toDouble(),
                          m_lines->value(r, QStringLiteral("单价")).toDouble(),
                          m_lines->value(r, QStringLiteral("金额合计")).toDouble(), QString()});
    // Only the printed total is rounded to 2 decimals, and each line's 金额合计 is passed as it is
    // stored.
    job.total = roundTo(m_lines->total(QStringLiteral("金额合计")), 2);
    return job;
}

bool LibraryNoteForm::printable()
{
    // What prints is the note as stored, under its number.
    if (m_entering || noteNumber().isEmpty()) {
        showMessage(QStringLiteral("请先新建并保存后再进行打印！"));
        return false;
    }
    if (m_lines->rowCount() == 0) {
        showMessage(QStringLiteral("没有内容可以打印！"));
        return false;
    }
    return true;
}

print::Prepared LibraryNoteForm::preparePrint()
{
    // Returns nullptr when there is nothing printable, after printable() has shown why.
    return printable() ? print::prepareShortOrA4Print(connection(), printJob()) : nullptr;
}

void LibraryNoteForm::print()
{
    // The 打印 right is checked before the note itself.
    if (checkRight(QStringLiteral("打印")) && printable())
        print::printShortOrA4(connection(), printJob(), this);
}

void LibraryNoteForm::boxLeft(QWidget* b)
{
    // Leaving a box checks it only while a note is being entered.
    if (m_entering)
        boxChecked(b);
}

bool LibraryNoteForm::eventFilter(QObject* watched, QEvent* event)
{
    // Double clicks are handled only while entering, and are consumed so the default editing does
    // not also start.
    if (event->type() == QEvent::MouseButtonDblClick && m_entering) {
        if (watched == m_lineGrid->viewport()) {
            const QModelIndex at =
                m_lineGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // A cell the user types in is edited; elsewhere the grid's list opens.
            if (!at.isValid() || !(m_lines->flags(at) & Qt::ItemIsEditable)) {
                pickInGrid();
                return true;
            }
        } else {
            for (const Bound& b : fields())
                if (b.box == watched) {
                    // Only boxes that carry this filter reach here: the header's line edits.
                    pickHeader(b.field->column);
                    return true;
                }
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

} // namespace warehouse
