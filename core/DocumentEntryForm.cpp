/*
 * Implements a document entry window driven by a DocumentForm: a header of bound boxes above a
 * grid of lines. setMode moves the window between View, Enter, Modify and Approve and decides what
 * may be edited. A save commits the open cell editor and validates header and lines. It then, in
 * one transaction, applies any state change, writes the header (drawing a new number for a new
 * document), writes the lines and books effects. After that it logs, confirms and returns to View.
 * Pick lists fill header boxes or line cells through fillPairs.
 */
#include "core/DocumentEntryForm.h"

#include "core/DateBox.h"
#include "core/LookupBox.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace core {

namespace {

// The document as stored no longer exists.
struct DocumentGone
{
};

// This is the column that ties a header row to an organisation. It is a key where numbers are per
// organisation, and it is filled in on new headers.
QString organisationColumn()
{
    return QStringLiteral("机构编号");
}

// True only when the standard schema knows the column and its kind is Single or Double. An unknown
// column counts as not numeric.
bool isNumeric(const QString& table, const QString& column)
{
    const db::SchemaColumn* c = db::Schema::standard().column(table, column);
    return c && (c->kind == db::ColumnKind::Single || c->kind == db::ColumnKind::Double);
}

} // namespace

// Edits a line cell as its column's kind asks (numbers as typed, not through a spin box that
// would round them; text as long as the column), and knows the editor that is open so that a
// save can commit it first.
class LinesDelegate : public QStyledItemDelegate
{
public:
    LinesDelegate(const QString& table, LinesModel* model, QObject* parent)
        : QStyledItemDelegate(parent), m_table(table), m_model(model)
    {
    }

    // Dates get a yyyy-MM-dd QDateEdit and flags get the default editor. Every other kind gets a
    // QLineEdit, capped at the column's text width whenever textCellWidth gives a non-zero width.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const LineColumn& column = m_model->columns()[index.column()];
        QWidget* editor = nullptr;
        if (column.kind == LineKind::Date) {
            auto* date = new QDateEdit(parent);
            date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            editor = date;
        } else if (column.kind == LineKind::Flag) {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
        } else {
            auto* edit = new QLineEdit(parent);
            if (const int width = textCellWidth(m_table, column))
                edit->setMaxLength(width);
            editor = edit;
        }
        // The new editor is remembered so that commitOpenEditor can reach it before a save.
        m_open = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const QVariant v = index.data(Qt::EditRole);
            // A NULL cell shows as empty text instead of a converted default.
            edit->setText(v.isNull() ? QString() : v.toString());
        } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            const QDate d = index.data(Qt::EditRole).toDate();
            // An empty or invalid date cell opens on today, since a QDateEdit always shows some
            // date.
            date->setDate(d.isValid() ? d : Clock::today());
        } else {
            QStyledItemDelegate::setEditorData(editor, index);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Line edits store the exact text typed, so a number reaches the model unrounded.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            model->setData(index, edit->text());
        else if (auto* date = qobject_cast<QDateEdit*>(editor))
            model->setData(index, date->date());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Forgetting the editor as it is destroyed keeps commitOpenEditor from signalling a closed
        // editor. QPointer also clears itself if the widget is deleted some other way.
        if (m_open == editor)
            m_open = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // The cell being edited goes into the model and its editor closes.
    void commitOpenEditor()
    {
        if (QWidget* editor = m_open.data()) {
            // commitData writes the editor's value through setModelData before closeEditor tears
            // the editor down. In the other order the typed value would be lost.
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

private:
    QString m_table;
    LinesModel* m_model;
    // This field is mutable because createEditor and destroyEditor are const overrides that must
    // set and clear it.
    mutable QPointer<QWidget> m_open;
};

DocumentEntryForm::DocumentEntryForm(const DocumentForm& form, QWidget* parent)
    : EditFormBase(parent), m_form(form), m_headerArea(new QFrame(this)),
      m_headerLayout(new QGridLayout(m_headerArea)), m_lineGrid(new QTableView(this)),
      m_lines(new LinesModel(form.lines, this)),
      m_delegate(new LinesDelegate(QString::fromUtf8(form.lineTable), m_lines, this)),
      m_totals(new QLabel(this))
{
    setObjectName(QString::fromUtf8(form.component));
    setWindowTitle(QString::fromUtf8(form.caption));
    // Each entry gives an object name, caption, tooltip, icon, handler, optional Needs and
    // optional shortcut. Delete and save carry Needs::Pending, and new needs nothing.
    static const CommandEntry<DocumentEntryForm> standard[] = {
        {"ToolButton1", "新建", "按下本按钮将会新建一张单据！", QStyle::SP_FileIcon,
         &DocumentEntryForm::newDocument, Needs::Nothing, Qt::CTRL | Qt::Key_N},
        {"ToolButton2", "删除", "按下本钮将会删除选中的明细记录！", QStyle::SP_TrashIcon,
         &DocumentEntryForm::deleteLine, Needs::Pending},
        {"ToolButton3", "保存", "按下本钮将会保存单据，按CTRL+S也可以保存！", QStyle::SP_DialogSaveButton,
         &DocumentEntryForm::saveDocument, Needs::Pending, Qt::CTRL | Qt::Key_S},
        {"ToolButton4", "重做", "按下本钮将会取消所有输入返回原始状态！", QStyle::SP_DialogCancelButton,
         &DocumentEntryForm::redo},
        {"ToolButton7", "退出", "按下本钮将会关闭本窗口！", QStyle::SP_DialogCloseButton,
         &DocumentEntryForm::closeWindow},
    };
    addCommands<DocumentEntryForm>(this, standard);

    m_headerArea->setObjectName(QStringLiteral("HeaderArea"));
    m_headerArea->setFrameShape(QFrame::StyledPanel);
    body()->addWidget(m_headerArea);
    const QString headerTable = QString::fromUtf8(form.headerTable);
    // placeField creates each header editor. This loop also wires its pick and finds the number
    // box.
    for (const Field& field : form.header) {
        QWidget* editor = placeField(m_headerLayout, field, headerTable);
        // A lookup box opens its list itself; the rest of the chosen row is the window's.
        if (auto* lookup = qobject_cast<LookupBox*>(editor); lookup && field.pickFills)
            connect(lookup, &LookupBox::pickedRow, this, [this, f = &field](const db::RowSet& rows, int row) {
                receiveHeaderPick(*f, rows, row);
            });
        else if (field.pick && !lookup)
            editor->installEventFilter(this);
        // qstrcmp compares the C strings by content. The box bound to the form's number column
        // becomes m_numberBox, which setMode keeps read-only and headerValues never writes.
        if (qstrcmp(field.column, form.numberColumn) == 0)
            m_numberBox = editor;
    }
    stretchBoxColumns(m_headerLayout);

    m_lines->setConnection(db::Connection::main());
    m_lineGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_lineGrid->setModel(m_lines);
    m_lineGrid->setItemDelegate(m_delegate);
    m_lineGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_lineGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lineGrid->setAlternatingRowColors(true);
    m_lineGrid->verticalHeader()->setDefaultSectionSize(22);
    m_lineGrid->setAccessibleName(QStringLiteral("单据明细表"));
    // Grid columns match form.lines one to one by index. Hidden columns stay in the model but are
    // not shown.
    for (size_t c = 0; c < form.lines.size(); ++c)
        m_lineGrid->setColumnHidden(int(c), form.lines[c].has(Hidden));
    // Both filters feed eventFilter: the viewport gets the double-clicks that open a line pick,
    // and the grid gets the focus and Down-arrow handling that adds lines.
    m_lineGrid->viewport()->installEventFilter(this);
    m_lineGrid->installEventFilter(this);
    body()->addWidget(m_lineGrid, 1);
    setGrid(m_lineGrid, QStringLiteral("这是单据明细表，在表中可用CTRL+F对表中记录进行查询！"));

    m_totals->setObjectName(QStringLiteral("TotalsLabel"));
    m_totals->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    body()->addWidget(m_totals);
    m_lines->setRules(form.lineRules);
    connect(m_lines, &LinesModel::totalsChanged, this, &DocumentEntryForm::showTotals);
    // The totals are shown once here, for the empty grid, and again on every totalsChanged.
    showTotals();
    // The window starts in View, with the header disabled and the lines read-only, until new or
    // open changes the mode.
    setMode(Mode::View);
}

db::Connection& DocumentEntryForm::connection() const
{
    return mainConnection();
}

QString DocumentEntryForm::documentNumber() const
{
    // Empty when the form binds no number box.
    return m_numberBox ? boxText(m_numberBox) : QString();
}

int DocumentEntryForm::appendLine()
{
    return m_lines->appendLine();
}

EditFormBase::CommandState DocumentEntryForm::commandState() const
{
    // The first flag is set in every mode but View. The second is set when the grid has a current
    // cell.
    return {m_mode != Mode::View, m_lineGrid->currentIndex().isValid()};
}

void DocumentEntryForm::setMode(Mode mode)
{
    m_mode = mode;
    const bool linesChange = mode == Mode::Enter || mode == Mode::Modify;
    m_headerArea->setEnabled(mode != Mode::View);
    for (const Bound& b : fields()) {
        // In Approve only Approval fields are editable. In Enter and Modify every field except
        // those is editable, and in View none is.
        bool editable =
            mode == Mode::Approve ? b.field->has(Approval) : linesChange && !b.field->has(Approval);
        if (b.box == m_numberBox)
            editable = false;
        // Line edits are made read-only instead of disabled. ReadOnlyText fields stay read-only in
        // every mode.
        if (auto* edit = qobject_cast<QLineEdit*>(b.box))
            edit->setReadOnly(!editable || b.field->editor == Editor::ReadOnlyText);
        else
            b.box->setEnabled(editable);
    }
    m_lines->setEditable(linesChange);
    // Typing any key starts a cell edit only while lines may change. In the other modes the grid
    // cannot be edited at all.
    m_lineGrid->setEditTriggers(
        linesChange ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                    : QAbstractItemView::NoEditTriggers);
    // The commands are refreshed after m_mode changes, so their enabling follows the new mode.
    refreshCommands();
}

void DocumentEntryForm::clearHeader(bool keeping)
{
    // Organisation boxes are never cleared. With keeping set, KeepOnNew fields keep their text
    // too.
    for (const Bound& b : fields())
        if (b.field->editor != Editor::Organisation && !(keeping && b.field->has(KeepOnNew)))
            setBoxText(b.box, QString());
}

void DocumentEntryForm::boxLeft(QWidget* box)
{
    // Leaving a box runs checkBox only while input is entered or modified. View and Approve skip
    // the check.
    if (m_mode == Mode::Enter || m_mode == Mode::Modify)
        checkBox(box);
}

void DocumentEntryForm::showTotals()
{
    // Header boxes bound to a line column show its total as the grid sums it.
    for (const Bound& b : fields()) {
        // A field with no totalOf, or one naming no line column, is skipped.
        const int c = b.field->totalOf ? m_lines->columnOf(QString::fromUtf8(b.field->totalOf)) : -1;
        if (c < 0)
            continue;
        // The decimals come from the field's own format. A Text format falls back to the line
        // column's kind: 2 for Money, 3 otherwise. With a Text format on a Money column, a total
        // of 1234.567 shows as 1234.57.
        const int decimals = b.field->format != Format::Text                   ? decimalsOf(b.field->format)
                             : m_form.lines[size_t(c)].kind == LineKind::Money ? 2
                                                                               : 3;
        setBoxText(b.box,
                   QString::number(roundTo(m_lines->total(QString::fromUtf8(b.field->totalOf)), decimals),
                                   'f', decimals));
    }
    // The label lists each Total column as its title (or its column name) with its sum: Money to 2
    // decimals, others to 3, joined by four spaces.
    QStringList parts;
    for (const LineColumn& column : m_form.lines)
        if (column.has(Total))
            parts << QStringLiteral("%1合计：%2")
                         .arg(QString::fromUtf8(column.title ? column.title : column.column),
                              QString::number(m_lines->total(column.name()), 'f',
                                              column.kind == LineKind::Money ? 2 : 3));
    m_totals->setText(parts.join(QStringLiteral("    ")));
    // With no Total column the label is hidden.
    m_totals->setVisible(!parts.isEmpty());
}

bool DocumentEntryForm::mayEnterLines()
{
    // Outside Enter, lines may always be entered. In Enter, the first field with a beforeLines
    // message and an empty box blocks them, shows that message and takes the focus.
    if (m_mode != Mode::Enter)
        return true;
    for (const Bound& b : fields()) {
        if (b.field->beforeLines && boxText(b.box).trimmed().isEmpty()) {
            showMessage(QString::fromUtf8(b.field->beforeLines));
            b.box->setFocus();
            return false;
        }
    }
    return true;
}

bool DocumentEntryForm::validateHeader()
{
    return requiredFieldsFilled(m_messages.required);
}

bool DocumentEntryForm::validateLines()
{
    const std::span<const LineColumn> columns = m_form.lines;
    auto refuse = [this](const QString& message, int row, size_t column) {
        const LineColumn& c = m_form.lines[column];
        showMessage(message.arg(row + 1).arg(QString::fromUtf8(c.title ? c.title : c.column)));
        // The current cell moves to the offending cell so the user lands on it.
        m_lineGrid->setCurrentIndex(m_lines->index(row, int(column)));
        return false;
    };
    // Lines the save leaves out (not described) must carry no amount, so that the totals
    // shown, and billed from the header, are the totals of the lines stored.
    int stored = 0;
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        // First pass: a line is undescribed when undescribedColumn is 0 or more. Any non-zero
        // Total value on such a line refuses the save, pointing at the line's undescribed column.
        const int undescribed = m_lines->undescribedColumn(r);
        if (undescribed < 0) {
            ++stored;
            continue;
        }
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].has(Total) && m_lines->valueAt(r, int(c)).toDouble() != 0)
                return refuse(m_messages.unstoredAmount, r, size_t(undescribed));
    }
    // A document must keep at least one described line.
    if (stored == 0) {
        showMessage(m_messages.noLines);
        return false;
    }
    // Second pass: on each described line, every LineRequired column must hold a value that is
    // neither NULL nor blank.
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        if (!m_lines->isDescribed(r))
            continue;
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].has(LineRequired))
                continue;
            const QVariant v = m_lines->valueAt(r, int(c));
            if (v.isNull() || v.toString().trimmed().isEmpty())
                return refuse(m_messages.lineRequired, r, c);
        }
    }
    return true;
}

db::Values DocumentEntryForm::headerValues(bool forNew) const
{
    // Builds the header's column values from the boxes. Dates, schema numbers, flags and the
    // organisation are each converted as their kind asks. Everything else is written as the box's
    // text.
    db::Values values;
    const QString table = QString::fromUtf8(m_form.headerTable);
    bool organisationBound = false;
    for (const Bound& b : fields()) {
        const QString column = b.field->name();
        if (column == organisationColumn())
            organisationBound = true;
        // The number is never taken from its box: a new save prepends the drawn number, and an
        // update uses the number as its key.
        if (b.field->has(NotWritten) || b.box == m_numberBox)
            continue;
        // An approval writes only the Approval fields.
        if (m_mode == Mode::Approve && !b.field->has(Approval))
            continue;
        // An Organisation box always writes the session's organisation, whatever it shows.
        if (auto* date = qobject_cast<QDateEdit*>(b.box))
            values.append({column, enteredDate(date)}); // an emptied box: NULL
        else if (isNumeric(table, column))
            values.append({column, boxText(b.box).toDouble()});
        else if (b.field->editor == Editor::Flag)
            values.append({column, boxText(b.box) == u"1" ? 1 : 0});
        else if (b.field->editor == Editor::Organisation)
            values.append({column, Session::current().organisation});
        else
            values.append({column, boxText(b.box)});
    }
    // A header table with an organisation column belongs to the signed-in organisation.
    if (forNew && !organisationBound && db::Schema::standard().column(table, organisationColumn()))
        values.append({organisationColumn(), Session::current().organisation});
    return values;
}

QVariantList DocumentEntryForm::lineFigures(int row) const
{
    // There is one value per stored column, in form.lines order, skipping Unstored columns. Flags
    // become 1 or 0, and NULL becomes 0 in numeric kinds while Text and Date keep NULL. writeLines
    // pairs these values by index with its column list after the number.
    QVariantList values;
    values.reserve(qsizetype(m_form.lines.size()));
    for (size_t c = 0; c < m_form.lines.size(); ++c) {
        const LineColumn& column = m_form.lines[c];
        const QVariant v = m_lines->valueAt(row, int(c));
        if (column.has(Unstored))
            continue;
        if (column.kind == LineKind::Flag)
            values.append(v.toBool() ? 1 : 0);
        else if (column.kind != LineKind::Text && column.kind != LineKind::Date && v.isNull())
            values.append(0);
        else
            values.append(v);
    }
    return values;
}

void DocumentEntryForm::writeLines(db::Connection& c, const QString& number, QHash<int, QVariant>& newKeys)
{
    const QString table = QString::fromUtf8(m_form.lineTable);
    const QString key = QString::fromUtf8(m_form.lineKey);
    const QString numberColumn = QString::fromUtf8(m_form.numberColumn);
    // The number column comes first, then each stored line column in order. The Modified branch
    // relies on this, reading columns[i + 1] for figure i.
    QStringList columns{numberColumn};
    for (const LineColumn& column : m_form.lines)
        if (!column.has(Unstored))
            columns << column.name();
    // New lines share one append statement, which hands back each line's key.
    std::optional<db::RowInserter> append;
    // A line keyed to another document is never touched, whatever the grid held.
    for (const QVariant& gone : m_lines->deletedKeys())
        c.remove(table, {{key, gone}, {numberColumn, number}});
    // Each row is handled by its state. An undescribed row is deleted if it was stored. New rows
    // are inserted, Modified rows are updated, and Stored rows are left alone.
    for (int r = 0; r < m_lines->rowCount(); ++r) {
        if (!m_lines->isDescribed(r)) {
            // Left out: a stored line that lost its description goes.
            if (m_lines->state(r) != LinesModel::LineState::New)
                c.remove(table, {{key, m_lines->key(r)}, {numberColumn, number}});
            continue;
        }
        switch (m_lines->state(r)) {
        case LinesModel::LineState::New: {
            // The inserter is built at the first new line only, so a save with no new lines
            // prepares no insert.
            if (!append)
                append.emplace(c, table, columns, key);
            QVariantList values = lineFigures(r);
            // The number is prepended to match the first entry of the column list.
            values.prepend(number);
            // The returned key is kept by row, so markSaved and the booked effects can give the
            // new line its key.
            newKeys.insert(r, append->insert(values));
            break;
        }
        case LinesModel::LineState::Modified: {
            db::Values values{{numberColumn, number}};
            const QVariantList figures = lineFigures(r);
            for (qsizetype i = 0; i < figures.size(); ++i)
                values.append({columns[i + 1], figures[i]});
            // When no row matches both the line key and this number, the whole save is stopped.
            if (c.update(table, values, {{key, m_lines->key(r)}, {numberColumn, number}}) == 0)
                throw DocumentGone();
            break;
        }
        case LinesModel::LineState::Stored:
            break;
        }
    }
}

void DocumentEntryForm::loadDocument(const QString& number)
{
    db::Connection& c = connection();
    const QString numberColumn = QString::fromUtf8(m_form.numberColumn);
    // The number is bound as a parameter and never pasted into the SQL.
    QString where = QStringLiteral("(%1=?)").arg(numberColumn);
    QVariantList params{number};
    // Where numbers are the organisation's own, another organisation's document of the same
    // number is not this one.
    if (m_form.numbersPerOrganisation) {
        where += QStringLiteral(" AND (%1=?)").arg(organisationColumn());
        params << Session::current().organisation;
    }
    const db::RowSet header =
        c.query(QStringLiteral("Select * From %1 Where %2").arg(QString::fromUtf8(m_form.headerTable), where),
                params);
    if (header.isEmpty())
        throw DocumentGone();
    // Lines are selected by number alone and sorted by the line key.
    const db::RowSet lines = c.query(
        QStringLiteral("Select * From %1 Where (%2=?) Order By %3")
            .arg(QString::fromUtf8(m_form.lineTable), numberColumn, QString::fromUtf8(m_form.lineKey)),
        {number});
    // Clearing first leaves empty any box whose column the row lacks, instead of showing the
    // previous document's text. Organisation boxes are not filled from the row.
    clearHeader();
    for (const Bound& b : fields())
        if (b.field->editor != Editor::Organisation && header.hasColumn(b.field->name()))
            setBoxText(b.box, header.field(0, b.field->name()).asString());
    m_lines->load(lines, QString::fromUtf8(m_form.lineKey));
    // m_number is set last, so only a fully loaded document counts as open.
    m_number = number;
}

bool DocumentEntryForm::open(const QString& number, Mode mode)
{
    try {
        loadDocument(number);
    } catch (const DocumentGone&) {
        showMessage(m_messages.notFound);
        return false;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取单据"));
        return false;
    }
    // Opening in Enter becomes Modify, since a stored document already has its number.
    setMode(mode == Mode::Enter ? Mode::Modify : mode);
    return true;
}

QString DocumentEntryForm::logText(const char* text, const QString& number) const
{
    // Fills the template from the boxes, except the number column, which takes the number passed
    // in, so the log names the number actually saved.
    return fillFromBoxes(text, [this, &number](const QString& column) -> std::optional<QString> {
        if (column == QString::fromUtf8(m_form.numberColumn))
            return number;
        return std::nullopt;
    });
}

void DocumentEntryForm::newDocument()
{
    if (m_form.newChecksRight && !checkRight(QStringLiteral("新建")))
        return;
    // A second new while entering is refused, so unsaved input is never thrown away.
    if (m_mode == Mode::Enter) {
        showMessage(m_messages.newWhileEntering);
        return;
    }
    // The number shown now is provisional: the save draws it again.
    QString number;
    try {
        number =
            newDocumentNumber(connection(), QString::fromUtf8(m_form.prefix),
                              QString::fromUtf8(m_form.headerTable), QString::fromUtf8(m_form.numberColumn));
    } catch (const Refusal& refusal) {
        showMessage(refusal.message());
        return;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("取新单号"));
        return;
    }
    // KeepOnNew fields keep their text, and everything else in the header empties.
    clearHeader(true);
    m_lines->clear();
    // A kept value stays; an empty box takes the field's initial value (a date, days from today).
    for (const Bound& b : fields()) {
        // Fields with no initial value are skipped, as are KeepOnNew fields still holding text.
        if (!b.field->initial || (b.field->has(KeepOnNew) && !boxText(b.box).isEmpty()))
            continue;
        bool days = false;
        // An initial value that parses as an integer is, on a date box, an offset in days: "-1"
        // gives yesterday. Any other initial value, or one on any other box, is set as text.
        const int offset = QString::fromUtf8(b.field->initial).toInt(&days);
        if (auto* date = qobject_cast<QDateEdit*>(b.box); date && days)
            date->setDate(Clock::today().addDays(offset));
        else
            setBoxText(b.box, QString::fromUtf8(b.field->initial));
    }
    m_number.clear();
    if (m_numberBox)
        setBoxText(m_numberBox, number);
    // The form's date box shows today, overriding any initial value. A column with no box gives
    // null, and qobject_cast of null is null, so nothing happens.
    if (auto* date = qobject_cast<QDateEdit*>(box(m_form.dateColumn)))
        date->setDate(Clock::today());
    // The clerk box takes the signed-in user's name.
    if (QWidget* clerk = box(m_form.clerkColumn))
        setBoxText(clerk, Session::current().userName);
    setMode(Mode::Enter);
    headerReset();
    // Focus goes to the first box the user can type into, skipping the number and clerk boxes,
    // disabled boxes, boxes that take no focus and read-only line edits.
    for (const Bound& b : fields()) {
        auto* edit = qobject_cast<QLineEdit*>(b.box);
        if (b.box != m_numberBox && b.box != box(m_form.clerkColumn) && b.box->isEnabled() &&
            b.box->focusPolicy() != Qt::NoFocus && !(edit && edit->isReadOnly())) {
            b.box->setFocus();
            break;
        }
    }
}

void DocumentEntryForm::deleteLine()
{
    if (m_mode != Mode::Enter && m_mode != Mode::Modify)
        return;
    const QModelIndex current = m_lineGrid->currentIndex();
    // Without a current cell, nothing is removed.
    if (current.isValid())
        m_lines->removeLine(current.row());
}

void DocumentEntryForm::saveDocument()
{
    if (m_mode == Mode::View)
        return;
    // The open cell editor is committed first, so the value still being typed is validated and
    // saved.
    m_delegate->commitOpenEditor();
    try {
        // Approve skips line validation, since an approval writes no lines.
        if (!validateHeader() || (m_mode != Mode::Approve && !validateLines()))
            return;
    } catch (const Refusal& refusal) {
        showRefusal(refusal);
        return;
    }
    // Approve uses approvalChange, and Modify uses the form's modification, which may be null.
    // Enter has no state change.
    const StateChange* change = m_mode == Mode::Approve  ? approvalChange()
                                : m_mode == Mode::Modify ? m_form.modification
                                                         : nullptr;
    // writesInput is true: the boxes and lines are written, not only the state.
    write(m_mode, change, true);
}

bool DocumentEntryForm::changeState(const StateChange& change)
{
    // Only a loaded document outside Enter can change state. Its input is not written, only the
    // change and its effects.
    if (m_number.isEmpty() || m_mode == Mode::Enter)
        return false;
    m_delegate->commitOpenEditor();
    return write(m_mode, &change, false);
}

db::Values DocumentEntryForm::headerKeys(const QString& number) const
{
    db::Values keys{{QString::fromUtf8(m_form.numberColumn), number}};
    if (m_form.numbersPerOrganisation)
        keys.append({organisationColumn(), Session::current().organisation});
    return keys;
}

void DocumentEntryForm::applyStateChange(db::Connection& c, const DocumentForm& form, const QString& number,
                                         const StateChange& change, const QString& goneMessage)
{
    // Wraps the DocumentForm's header description in a DocumentSource, so both overloads share one
    // body.
    const DocumentSource document{.headerTable = form.headerTable,
                                  .numberColumn = form.numberColumn,
                                  .numbersPerOrganisation = form.numbersPerOrganisation};
    applyStateChange(c, document, number, change, goneMessage);
}

void DocumentEntryForm::applyStateChange(db::Connection& c, const DocumentSource& form, const QString& number,
                                         const StateChange& change, const QString& goneMessage)
{
    const QString flag = QString::fromUtf8(change.flagColumn);
    // The flag column takes change.next. Each alsoSets pair adds a column, written as a number
    // when its text parses as an integer ("2" as 2) and as text otherwise.
    db::Values values{{flag, change.next}};
    for (const auto& [column, text] :
         change.alsoSets ? fillPairs(change.alsoSets, "") : QList<QPair<QString, QString>>()) {
        bool whole = false;
        const int value = text.toInt(&whole);
        values.append({column, whole ? QVariant(value) : QVariant(text)});
    }
    db::Values keys{{QString::fromUtf8(form.numberColumn), number}};
    if (form.numbersPerOrganisation)
        keys.append({organisationColumn(), Session::current().organisation});
    // The document's own keys are copied before the expected flag is added. They are used
    // afterwards to tell a deleted row from a changed one.
    const db::Values document = keys;
    keys.append({flag, change.expected});
    // Written only where the stored row still holds what the change expects: another
    // workstation's change that committed first leaves no row to write, one still open makes
    // this write wait for it and then find none.
    if (c.update(QString::fromUtf8(form.headerTable), values, keys) > 0)
        return;
    // Nothing was written, so the row is looked up by its document keys alone.
    QString where;
    QVariantList params;
    for (const auto& [column, value] : document) {
        where +=
            (where.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(%1=?)").arg(column);
        params << value;
    }
    const bool gone =
        c.query(QStringLiteral("Select %1 From %2 Where %3")
                    .arg(QString::fromUtf8(form.numberColumn), QString::fromUtf8(form.headerTable), where),
                params)
            .isEmpty();
    // A missing row refuses with goneMessage, or with the default notFound when goneMessage is
    // empty. A row still present refuses with the change's stale message.
    if (gone)
        throw Refusal(goneMessage.isEmpty() ? Messages().notFound : goneMessage);
    throw Refusal(QString::fromUtf8(change.staleMessage));
}

bool DocumentEntryForm::write(Mode mode, const StateChange* change, bool writesInput)
{
    // number starts as the loaded number. A new document takes the one saveWithNewNumber draws.
    QString number = m_number;
    QHash<int, QVariant> newKeys; // the keys the new lines got, by row
    const QString headerTable = QString::fromUtf8(m_form.headerTable);
    // Builds the SavedDocument for bookEffects. Deleted keys are included only for a Modify that
    // writes input. Each described line is listed with its row, key and state. States count as
    // Stored unless input is written in Enter or Modify, and New lines take the key their insert
    // returned.
    auto saved = [&](const QString& n) {
        SavedDocument d{n,
                        mode,
                        change,
                        {},
                        writesInput && mode == Mode::Modify ? m_lines->deletedKeys() : QVariantList()};
        for (int r = 0; r < m_lines->rowCount(); ++r) {
            if (!m_lines->isDescribed(r))
                continue;
            const LinesModel::LineState state = writesInput && (mode == Mode::Enter || mode == Mode::Modify)
                                                    ? m_lines->state(r)
                                                    : LinesModel::LineState::Stored;
            d.lines.append(
                {r, state == LinesModel::LineState::New ? newKeys.value(r) : m_lines->key(r), state});
        }
        return d;
    };
    try {
        db::Connection& c = connection();
        // One transaction for the change of state, header, lines and effects; run again when
        // the server gave it up for another workstation's sake (a deadlock, a serialization
        // failure).
        db::runTransaction(c, [&] {
            // The callback may run more than once, so keys from an abandoned attempt are dropped
            // at its start.
            newKeys.clear();
            if (mode == Mode::Enter && writesInput) {
                number =
                    saveWithNewNumber(c, QString::fromUtf8(m_form.prefix), headerTable,
                                      QString::fromUtf8(m_form.numberColumn), [&](const QString& drawn) {
                                          // headerValues(true) adds the organisation column when
                                          // the header table has one that no box binds.
                                          db::Values header = headerValues(true);
                                          header.prepend({QString::fromUtf8(m_form.numberColumn), drawn});
                                          // Only the header row can clash with a number another workstation
                                          // saved meanwhile; the lines and effects follow outside its
                                          // savepoint.
                                          c.insert(headerTable, header);
                                      });
                numberLines(number);
                writeLines(c, number, newKeys);
            } else {
                // The state first: a document approved, reversed or rewritten elsewhere since it
                // was loaded is refused before anything is written.
                if (change)
                    applyStateChange(c, m_form, number, *change, m_messages.notFound);
                // Without input, only the state change and the effects are written.
                if (writesInput) {
                    const db::Values header = headerValues(false);
                    // An empty value list skips the update. A zero count means the keyed header
                    // row is gone.
                    if (!header.isEmpty() && c.update(headerTable, header, headerKeys(number)) == 0)
                        throw DocumentGone();
                    // Lines are written only in Modify. An Approve writes header fields alone.
                    if (mode == Mode::Modify)
                        writeLines(c, number, newKeys);
                }
            }
            // Effects are booked inside the same transaction, after the header and lines they
            // describe.
            bookEffects(c, saved(number));
        });
    } catch (const Refusal& refusal) {
        showRefusal(refusal);
        return false;
    } catch (const DocumentGone&) {
        showMessage(m_messages.notFound);
        return false;
    } catch (const db::Error& e) {
        showMessage(core::saveFailedText(e, m_messages.saveFailed));
        return false;
    }
    // The number box shows the saved number, which for a new document may differ from the
    // provisional one.
    if (m_numberBox)
        setBoxText(m_numberBox, number);
    // The log template is the change's own, else the new or modify template by mode. A change
    // without its own template that writes no input logs nothing.
    const char* logTemplate = change && change->log ? change->log
                              : mode == Mode::Enter ? m_form.logOnNew
                                                    : m_form.logOnModify;
    if (change && !change->log && !writesInput)
        logTemplate = nullptr;
    const QString log = logText(logTemplate, number);
    if (!log.isEmpty())
        writeOperationLog(log);
    // The confirmation is the change's notice, else the saved or modify-saved message. It shows in
    // a message box or as a timed notice, as the messages ask, and is skipped when empty.
    const QString confirmation = change && change->notice ? QString::fromUtf8(change->notice)
                                 : mode == Mode::Enter    ? m_messages.saved
                                                          : m_messages.modifySaved;
    if (m_messages.savedInMessageBox && !confirmation.isEmpty())
        showMessage(confirmation);
    else if (!confirmation.isEmpty())
        showNotice(m_messages.noticeTitle, confirmation, m_messages.noticeTiming);
    // What is shown is what is stored: the lines hold their values as their columns keep
    // them, and now carry their keys; lines the save left out are gone. An approval writes
    // no line and leaves them as they are.
    if (writesInput && (mode == Mode::Enter || mode == Mode::Modify))
        m_lines->markSaved(newKeys);
    // m_number takes the saved number only after success, so a failed first save leaves the
    // document new.
    m_number = number;
    setMode(Mode::View);
    afterSave(number);
    // A task list that opened this window reads its rows again.
    emit this->saved();
    return true;
}

void DocumentEntryForm::showRefusal(const Refusal& refusal)
{
    showMessage(refusal.message());
    // Only a refusal tied to a line within the grid moves the grid.
    if (refusal.line() < 0 || refusal.line() >= m_lines->rowCount())
        return;
    // The target column is the named one. With no name or an unknown name, it is the current
    // column, or column 0 when there is no current cell.
    int column = refusal.column().isEmpty() ? -1 : m_lines->columnOf(refusal.column());
    if (column < 0)
        column = qMax(0, m_lineGrid->currentIndex().column());
    m_lineGrid->setCurrentIndex(m_lines->index(refusal.line(), column));
    m_lineGrid->scrollTo(m_lineGrid->currentIndex());
}

bool DocumentEntryForm::newFromSource(const DocumentSource& source, const QString& number,
                                      const QList<Condition>& lineConditions)
{
    // Outside Enter, a new document is started first. If that new was refused (rights, number
    // draw), nothing is copied.
    if (m_mode != Mode::Enter) {
        newDocument();
        if (m_mode != Mode::Enter)
            return false;
    }
    db::RowSet header, lines;
    try {
        db::Connection& c = connection();
        // The source header is matched by number, and also by organisation where its numbers are
        // per organisation.
        QList<Condition> which{Condition::equals(QString::fromUtf8(source.numberColumn), number)};
        if (source.numbersPerOrganisation)
            which << Condition::equals(organisationColumn(), Session::current().organisation);
        QVariantList params;
        header = c.query(QStringLiteral("Select * From %1 Where %2")
                             .arg(QString::fromUtf8(source.headerTable), joinConditions(which, params)),
                         params);
        if (header.isEmpty()) {
            showMessage(m_messages.notFound);
            return false;
        }
        QList<Condition> lineWhich{Condition::equals(QString::fromUtf8(source.numberColumn), number)};
        lineWhich << lineConditions;
        // The header query's parameters are dropped before the line conditions fill params again.
        params.clear();
        lines = c.query(QStringLiteral("Select * From %1 Where %2 Order By %3")
                            .arg(QString::fromUtf8(source.lineTable), joinConditions(lineWhich, params),
                                 QString::fromUtf8(source.lineOrder)),
                        params);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取来源单据"));
        return false;
    }
    // Each headerFills pair names a target box and a source column. A pair whose box or column is
    // missing is skipped.
    if (source.headerFills)
        for (const auto& [target, from] : fillPairs(source.headerFills, ""))
            if (QWidget* b = box(target.toUtf8().constData()); b && header.hasColumn(from))
                setBoxText(b, header.field(0, from).asString());
    // New lines of the new document: the save inserts them, the source keeps its own.
    m_lines->loadAsNew(lines, source.lineFills);
    return true;
}

void DocumentEntryForm::pickLines(const LineSource& source, const QList<Condition>& extra)
{
    if (!source.list || (m_mode != Mode::Enter && m_mode != Mode::Modify))
        return;
    // The list's parameter conditions come first, followed by the caller's extra conditions.
    QList<Condition> conditions = parameterConditions(*source.list, QString::fromUtf8(source.parameter));
    conditions << extra;
    // The pick list may outlive this window, so the callback holds a QPointer. It checks the
    // pointer and the mode before touching anything.
    QPointer<DocumentEntryForm> self(this);
    const LineSource* from = &source;
    PickListForm::open(
        *source.list, this, QString::fromUtf8(source.tag),
        [self, from](const db::RowSet& rows, int row) {
            if (!self || (self->m_mode != Mode::Enter && self->m_mode != Mode::Modify))
                return false;
            try {
                // The picked row is added with the current row passed in. The returned index
                // becomes the current cell, and returning true reports the pick as taken.
                const int line =
                    self->m_lines->appendFromSource(*from, rows, row, self->m_lineGrid->currentIndex().row());
                self->m_lineGrid->setCurrentIndex(
                    self->m_lines->index(line, qMax(0, self->m_lineGrid->currentIndex().column())));
                return true;
            } catch (const Refusal& refusal) {
                self->showRefusal(refusal);
                return false;
            } catch (const db::Error& e) {
                core::showDatabaseError(e, QStringLiteral("选取明细"));
                return false;
            }
        },
        !source.staysOpen, conditions, true);
}

void DocumentEntryForm::redo()
{
    // Commits and closes any open cell editor, then drops the input: View mode, a header cleared
    // except KeepOnNew and Organisation fields, no lines and no number.
    m_delegate->commitOpenEditor();
    setMode(Mode::View);
    // What 新建 keeps (payment terms, the receiving account), 重做 keeps too.
    clearHeader(true);
    m_lines->clear();
    m_number.clear();
    headerReset();
}

void DocumentEntryForm::pickHeader(const char* column)
{
    QWidget* b = box(column);
    const Bound* bound = nullptr;
    // When several entries hold the box, the last one wins. An unbound box, a field without a pick
    // list, or View mode does nothing.
    for (const Bound& x : fields())
        if (x.box == b)
            bound = &x;
    if (!bound || !bound->field->pick || m_mode == Mode::View)
        return;
    if (auto* lookup = qobject_cast<LookupBox*>(bound->box)) {
        // A LookupBox opens its own list and reports its row through pickedRow.
        lookup->pick();
        return;
    }
    const Field* field = bound->field;
    QPointer<DocumentEntryForm> self(this);
    PickListForm::open(
        *field->pick, this, QString::fromUtf8(field->pickTag),
        [self, field](const db::RowSet& rows, int row) {
            try {
                // receiveHeaderPick always returns true while the window exists, so the list
                // treats the pick as taken.
                return self && self->receiveHeaderPick(*field, rows, row);
            } catch (const Refusal& refusal) {
                self->showRefusal(refusal);
                return false;
            }
        },
        true, parameterConditions(*field->pick, QString::fromUtf8(field->pickParameter)));
}

void DocumentEntryForm::pickInLine(int line, const char* column)
{
    const int c = m_lines->columnOf(QString::fromUtf8(column));
    // A pick needs a known column, a line within the grid, and Enter or Modify.
    if (c < 0 || line < 0 || line >= m_lines->rowCount() || (m_mode != Mode::Enter && m_mode != Mode::Modify))
        return;
    const LineColumn* lineColumn = &m_form.lines[size_t(c)];
    if (!lineColumn->pick || !lineColumn->pickTag)
        return;
    QPointer<DocumentEntryForm> self(this);
    // The line is held by its place; a line deleted meanwhile leaves the pick nowhere to go.
    const int count = m_lines->rowCount();
    PickListForm::open(
        *lineColumn->pick, this, QString::fromUtf8(lineColumn->pickTag),
        [self, lineColumn, line, count](const db::RowSet& rows, int row) {
            try {
                // A line added since the list opened also changes the count and refuses the pick.
                return self && self->m_lines->rowCount() == count &&
                       self->receiveLinePick(*lineColumn, line, rows, row);
            } catch (const Refusal& refusal) {
                self->showRefusal(refusal);
                return false;
            }
        },
        true, parameterConditions(*lineColumn->pick, QString::fromUtf8(lineColumn->pickParameter)));
}

bool DocumentEntryForm::receiveHeaderPick(const Field& field, const db::RowSet& rows, int row)
{
    // Pairs default to the field's own column. A target without a box, or a source the rows lack,
    // is skipped.
    for (const auto& [target, source] : fillPairs(field.pickFills, field.column))
        if (QWidget* b = box(target.toUtf8().constData()); b && rows.hasColumn(source))
            setBoxText(b, rows.field(row, source).asString());
    return true;
}

bool DocumentEntryForm::receiveLinePick(const LineColumn& column, int line, const db::RowSet& rows, int row)
{
    // Pairs default to the column itself. Sources the rows lack are skipped, and every other value
    // goes into the same line.
    for (const auto& [target, source] : fillPairs(column.pickFills, column.column))
        if (rows.hasColumn(source))
            m_lines->setValue(line, target, rows.field(row, source).value());
    return true;
}

bool DocumentEntryForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool linesChange = m_mode == Mode::Enter || m_mode == Mode::Modify;
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_lineGrid->viewport()) {
            const QModelIndex at =
                m_lineGrid->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            // Only columns with a pick tag open a list on double-click, and only while lines may
            // change. Other double-clicks pass on to the grid.
            if (at.isValid() && linesChange && m_form.lines[size_t(at.column())].pickTag) {
                m_lineGrid->setCurrentIndex(at);
                pickInLine(at.row(), m_form.lines[size_t(at.column())].column);
                return true;
            }
        } else {
            // Double-clicking a header box with a pick list opens it. The constructor filters only
            // pick boxes that are not LookupBoxes.
            for (const Bound& b : fields())
                if (b.box == watched && b.field->pick) {
                    pickHeader(b.field->column);
                    return true;
                }
        }
    } else if (watched == m_lineGrid && linesChange) {
        // The grid always has a line to type into, and Down on the last line adds one.
        if (event->type() == QEvent::FocusIn) {
            // Focus is let through, but no line is added while a required header box is still
            // empty. mayEnterLines has already moved the focus there.
            if (!mayEnterLines())
                return false;
            // An empty grid gets its first line as soon as it takes focus.
            if (m_lines->rowCount() == 0)
                m_lineGrid->setCurrentIndex(m_lines->index(appendLine(), 0));
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
                   m_lineGrid->currentIndex().row() == m_lines->rowCount() - 1) {
            // Down on the last line is swallowed while lines may not yet be entered.
            if (!mayEnterLines())
                return true;
            const int row = appendLine();
            m_lineGrid->setCurrentIndex(m_lines->index(row, qMax(0, m_lineGrid->currentIndex().column())));
            return true;
        }
    }
    return EditFormBase::eventFilter(watched, event);
}

void DocumentEntryForm::applyExtras(const QVariantMap& extras)
{
    QVariantMap rest = extras;
    // The "open" extra is taken out before the base class handles the rest. After that, the
    // document it names is opened in m_openMode.
    const QString number = rest.take(QStringLiteral("open")).toString();
    EditFormBase::applyExtras(rest);
    if (!number.isEmpty())
        open(number, m_openMode);
}

} // namespace core
