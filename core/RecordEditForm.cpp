/*
 * Edits the rows of one database table through a window described by a RecordForm: a locked edit
 * area of boxes, a paged list of the table's rows, and optionally a reference list, a search bar
 * and detail grids whose rows belong to the record. m_state (Browsing, New or Modify) decides
 * which boxes take input, which checks run and whether a save inserts or updates. newRecord and
 * modifyRecord enter editing and saveRecord or cancelEdit return to Browsing, while m_currentKey
 * holds the key under edit for duplicate checks and the update. A save checks the boxes again,
 * then in one transaction checks for duplicates, writes the record (drawing a number where the
 * form asks for one) and writes the detail rows under the record's key. A delete removes the
 * record and the detail rows that go with it in one transaction, after the delete guards agree.
 */
#include "core/RecordEditForm.h"

#include "core/ColumnChooser.h"
#include "core/Condition.h"
#include "core/DateBox.h"
#include "core/MessageService.h"
#include "core/PhotoBox.h"
#include "core/WindowServices.h"
#include "core/print/GridExport.h"
#include "core/services/Clock.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Session.h"
#include "core/services/TextTemplate.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

namespace {

// An amount as a money box shows it: two decimals, or as many more as it takes to give back
// the stored value, so that saving a record whose amount nobody touched keeps it (balances
// the journal keeps at four decimals among them).
QString moneyText(double value)
{
    // Tries 2 to 10 decimals and takes the shortest that reads back equal. For 0.1234, "0.12" and
    // "0.123" read back as other values and "0.1234" is returned; 12.5 gives "12.50" on the first
    // try.
    for (int decimals = 2; decimals <= 10; ++decimals) {
        const QString text = QString::number(value, 'f', decimals);
        if (text.toDouble() == value)
            return text;
    }
    // No fixed form up to 10 decimals reads back equal, as with very small or very large
    // magnitudes. 17 significant digits are enough to give back any double.
    return QString::number(value, 'g', 17);
}

// A modification whose record is no longer in the table.
struct RecordGone
{
};

// A value another workstation saved while this one was typing.
struct Duplicate
{
    // The box to refuse and the text to show. It is thrown out of the save's transaction so that
    // the refusal is shown only after the rollback.
    QWidget* box;
    QString message;
};

// A delete guard that refuses once the delete's transaction has begun.
struct GuardRefused
{
    // Shown by deleteRecord after the transaction has been rolled back.
    QString message;
};

// A detail row nobody typed into: it is not stored.
bool isBlankRow(const LinesModel& lines, int row)
{
    // A null cell never makes a row typed. A flag cell counts only when it is ticked, and any
    // other cell counts only when it has non-blank text, so a row holding an unticked flag and "
    // " is blank.
    for (int c = 0; c < lines.columnCount(); ++c) {
        const QVariant v = lines.valueAt(row, c);
        if (v.isNull())
            continue;
        // Column c of the model is column c of the grid description, which is how the kind is
        // looked up.
        if (lines.columns()[size_t(c)].kind == LineKind::Flag ? v.toBool()
                                                              : !v.toString().trimmed().isEmpty())
            return false;
    }
    // No cell held anything, and an empty grid row is treated the same way.
    return true;
}

// Edits a detail cell as its column's kind asks: text as long as the column, a date that may
// be emptied (NULL), figures as typed.
class DetailDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the grid description, so the DetailGrid must outlive the delegate.
    DetailDelegate(const DetailGrid& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // The view's column index is the index into grid.columns, the same order the LinesModel
        // was built from.
        const LineColumn& column = m_grid.columns[size_t(index.column())];
        if (column.kind == LineKind::Date)
            return new DateEdit(parent);
        if (column.kind == LineKind::Flag)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = new QLineEdit(parent);
        // A zero width from textCellWidth leaves the line edit without a length limit.
        if (const int width = textCellWidth(QString::fromUtf8(m_grid.table), column))
            edit->setMaxLength(width);
        // Any kind other than Date and Flag is typed as text, figures included, and is stored as
        // the string the user entered.
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        // A null or invalid date opens at the editor's minimum date, which is the empty state of
        // the date box.
        if (auto* date = qobject_cast<QDateEdit*>(editor))
            date->setDate(v.toDate().isValid() ? v.toDate() : date->minimumDate());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(v.isNull() ? QString() : v.toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The date goes through enteredDate, so a date box emptied by the user stores NULL and not
        // the minimum date.
        if (auto* date = qobject_cast<QDateEdit*>(editor))
            model->setData(index, enteredDate(date));
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            model->setData(index, edit->text());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const DetailGrid& m_grid;
};

} // namespace

// Builds the body from top to bottom: toolbar, edit area, detail tabs, search bar, then the list
// grid (with the reference list beside it). Each build step adds its widget to body() in that
// order.
RecordEditForm::RecordEditForm(const RecordForm& form, QWidget* parent)
    : EditFormBase(parent), m_form(form), m_table(QString::fromUtf8(form.table)),
      m_keyColumn(QString::fromUtf8(form.key)), m_editArea(new QFrame(this)),
      m_editLayout(new QGridLayout(m_editArea)), m_listGrid(new QTableView(this)),
      m_listModel(new RowSetModel(this))
{
    setObjectName(QString::fromUtf8(form.component));
    setWindowTitle(QString::fromUtf8(form.caption));
    // Each entry points at one member of m_messages and replaces its text, so a form overrides
    // only the messages it names.
    for (const MessageText& m : form.messages)
        m_messages.*m.which = QString::fromUtf8(m.text);
    // The toolbar comes first because buildToolbar renames and adds commands that later steps
    // expect to exist.
    buildToolbar();

    m_editArea->setObjectName(QStringLiteral("EditArea"));
    m_editArea->setFrameShape(QFrame::StyledPanel);
    m_editLayout->setHorizontalSpacing(8);
    m_editLayout->setVerticalSpacing(6);
    body()->addWidget(m_editArea);
    buildEditArea();
    buildDetails();
    if (form.searchBar)
        buildSearchBar();

    // One list column for each field marked InGrid, in field order. Flags show as flags, numbers
    // keep the field's own format, money uses the money format, and everything else shows as text.
    QList<GridColumn> columns;
    for (const Bound& b : fields())
        if (b.field->has(InGrid))
            columns.append({b.field->column, b.field->gridTitle,
                            b.field->editor == Editor::Flag     ? Format::Flag
                            : b.field->editor == Editor::Number ? b.field->format
                            : b.field->editor == Editor::Money  ? Format::Money
                                                                : Format::Text});
    m_listModel->setColumns(columns);
    m_listGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_listGrid->setModel(m_listModel);
    // The list is for choosing rows only. Typing happens in the edit area, which loadRecord fills
    // from the chosen row.
    m_listGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listGrid->setAlternatingRowColors(true);
    m_listGrid->verticalHeader()->setDefaultSectionSize(22);
    m_listGrid->horizontalHeader()->setStretchLastSection(true);
    m_listGrid->horizontalHeader()->setMinimumSectionSize(96);
    m_listGrid->setAccessibleName(QStringLiteral("数据记录表"));
    if (const ReferenceList* reference = form.reference) {
        // The reference list stands beside the records, a quarter of the width.
        m_referenceGrid = new QTableView(this);
        auto* rows = new RowSetModel(m_referenceGrid);
        // The reference list gets its own model owned by its view, so it lives and dies with the
        // grid.
        rows->setColumns(QList<GridColumn>(reference->columns.begin(), reference->columns.end()));
        m_referenceGrid->setObjectName(QString::fromUtf8(reference->objectName));
        m_referenceGrid->setModel(rows);
        m_referenceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_referenceGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_referenceGrid->horizontalHeader()->setStretchLastSection(true);
        m_referenceGrid->verticalHeader()->setDefaultSectionSize(22);
        if (reference->accessibleName)
            m_referenceGrid->setAccessibleName(QString::fromUtf8(reference->accessibleName));
        if (reference->hint)
            setHint(m_referenceGrid, QString::fromUtf8(reference->hint));
        auto* grids = new QHBoxLayout;
        grids->addWidget(m_listGrid, 3);
        grids->addWidget(m_referenceGrid, 1);
        // Stretch 3 against 1 gives the record list three quarters of the width.
        body()->addLayout(grids, 1);
        // A failed read of the reference list shows the error, and the window is still built with
        // an empty reference list.
        try {
            // The reference statement takes the session's organisation as its only parameter.
            rows->setQuery(connection(), QString::fromUtf8(reference->statement), {organisation()},
                           QString::fromUtf8(reference->key));
        } catch (const db::Error& e) {
            core::showDatabaseError(e, QStringLiteral("读取参照资料"));
        }
    } else {
        body()->addWidget(m_listGrid, 1);
    }
    setGrid(m_listGrid, form.gridHint
                            ? QString::fromUtf8(form.gridHint)
                            : QStringLiteral("这是数据记录表，在表中可用CTRL+F对表中记录进行查询！"));
    // Passes the form's setting on to EditFormBase, which decides where Enter goes after the last
    // cell of a row.
    setEnterWrapsToNextRow(form.enterWrapsToNextRow);
    // A double-click shows the record in the locked edit area while browsing. While a record is
    // being entered or modified the area holds the user's input, and the save writes it under
    // the key being edited: another row loaded into it (its boxes, photo and detail rows) would
    // be written over that record, so the input stays as it is.
    connect(m_listGrid, &QTableView::doubleClicked, this, [this] {
        if (m_state != State::Browsing)
            return;
        const QString key = selectedKey();
        if (!key.isEmpty())
            loadRecord(key);
    });

    // Starts locked: setState disables the edit area and makes the detail grids read-only.
    setState(State::Browsing);
    // A window of one set of rows shows nothing until it is given its set.
    if (!form.subsetColumn)
        reloadList();
}

void RecordEditForm::buildSearchBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("SearchBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_searchColumn = new ColumnChooser(bar);
    m_searchColumn->setObjectName(QStringLiteral("SearchColumnBox"));
    // Every text column of the table, in the table's order; the second (the name after the
    // number) is the one searched first.
    m_searchColumn->offerTableColumns(m_table);
    // With a single column offered, index 1 does not exist, so the first entry is chosen.
    m_searchColumn->setCurrentIndex(m_searchColumn->count() > 1 ? 1 : 0);
    m_searchText = new QLineEdit(bar);
    m_searchText->setObjectName(QStringLiteral("SearchTextBox"));
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("SearchButton"));
    button->setText(QStringLiteral("查询"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The button and Enter in the text box both run the same search.
    connect(button, &QToolButton::clicked, this, &RecordEditForm::search);
    connect(m_searchText, &QLineEdit::returnPressed, this, &RecordEditForm::search);
    auto* columnCaption = new QLabel(QStringLiteral("条件类别:"), bar);
    columnCaption->setBuddy(m_searchColumn);
    auto* textCaption = new QLabel(QStringLiteral("条件内容:"), bar);
    textCaption->setBuddy(m_searchText);
    layout->addWidget(columnCaption);
    layout->addWidget(m_searchColumn);
    layout->addWidget(textCaption);
    layout->addWidget(m_searchText, 1);
    layout->addWidget(button);
    body()->addWidget(bar);
}

void RecordEditForm::buildToolbar()
{
    // The standard commands. Commands with no Needs or shortcut given use addCommands' defaults,
    // and only New and Save have shortcuts.
    static const CommandEntry<RecordEditForm> standard[] = {
        {"ToolButton1", "新建", "按下本按钮将会新增一条记录！", QStyle::SP_FileIcon,
         &RecordEditForm::newRecord, Needs::Nothing, Qt::CTRL | Qt::Key_N},
        {"ToolButton2", "修改", "按下本钮将会修改选中的记录！", QStyle::SP_FileDialogDetailedView,
         &RecordEditForm::modifyRecord},
        {"ToolButton3", "删除", "按下本钮将会删除选中的记录！", QStyle::SP_TrashIcon,
         &RecordEditForm::deleteRecord},
        {"ToolButton4", "保存", "按下本钮将会保存记录，按CTRL+S也可以保存！", QStyle::SP_DialogSaveButton,
         &RecordEditForm::saveRecord, Needs::Pending, Qt::CTRL | Qt::Key_S},
        {"ToolButton6", "取消", "按下本钮将会取消所有输入返回原始状态！", QStyle::SP_DialogCancelButton,
         &RecordEditForm::cancelEdit},
        {"ToolButton7", "退出", "按下本钮将会关闭本窗口！", QStyle::SP_DialogCloseButton,
         &RecordEditForm::closeWindow},
    };
    addCommands<RecordEditForm>(this, standard);
    // A tool entry adjusts a command that already exists. An Export entry whose name has no
    // command gets one created before the named command. Any other entry with an unknown name is
    // skipped.
    for (const ToolItem& item : m_form.tools) {
        const QString name = QString::fromUtf8(item.objectName);
        QAction* action = command(name);
        if (!action && item.tool == Tool::Export)
            action = addCommand(
                name, QString(), QString(), QStyle::SP_DialogYesButton, [this] { exportList(); },
                Needs::Nothing, {}, QString::fromUtf8(item.before));
        if (!action)
            continue;
        if (item.caption)
            renameCommand(name, QString::fromUtf8(item.caption));
        if (item.hint)
            setHint(toolButton(name), QString::fromUtf8(item.hint));
    }
}

void RecordEditForm::buildEditArea()
{
    for (const Field& field : m_form.fields) {
        QWidget* editor = placeField(m_editLayout, field, m_table);
        // The key box is the field whose name matches the key column regardless of case.
        if (field.name().compare(m_keyColumn, Qt::CaseInsensitive) == 0)
            m_keyBox = editor;
        if (field.editor == Editor::Organisation)
            m_organisationBox = editor;
        // Only boxes with a uniqueness rule or a pattern are checked when they are left and
        // checked again at save.
        if (field.unique != Unique::No || field.pattern)
            watchBox(editor);
    }
    // Leaving the organisation box of a new record draws the number again.
    if (m_form.keyRule == KeyRule::OrganisationSequence && m_organisationBox)
        watchBox(m_organisationBox);
    if (m_form.photo.column) {
        const PhotoField& photo = m_form.photo;
        m_photo = new PhotoBox(m_editArea);
        m_photo->setObjectName(QString::fromUtf8(photo.objectName));
        m_photo->setAccessibleName(QStringLiteral("照片"));
        // Each of the form's columns takes two layout columns, so a photo at column 2 with span 1
        // is placed at layout column 4 and spans 2.
        m_editLayout->addWidget(m_photo, photo.at.row, photo.at.column * 2, photo.rows, photo.at.span * 2);
        if (photo.hint)
            setHint(m_photo, QString::fromUtf8(photo.hint));
    }
    // Called after every box and the photo are placed, so the stretch covers all the columns in
    // use.
    stretchBoxColumns(m_editLayout);
}

void RecordEditForm::watchBox(QWidget* box)
{
    // A box that is both unique and the organisation box is registered once, so its leave check is
    // hooked up only once.
    if (m_watched.contains(box))
        return;
    m_watched.append(box);
    checkOnLeaving(box);
}

// ---- what a window may override ----

bool RecordEditForm::mayDelete(const QString&)
{
    // By default every record may be deleted.
    return true;
}

bool RecordEditForm::checkBox(QWidget* box, Moment moment)
{
    // For the organisation box under an organisation sequence, leaving the box redraws the number.
    // At save time it passes, because the number is drawn inside the save's transaction.
    if (box == m_organisationBox && m_form.keyRule == KeyRule::OrganisationSequence)
        return moment == Moment::Saving || regenerateKey();
    for (const Bound& b : fields()) {
        if (b.box != box || !b.field->pattern)
            continue;
        // The pattern is anchored at both ends, so the whole text must match: "\d{4}" refuses
        // "12345".
        const QRegularExpression pattern(QStringLiteral("^(?:%1)$").arg(QString::fromUtf8(b.field->pattern)));
        if (!pattern.match(boxText(box)).hasMatch()) {
            refuseBox(box, QString::fromUtf8(b.field->patternMessage), false);
            return false;
        }
    }
    // Only the box being checked is looked up, and its first duplicate found is reported.
    if (const Bound* taken = findDuplicate(moment, box)) {
        const bool modifying = m_state == State::Modify && taken->field->has(CheckedInModify);
        // A new record's box is cleared. A modification keeps the text until it is replaced by the
        // stored value below.
        refuseBox(taken->box, QString::fromUtf8(taken->field->duplicateMessage), !modifying);
        // A modification that takes another record's value gets its own stored value back.
        if (modifying) {
            const QString column = taken->field->name();
            // Reads the column as stored for the record under edit, limited to the organisation
            // when the form is scoped to one.
            QString sql = QStringLiteral("Select %1 From %2 Where (%3=?)").arg(column, m_table, m_keyColumn);
            QVariantList params{m_currentKey};
            if (m_form.scope == Scope::Organisation) {
                sql += QStringLiteral(" AND (机构编号=?)");
                params << organisation();
            }
            const db::RowSet stored = connection().query(sql, params);
            // If the record is no longer there, the box keeps the refused text.
            if (!stored.isEmpty())
                setBoxText(taken->box, stored.field(0, column).asString());
        }
        return false;
    }
    return true;
}

void RecordEditForm::writeNew(db::Connection& connection)
{
    // recordValues(true) adds the organisation and subset columns and includes the key box.
    connection.insert(m_table, recordValues(true));
}

bool RecordEditForm::writeModified(db::Connection& connection, const QString& key)
{
    // Reports false when no row matched the key, and saveRecord turns that into RecordGone.
    return connection.update(m_table, recordValues(false), keyValues(key)) > 0;
}

int RecordEditForm::removeRecord(db::Connection& connection, const QString& key)
{
    // The count of rows removed. deleteRecord writes its log entry only when it is above zero.
    return connection.remove(m_table, keyValues(key));
}

// ---- helpers ----

QString RecordEditForm::organisation() const
{
    return Session::current().organisation;
}

db::Connection& RecordEditForm::connection() const
{
    return mainConnection();
}

void RecordEditForm::refuseBox(QWidget* box, const QString& message, bool clear)
{
    // Shows the message before moving the focus back to the box.
    showMessage(message);
    if (clear)
        setBoxText(box, QString());
    box->setFocus();
    // When the box is being left, the focus moves on after this; it comes back once that is done.
    QTimer::singleShot(0, box, [box] { box->setFocus(); });
}

QString RecordEditForm::drawKey(db::Connection& c) const
{
    // Only the organisation-sequence rule draws numbers here. Any other rule gets an empty key.
    if (m_form.keyRule != KeyRule::OrganisationSequence)
        return QString();
    // The number belongs to the organisation chosen in the box when the form has one, otherwise to
    // the session's organisation.
    const QString owner = m_organisationBox
                              ? qobject_cast<QComboBox*>(m_organisationBox)->currentData().toString()
                              : organisation();
    return newMasterNumber(c, m_table, m_keyColumn, owner, m_form.sequence.digits, m_form.sequence.start);
}

bool RecordEditForm::regenerateKey()
{
    // A typed key, or a form without a key box, needs no number.
    if (m_form.keyRule == KeyRule::Typed || !m_keyBox)
        return true;
    try {
        setBoxText(m_keyBox, drawKey(connection()));
        return true;
    } catch (const NumberingError& e) {
        showMessage(e.message());
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("生成编号"));
    }
    // On failure the box is emptied so that no stale number remains, and false lets newRecord fall
    // back to browsing.
    setBoxText(m_keyBox, QString());
    return false;
}

QString RecordEditForm::selectedKey() const
{
    const QModelIndex current = m_listGrid->currentIndex();
    if (!current.isValid())
        return QString();
    // The key is read by column name from the list model, so it does not depend on the grid's
    // column order.
    return m_listModel->value(current.row(), m_keyColumn).toString();
}

db::Values RecordEditForm::recordValues(bool forNew) const
{
    db::Values values;
    // Only a new record gets the organisation and subset columns. A modification leaves the stored
    // owner as it is.
    if (forNew && m_form.scope == Scope::Organisation)
        values.append({QStringLiteral("机构编号"), organisation()});
    if (forNew && m_form.subsetColumn)
        values.append({QString::fromUtf8(m_form.subsetColumn), m_subset});
    for (const Bound& b : fields()) {
        if (b.field->has(NotWritten) || b.field->editor == Editor::Organisation)
            continue;
        // The key is left out of an update, because the record is addressed by keyValues instead.
        if (!forNew && b.box == m_keyBox)
            continue;
        if (auto* flag = qobject_cast<QCheckBox*>(b.box))
            values.append({b.field->name(), flag->isChecked() ? 1 : 0});
        else if (auto* number = qobject_cast<QDoubleSpinBox*>(b.box))
            values.append({b.field->name(), number->value()});
        else if (b.field->editor == Editor::Money)
            values.append({b.field->name(), QLocale::c().toDouble(boxText(b.box))});
        else if (auto* date = qobject_cast<QDateEdit*>(b.box))
            values.append({b.field->name(), enteredDate(date)}); // an emptied box: NULL
        else
            values.append({b.field->name(), boxText(b.box)});
    }
    // The stream as loaded or chosen; no photo is NULL.
    if (m_photo)
        values.append({QString::fromUtf8(m_form.photo.column),
                       m_photo->bytes().isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                  : QVariant(m_photo->bytes())});
    return values;
}

db::Values RecordEditForm::keyValues(const QString& key) const
{
    db::Values keys{{m_keyColumn, key}};
    if (m_form.scope == Scope::Organisation)
        keys.append({QStringLiteral("机构编号"), organisation()});
    return keys;
}

const RecordEditForm::Bound* RecordEditForm::findDuplicate(Moment /*moment*/, QWidget* only)
{
    for (const Bound& b : fields()) {
        // With `only` set, only that box's field is looked up. Without it every unique field is
        // tried in order and the first one taken is returned.
        if (b.field->unique == Unique::No || (only && b.box != only))
            continue;
        // A value that must be unique only among new records is not looked up during a
        // modification.
        if (b.field->unique == Unique::NewInOrganisation && m_state != State::New)
            continue;
        const QString text = boxText(b.box);
        // An empty box is never a duplicate, and the required-field check deals with it instead.
        if (text.trimmed().isEmpty())
            continue;
        // Compared as SQL Server's usual collation compares: 'Abc' and 'abc ' are the same name.
        QString sql = QStringLiteral("Select %1 From %2 Where (%3)")
                          .arg(m_keyColumn, m_table, db::sameText(b.field->name(), text));
        QVariantList params;
        // Uniqueness is limited to the session's organisation unless the field is unique
        // everywhere, and always to the current subset when the form has one.
        if (b.field->unique != Unique::Everywhere) {
            sql += QStringLiteral(" AND (机构编号=?)");
            params << organisation();
        }
        if (m_form.subsetColumn) {
            sql += QStringLiteral(" AND (%1=?)").arg(QString::fromUtf8(m_form.subsetColumn));
            params << m_subset;
        }
        // The record being modified may keep its own value.
        if (m_state == State::Modify) {
            sql += QStringLiteral(" AND (%1<>?)").arg(m_keyColumn);
            params << m_currentKey;
        }
        // Any row found means the value is taken, and the pointer returned is into fields().
        if (!connection().query(sql, params).isEmpty())
            return &b;
    }
    return nullptr;
}

QString RecordEditForm::logText(const char* text) const
{
    // Placeholders are filled from the boxes, except the subset column, which takes m_subset
    // because no box holds it.
    return fillFromBoxes(text, [this](const QString& column) -> std::optional<QString> {
        if (m_form.subsetColumn && column == QString::fromUtf8(m_form.subsetColumn))
            return m_subset;
        return std::nullopt;
    });
}

void RecordEditForm::leaveBox(QWidget* box)
{
    // In a modification, only the boxes that ask for it are checked on leaving.
    bool checked = m_state == State::New;
    for (const Bound& b : fields())
        if (b.box == box && m_state == State::Modify && b.field->has(CheckedInModify))
            checked = true;
    // m_checking stops a nested check: refusing a box moves the focus, which may leave another
    // watched box while this check is still running.
    if (!checked || m_checking)
        return;
    m_checking = true;
    try {
        // Its result is not used here; a refusal has already been shown and the focus returned to
        // the box.
        checkBox(box, Moment::Leaving);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("检查输入"));
    }
    m_checking = false;
}

bool RecordEditForm::eventFilter(QObject* watched, QEvent* event)
{
    // The detail views have this form as their event filter, and the events they handle go no
    // further.
    if (detailEvent(watched, event))
        return true;
    return EditFormBase::eventFilter(watched, event);
}

void RecordEditForm::reportSaveFailure(const db::Error& error)
{
    // A value another workstation saved in the same moment: the unique key refused it. The
    // user is told which value, as when it is typed, not that the line failed.
    if (error.isUniqueViolation()) {
        try {
            // Looks at every unique field, not only one box, because the failed statement does not
            // say which value clashed.
            if (const Bound* taken = findDuplicate(Moment::Saving)) {
                refuseBox(taken->box, QString::fromUtf8(taken->field->duplicateMessage));
                return;
            }
        } catch (const db::Error&) {
            // the save's own failure is the one to report
        }
    }
    // The form chooses between the database's own text and the save-failed message worded by
    // saveFailedText.
    if (m_form.saveFailureShowsDatabaseText)
        core::showDatabaseError(error, QStringLiteral("保存"));
    else
        showMessage(core::saveFailedText(error, m_messages.saveFailed));
}

// ---- states ----

EditFormBase::CommandState RecordEditForm::commandState() const
{
    // The first value says a record is pending (New or Modify), and the second says the list has a
    // current row.
    return {m_state != State::Browsing, m_listGrid->currentIndex().isValid()};
}

void RecordEditForm::setState(State state)
{
    m_state = state;
    m_editArea->setEnabled(state != State::Browsing);
    // A typed key can be entered in a new record but not changed in a modification.
    if (auto* key = qobject_cast<QLineEdit*>(m_keyBox); key && m_form.keyRule == KeyRule::Typed)
        key->setReadOnly(state == State::Modify);
    for (const Bound& b : fields())
        if (b.field->has(NewOnly))
            b.box->setEnabled(state != State::Modify);
    const bool editing = state != State::Browsing;
    for (const Detail& d : std::as_const(m_details)) {
        d.lines->setEditable(editing);
        // Detail cells open for editing only while a record is being entered or modified.
        d.view->setEditTriggers(
            editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                    : QAbstractItemView::NoEditTriggers);
    }
    // Called last so that the enabled commands follow the state that has just been set.
    refreshCommands();
}

void RecordEditForm::clearBoxes(bool forNew)
{
    // Detail rows and the photo are cleared in every case, not only for new records.
    clearDetails();
    if (m_photo)
        m_photo->clearPhoto();
    for (const Bound& b : fields()) {
        // The organisation box is never cleared, and KeepOnNew fields keep the last record's value
        // when a new one starts.
        if (b.field->editor == Editor::Organisation || (forNew && b.field->has(KeepOnNew)))
            continue;
        auto* list = qobject_cast<QComboBox*>(b.box);
        // For a new record the choices go in this order: the field's initial text, then the first
        // entry of a drop-down, then "0.00" for money. A Choice list goes back to its first entry
        // in both cases.
        if (forNew && b.field->initial)
            setBoxText(b.box, QString::fromUtf8(b.field->initial));
        else if (forNew && list && b.field->editor == Editor::DropDown && list->count() > 0)
            list->setCurrentIndex(0);
        else if (b.field->editor == Editor::Choice)
            qobject_cast<QComboBox*>(b.box)->setCurrentIndex(0);
        else if (b.field->editor == Editor::Money && forNew)
            setBoxText(b.box, QStringLiteral("0.00"));
        else
            setBoxText(b.box, QString());
    }
}

bool RecordEditForm::loadRecord(const QString& key)
{
    db::RowSet rows;
    try {
        // Limited to the session's organisation when the form is scoped to one, as every other
        // read and write is.
        rows = connection().query(QStringLiteral("Select * From %1 Where ").arg(m_table) +
                                      (m_form.scope == Scope::Organisation
                                           ? QStringLiteral("(%1=?) AND (机构编号=?)").arg(m_keyColumn)
                                           : QStringLiteral("(%1=?)").arg(m_keyColumn)),
                                  m_form.scope == Scope::Organisation ? QVariantList{key, organisation()}
                                                                      : QVariantList{key});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取记录"));
        return false;
    }
    // An empty result means the record is not there (deleted, or outside the organisation), and
    // the caller reports it.
    if (rows.isEmpty())
        return false;
    for (const Bound& b : fields()) {
        // Columns missing from the row leave their boxes as clearBoxes left them.
        if (b.field->editor == Editor::Organisation || !rows.hasColumn(b.field->name()))
            continue;
        if (b.field->editor == Editor::Money)
            setBoxText(b.box, moneyText(rows.field(0, b.field->name()).asFloat()));
        else
            setBoxText(b.box, rows.field(0, b.field->name()).asString());
    }
    if (m_photo)
        m_photo->setBytes(rows.field(0, QString::fromUtf8(m_form.photo.column)).asBytes());
    try {
        // A failure here leaves the boxes filled but reports false, so modifyRecord does not enter
        // Modify.
        loadDetails(key);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取记录的明细"));
        return false;
    }
    return true;
}

void RecordEditForm::focusFirstEditable()
{
    for (const Bound& b : fields()) {
        QWidget* box = b.box;
        // Skips labels, the organisation box, hidden fields, disabled boxes and boxes that take no
        // focus; read-only line edits are skipped below.
        if (qobject_cast<QLabel*>(box) || b.field->editor == Editor::Organisation ||
            b.field->has(HiddenField) || !box->isEnabled() || box->focusPolicy() == Qt::NoFocus)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(box); e && e->isReadOnly())
            continue;
        box->setFocus();
        return;
    }
}

// ---- actions ----

bool RecordEditForm::mayStart(const QString& right, const QString& whileNew, const QString& whileModify)
{
    // The right is checked before the state, so a user without it only sees the rights message.
    if (!checkRight(right))
        return false;
    // A refusal text exists only for New or Modify. While browsing the start always goes ahead
    // once the right is granted.
    const QString refusal = m_state == State::New      ? whileNew
                            : m_state == State::Modify ? whileModify
                                                       : QString();
    if (!refusal.isEmpty())
        showMessage(refusal);
    return refusal.isEmpty();
}

void RecordEditForm::newRecord()
{
    if (!mayStart(QStringLiteral("新建"), m_messages.newWhileNew, m_messages.newWhileModify))
        return;
    // The key is cleared before the state changes, so duplicate checks do not exclude a previous
    // record.
    m_currentKey.clear();
    // New is set before the boxes are filled, so boxes that only take input when new are enabled
    // for clearBoxes and the focus search.
    setState(State::New);
    clearBoxes(true);
    // A number exists from the start, so that a record is never saved without one.
    if (!regenerateKey()) {
        setState(State::Browsing);
        return;
    }
    // The first box that takes input: a generated number shown first is skipped.
    for (const Bound& b : fields()) {
        auto* line = qobject_cast<QLineEdit*>(b.box);
        if (qobject_cast<QLabel*>(b.box) || (line && line->isReadOnly()))
            continue;
        b.box->setFocus();
        break;
    }
}

void RecordEditForm::modifyRecord()
{
    if (!mayStart(QStringLiteral("修改"), m_messages.modifyWhileNew, m_messages.modifyWhileModify))
        return;
    const QString key = selectedKey();
    if (key.isEmpty()) {
        showMessage(m_messages.nothingToModify);
        return;
    }
    // Clearing first keeps a previous record's values out of boxes whose columns the loaded row
    // lacks.
    clearBoxes(false);
    if (!loadRecord(key)) {
        showMessage(m_messages.nothingToModify);
        return;
    }
    // The key is remembered only once the load has succeeded, because the checks and the update
    // rely on it.
    m_currentKey = key;
    setState(State::Modify);
    focusFirstEditable();
}

void RecordEditForm::deleteRecord()
{
    // The right first: a user without it learns nothing of the record's own refusals.
    if (!checkRight(QStringLiteral("删除")))
        return;
    const QString key = selectedKey();
    // An empty list and a list with no current row get the same message.
    if (m_listModel->rowCount() == 0 || key.isEmpty()) {
        showMessage(m_messages.nothingToDelete);
        return;
    }
    // A window's own refusal is shown by the window itself, and this method just stops.
    if (!mayDelete(key))
        return;
    try {
        // A first guard check outside any transaction, so that the question is not asked about a
        // record that may not be deleted.
        if (const QString refusal = guardRefusal(key); !refusal.isEmpty()) {
            showMessage(refusal);
            return;
        }
    } catch (const db::Error& e) {
        // The check could not be made: the delete did not go through, in the words a failed
        // delete has below.
        if (m_form.saveFailureShowsDatabaseText)
            core::showDatabaseError(e, QStringLiteral("删除记录"));
        else
            showError(QString(), m_messages.saveFailed);
        return;
    }
    if (!askQuestion(m_messages.deleteTitle, m_messages.deleteQuestion, MessageService::Icon::Exclamation))
        return;
    // The row and its name for the log are read before reloadList replaces the list.
    const int row = m_listGrid->currentIndex().row();
    // The log's name column is optional. Without it the entry names only the key.
    const QString name = m_form.log.deleteName
                             ? m_listModel->value(row, QString::fromUtf8(m_form.log.deleteName)).toString()
                             : QString();
    int removed = 0;
    try {
        // A record goes with the rows that belong to it, or not at all.
        db::Transaction transaction(connection());
        // Asked again now that the rows are being written: another workstation may have given
        // the record a row that needs it while the question was open.
        if (const QString refusal = guardRefusal(key); !refusal.isEmpty())
            throw GuardRefused{refusal};
        // Only detail grids that go with the record are emptied, and always before the record,
        // inside the same transaction.
        for (const Detail& d : std::as_const(m_details))
            if (d.grid->goesWithRecord)
                connection().remove(QString::fromUtf8(d.grid->table),
                                    {{QString::fromUtf8(d.grid->recordColumn), key}});
        // Any exception before commit leaves the transaction uncommitted, so neither the detail
        // rows nor the record are removed.
        removed = removeRecord(connection(), key);
        transaction.commit();
    } catch (const GuardRefused& r) {
        // Shown once the transaction is rolled back: no box waits while rows are locked.
        showMessage(r.message);
        return;
    } catch (const Refusal& e) {
        showMessage(e.message());
        return;
    } catch (const db::Error& e) {
        // In the error box, in the words a failed save has: the statement means nothing to
        // the user.
        if (m_form.saveFailureShowsDatabaseText)
            core::showDatabaseError(e, QStringLiteral("删除记录"));
        else
            showError(QString(), m_messages.saveFailed);
        return;
    }
    // No log entry when the key matched no row.
    if (removed > 0)
        writeOperationLog(QStringLiteral("删除") + caption() + QStringLiteral(" 信息 编号: ") + key +
                          QStringLiteral(" 名称: ") + name);
    // Reloaded in every successful case, and showList keeps the old row position where the list
    // allows it.
    reloadList();
}

void RecordEditForm::saveRecord()
{
    // Save does nothing while browsing.
    if (m_state == State::Browsing)
        return;
    // A new record uses the separate required-field wording only when the form gives one.
    const bool wordedForNew = m_state == State::New && !m_messages.requiredOnNew.isEmpty();
    if (!requiredFieldsFilled(wordedForNew ? m_messages.requiredOnNew : m_messages.required))
        return;
    for (const Bound& b : fields()) {
        // Only non-blank money boxes are parsed, and a box that does not read as a C-locale number
        // stops the save with the focus on it.
        bool isNumber = true;
        if (b.field->editor == Editor::Money && !boxText(b.box).trimmed().isEmpty())
            QLocale::c().toDouble(boxText(b.box).trimmed(), &isNumber);
        if (!isNumber) {
            showMessage(QStringLiteral("请输入正确的数值, 再进行保存！"));
            b.box->setFocus();
            return;
        }
    }
    const bool isNew = m_state == State::New;
    // A new record takes its key from the key box, which may be replaced below by a drawn number.
    // A modification uses the key it loaded.
    QString key = isNew ? boxText(m_keyBox) : m_currentKey;
    try {
        // Leaving a box is not the only way to reach the save, so its checks run again.
        for (QWidget* box : std::as_const(m_watched))
            if (!boxText(box).trimmed().isEmpty() && !checkBox(box, Moment::Saving))
                return;
        db::Connection& c = connection();
        // An exception thrown inside rolls the whole save back, the record and its detail rows
        // together, before it is caught below.
        db::runTransaction(c, [&] {
            // Once more inside the transaction: another workstation may have saved the same value
            // since the box was left.
            if (const Bound* taken = findDuplicate(Moment::Saving))
                throw Duplicate{taken->box, QString::fromUtf8(taken->field->duplicateMessage)};
            if (isNew && m_form.keyRule != KeyRule::Typed) {
                // The number is drawn and the record inserted through saveWithDrawnNumber, which
                // shows each number tried in the key box before writeNew reads it. The key it
                // returns is the one the record was stored under.
                key = saveWithDrawnNumber(
                    c, m_table, m_keyColumn, [&] { return drawKey(c); },
                    [&](const QString& number) {
                        setBoxText(m_keyBox, number);
                        writeNew(c);
                    });
            } else if (isNew) {
                writeNew(c);
            } else if (!writeModified(c, m_currentKey)) {
                throw RecordGone();
            }
            // A modification that renumbered its record (the window's writeModified moved it)
            // keeps its rows under the number the key box now shows.
            if (!isNew && m_keyBox && !boxText(m_keyBox).isEmpty())
                key = boxText(m_keyBox);
            // The detail rows are written last, under the final key, in the same transaction as
            // the record.
            writeDetails(c, key);
        });
    } catch (const Duplicate& d) {
        refuseBox(d.box, d.message);
        return;
    } catch (const Refusal& e) { // a number that cannot be given, a hook's refusal
        showMessage(e.message());
        return;
    } catch (const RecordGone&) {
        showMessage(m_messages.recordGone);
        return;
    } catch (const db::Error& e) {
        reportSaveFailure(e);
        return;
    }
    // The log, the notice and the state change come only after a committed save.
    writeOperationLog(logText(isNew ? m_form.log.onNew : m_form.log.onModify));
    showNotice(m_messages.noticeTitle, isNew ? m_messages.newSaved : m_messages.modifySaved);
    setState(State::Browsing);
    // The rows as stored, with the keys the database gave the new ones.
    try {
        // Reloaded so that new rows get their database keys. Without this a second save would
        // insert them again.
        loadDetails(key);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取保存后的明细"));
    }
    // The list is reread and the saved record selected, even when it sits on a page not yet
    // fetched.
    reloadList(key);
    emit saved();
}

void RecordEditForm::cancelEdit()
{
    // The state is set first, so the boxes are already locked when they are cleared.
    setState(State::Browsing);
    clearBoxes(false);
    m_currentKey.clear();
}

void RecordEditForm::exportList()
{
    if (!checkRight(QStringLiteral("导出")))
        return;
    // Forms with no export description cannot export.
    const RecordExport* described = m_form.exportAs;
    if (!described) {
        showMessage(QStringLiteral("本工作站还没有安装电子表格导出功能, 暂时不能导出!"));
        return;
    }
    print::ExportLayout layout;
    for (const ListTitle& t : described->titles)
        layout.titles.append(
            {t.row, t.column, fillTemplate(QString::fromUtf8(t.text), [this](const QString& name) {
                 if (name == u"今天")
                     return QLocale().toString(Clock::today(), QLocale::ShortFormat);
                 if (name == u"机构编号")
                     return organisation();
                 if (name == u"窗口标题")
                     return caption();
                 return QString();
             })});
    layout.headerRow = described->headerRow;
    if (described->notInstalledMessage)
        layout.notInstalledMessage = QString::fromUtf8(described->notInstalledMessage);
    layout.fileBaseName = caption();
    // Every row of the list, whatever the grid has read so far.
    const print::ExportOutcome outcome = m_listModel->exportRows(layout, this);
    if (outcome.result == print::ExportResult::Written && described->log)
        writeOperationLog(QString::fromUtf8(described->log));
}

void RecordEditForm::reloadList(const QString& selectKey)
{
    QVariantList params;
    // listStatement fills params in the order of its placeholders.
    const QString sql = listStatement(params);
    showList(sql, params, selectKey);
}

void RecordEditForm::showList(const QString& sql, const QVariantList& params, const QString& selectKey)
{
    // The old row number is remembered so the cursor can stay at the same place after the reload.
    const int previousRow = m_listGrid->currentIndex().row();
    try {
        // The key closes the order: the list is read page by page, and rows that tie on the
        // window's order would otherwise come back in another order for every page.
        m_listModel->setQuery(connection(), sql, params,
                              m_form.orderBy ? QString::fromUtf8(m_form.orderBy) : m_keyColumn,
                              {m_keyColumn});
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取记录列表"));
        return;
    }
    int selectRow = -1;
    if (!selectKey.isEmpty()) {
        // Fetches further pages while the key has not been found, and stops at the end of the
        // rows. A key that is not there leaves selectRow at -1.
        for (int r = 0; selectRow < 0; ++r) {
            if (r >= m_listModel->rowCount()) {
                if (!m_listModel->canFetchMore())
                    break;
                m_listModel->fetchMore();
            }
            if (r < m_listModel->rowCount() && m_listModel->value(r, m_keyColumn).toString() == selectKey)
                selectRow = r;
        }
    }
    const int rows = m_listModel->rowCount();
    // Otherwise the previous row is kept, clamped to the list: a previous row 12 in a 5-row list
    // becomes 4, and no previous row (-1) becomes 0.
    if (selectRow < 0 && rows > 0)
        selectRow = qBound(0, previousRow, rows - 1);
    if (selectRow >= 0)
        m_listGrid->setCurrentIndex(m_listModel->index(selectRow, 0));
    // Column widths follow the rows fetched so far.
    m_listGrid->resizeColumnsToContents();
    refreshCommands();
}

QString RecordEditForm::listStatement(QVariantList& params) const
{
    // Parameters are appended in the order their placeholders appear in the statement.
    QString sql = QStringLiteral("Select * From %1").arg(m_table);
    if (m_form.scope == Scope::Organisation) {
        sql += QStringLiteral(" Where (机构编号=?)");
        params << organisation();
    } else {
        sql += QStringLiteral(" Where (%1=?)").arg(m_keyColumn);
        params << organisation();
    }
    // With a subset column only the current subset is listed, matching what recordValues writes
    // into new records.
    if (m_form.subsetColumn) {
        sql += QStringLiteral(" AND (%1=?)").arg(QString::fromUtf8(m_form.subsetColumn));
        params << m_subset;
    }
    return sql;
}

void RecordEditForm::setSubset(const QString& value)
{
    // Setting the subset reloads the list at once, and new records, duplicate checks and logs use
    // it from now on.
    m_subset = value;
    reloadList();
}

void RecordEditForm::search()
{
    // Does nothing on forms built without a search bar.
    if (!m_searchColumn)
        return;
    QVariantList params;
    QString sql = listStatement(params);
    // The search conditions add their parameters after the list's own, matching the order of their
    // placeholders in the statement.
    const QString more = joinConditions(m_searchColumn->conditions(m_searchText->text()), params);
    if (!more.isEmpty())
        sql += QStringLiteral(" AND ") + more;
    // No key to select, so the cursor keeps its row number, clamped to the result.
    showList(sql, params, QString());
}

// ---- detail grids ----

bool RecordEditForm::mayEnterDetails(int)
{
    // By default the detail grids may always be entered.
    return true;
}

bool RecordEditForm::mayRemoveDetailRow(int, int)
{
    // By default any detail row may be removed.
    return true;
}

QString RecordEditForm::guardRefusal(const QString& key)
{
    // Guards are asked in order, and the first refusal is returned.
    for (const DeleteGuard& guard : m_form.deleteGuards) {
        if (guard.refusalOf) {
            // A guard with refusalOf supplies its own text. A guard that only answers yes or no is
            // refused with its fixed text.
            if (const QString refusal = guard.refusalOf(connection(), organisation(), key);
                !refusal.isEmpty())
                return refusal;
        } else if (guard.refuses(connection(), organisation(), key)) {
            return QString::fromUtf8(guard.refusal);
        }
    }
    return QString();
}

void RecordEditForm::buildDetails()
{
    // Forms without detail grids get no tab widget.
    if (m_form.details.empty())
        return;
    m_detailTabs = new QTabWidget(this);
    m_detailTabs->setObjectName(QStringLiteral("DetailTabs"));
    for (const DetailGrid& grid : m_form.details) {
        auto* lines = new LinesModel(grid.columns, this);
        // A column that fills others from the row it names looks the row up as the user types.
        lines->setConnection(db::Connection::main());
        auto* view = new QTableView(m_detailTabs);
        view->setObjectName(QString::fromUtf8(grid.objectName));
        view->setModel(lines);
        // The delegate is owned by its view.
        view->setItemDelegate(new DetailDelegate(grid, view));
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setAlternatingRowColors(true);
        view->verticalHeader()->setDefaultSectionSize(22);
        view->horizontalHeader()->setStretchLastSection(true);
        view->setAccessibleName(QString::fromUtf8(grid.caption));
        // Columns marked Hidden stay in the model and are written, but not shown.
        for (size_t c = 0; c < grid.columns.size(); ++c)
            view->setColumnHidden(int(c), grid.columns[c].has(Hidden));
        // Focus and keys reach detailEvent through this filter.
        view->installEventFilter(this);
        m_detailTabs->addTab(view, QString::fromUtf8(grid.caption));
        // The index in m_details is the grid number passed to mayEnterDetails, mayRemoveDetailRow
        // and addDetailRow.
        m_details.append({&grid, lines, view});
    }
    body()->addWidget(m_detailTabs, 1);
}

int RecordEditForm::addDetailRow(int grid)
{
    // Returns -1 while browsing or for a grid number out of range.
    if (m_state == State::Browsing || grid < 0 || grid >= m_details.size())
        return -1;
    const Detail& d = m_details.at(grid);
    const int row = d.lines->appendLine();
    const QModelIndex current = d.view->currentIndex();
    // The new row is entered in the same column the cursor was in, or in the first column if there
    // was none.
    d.view->setCurrentIndex(d.lines->index(row, current.isValid() ? current.column() : 0));
    return row;
}

bool RecordEditForm::detailEvent(QObject* watched, QEvent* event)
{
    // While browsing the grids act as ordinary read-only views.
    if (m_state == State::Browsing)
        return false;
    for (int g = 0; g < m_details.size(); ++g) {
        const Detail& d = m_details.at(g);
        if (watched != d.view)
            continue;
        // The grid always has a row to type into; Down on the last row adds one, Delete
        // removes the current one.
        if (event->type() == QEvent::FocusIn) {
            // A refused entry lets the focus arrive without adding a row.
            if (!mayEnterDetails(g))
                return false;
            if (d.lines->rowCount() == 0)
                addDetailRow(g);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int row = d.view->currentIndex().row();
            // The key is swallowed even when mayEnterDetails refuses, so Down on the last row
            // never leaves it.
            if (key == Qt::Key_Down && row == d.lines->rowCount() - 1) {
                if (mayEnterDetails(g))
                    addDetailRow(g);
                return true;
            }
            // Delete removes the whole current row, not the cell's text, and the key is swallowed
            // either way.
            if (key == Qt::Key_Delete && row >= 0) {
                if (mayRemoveDetailRow(g, row))
                    d.lines->removeLine(row);
                return true;
            }
        }
        return false;
    }
    return false;
}

// Rows are read by the record's key, ordered by their own key, and the model is told which column
// holds that key.
void RecordEditForm::loadDetails(const QString& key)
{
    for (const Detail& d : std::as_const(m_details)) {
        const QString rowKey = QString::fromUtf8(d.grid->rowKey);
        d.lines->load(connection().query(QStringLiteral("Select * From %1 Where (%2=?) Order By %3")
                                             .arg(QString::fromUtf8(d.grid->table),
                                                  QString::fromUtf8(d.grid->recordColumn), rowKey),
                                         {key}),
                      rowKey);
    }
}

void RecordEditForm::clearDetails()
{
    // Called by clearBoxes, so every record starts with empty grids.
    for (const Detail& d : std::as_const(m_details))
        d.lines->clear();
}

void RecordEditForm::writeDetails(db::Connection& c, const QString& key)
{
    for (const Detail& d : std::as_const(m_details)) {
        // Grids the window writes itself are skipped entirely.
        if (d.grid->writtenByWindow)
            continue;
        const QString table = QString::fromUtf8(d.grid->table);
        const QString recordColumn = QString::fromUtf8(d.grid->recordColumn);
        const QString rowKey = QString::fromUtf8(d.grid->rowKey);
        const LinesModel& lines = *d.lines;
        // A row is addressed by its key and its record's: a row another record owns is never
        // touched, whatever the grid held.
        for (const QVariant& gone : lines.deletedKeys())
            c.remove(table, {{rowKey, gone}, {recordColumn, key}});
        for (int r = 0; r < lines.rowCount(); ++r) {
            const LinesModel::LineState state = lines.state(r);
            // A row emptied by the user is deleted if it was stored. A blank new row is dropped
            // without writing anything.
            if (isBlankRow(lines, r)) {
                if (state != LinesModel::LineState::New)
                    c.remove(table, {{rowKey, lines.key(r)}, {recordColumn, key}});
                continue;
            }
            // Rows left unchanged since loading are not written again.
            if (state == LinesModel::LineState::Stored)
                continue;
            db::Values values;
            // Only a new row gets the record column, because a stored row already belongs to the
            // record.
            if (state == LinesModel::LineState::New)
                values.append({recordColumn, key});
            for (size_t col = 0; col < d.grid->columns.size(); ++col) {
                const LineColumn& column = d.grid->columns[col];
                const QVariant v = lines.valueAt(r, int(col));
                // Flags are written as 1 or 0, and other cells as the model holds them, nulls
                // included.
                if (column.kind == LineKind::Flag)
                    values.append({column.name(), v.toBool() ? 1 : 0});
                else
                    values.append({column.name(), v});
            }
            if (state == LinesModel::LineState::New)
                c.insert(table, values);
            else if (c.update(table, values, {{rowKey, lines.key(r)}, {recordColumn, key}}) == 0)
                throw RecordGone();
        }
    }
}

} // namespace core
