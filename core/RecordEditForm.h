#pragma once

#include "core/EditFormBase.h"
#include "core/Field.h"
#include "core/LinesModel.h"
#include "core/RowSetModel.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <functional>
#include <span>

class QComboBox;
class QFrame;
class QLineEdit;
class QGridLayout;
class QLabel;
class QTabWidget;
class QTableView;

namespace db {
class Error;
}

namespace core {

class ColumnChooser;

class PhotoBox;

// The standard texts of a record window; a window words some of them its own way.
struct RecordMessages
{
    QString newWhileNew = QStringLiteral("您已经新建了一条记录，还没有保存，请先保存该录入再进行新建！");
    QString newWhileModify = QStringLiteral("您正在修改一条记录，请先保存修改或取消修改后再进行新建！");
    QString modifyWhileNew = QStringLiteral("您已经新建了一条记录，还没有保存，请先保存该录入再进行修改！");
    QString modifyWhileModify = QStringLiteral("您正在修改一条记录，请先保存修改或取消修改后再进行修改！");
    QString nothingToModify = QStringLiteral("没有可以修改的记录, 请重新选择!");
    QString nothingToDelete = QStringLiteral("没有可以删除的记录, 请重新选择!");
    QString deleteTitle = QStringLiteral("系统提示");
    QString deleteQuestion = QStringLiteral("真的要删除选中的记录吗？");
    QString required = QStringLiteral("该项为必填项，请填入相关内容再进行保存！");
    QString requiredOnNew; // empty: required, in the new state too
    QString saveFailed = QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");
    QString recordGone = QStringLiteral("要修改的记录已经不存在(可能已被其他工作站删除), 修改没有保存!");
    QString noticeTitle = QStringLiteral("提示信息");
    QString newSaved = QStringLiteral("新建的信息保存成功!");
    QString modifySaved = QStringLiteral("修改的信息保存成功!");
};

// A text of RecordMessages worded the window's own way.
struct MessageText
{
    QString RecordMessages::*which;
    const char* text;
};

// How the key of a new record comes about.
enum class KeyRule
{
    Typed,                // the user types it; it cannot change in a modification
    OrganisationSequence, // the organisation number and a sequence (RecordForm::sequence)
    Drawn,                // the window draws it (drawKey) once it has what the number needs
};

// The sequence of an organisation-numbered key: its digits and the number it counts on from
// when the organisation has none yet (two digits from 0: 1801, 1802, ...).
struct Sequence
{
    int digits = 2;
    int start = 0;
};

// Which rows a record window shows and stamps.
enum class Scope
{
    Organisation,       // the signed-in organisation's rows: new rows get its 机构编号
    OrganisationItself, // the key is the organisation number; the list shows the signed-in one
};

// The operation log: templates over the columns ({部门编号}), and the column the delete log
// names the record by ("删除<caption> 信息 编号: <key> 名称: <deleteName>").
struct LogTexts
{
    const char* onNew = "";
    const char* onModify = "";
    const char* deleteName = nullptr;
};

// A toolbar button of a window: a standard one worded differently (null keeps a text), or
// one more.
enum class Tool
{
    Standard,
    Export, // 导出: the list to a spreadsheet
};
struct ToolItem
{
    const char* objectName;
    const char* caption = nullptr;
    const char* hint = nullptr;
    Tool tool = Tool::Standard;
    const char* before = nullptr; // a new button goes before this one
};

// What keeps a record from being deleted: rows elsewhere that still need it (orders of a
// client, an open receivable). refuses answers for the organisation and the record's key and
// may throw db::Error; refusal is the text the user is shown.
struct DeleteGuard
{
    bool (*refuses)(db::Connection& connection, const QString& organisation, const QString& key);
    const char* refusal;
    // Or a guard that words its own refusal (why a material may not go): empty when none.
    QString (*refusalOf)(db::Connection& connection, const QString& organisation, const QString& key) = nullptr;
};

// A grid of detail rows that belong to a record (an employee's schooling, a user's rights):
// the rows of table whose recordColumn holds the record's key, identified and ordered by
// rowKey. They load with the record, are edited as document lines are (Down on the last row
// adds one, Delete removes the current one) and are written in the record's save
// transaction: a record is never stored with part of its rows. A row left blank is not
// stored.
struct DetailGrid
{
    const char* objectName;
    const char* caption; // the tab's caption
    const char* table;
    const char* recordColumn;
    std::span<const LineColumn> columns;
    const char* rowKey = "序号";
    // Deleting the record deletes its rows in the same transaction: a number given again later
    // must not inherit them.
    bool goesWithRecord = true;
    // The window writes the rows itself in writeNew and writeModified (a user's rights are
    // written again whole under the lock of the user's row); the base then writes none.
    bool writtenByWindow = false;
};

// The record's photo (PhotoBox): the column holding its JPEG stream and its place in the edit
// area (rows of boxes it stands beside).
struct PhotoField
{
    const char* column = nullptr;
    const char* objectName = "Image1";
    Place at{};
    int rows = 4;
    const char* hint = nullptr;
};

// A cell above the header row of a record list's export (1-based row and column). Its text
// is a template: {机构编号} the signed-in organisation, {窗口标题} the window's caption,
// {今天} today's short date.
struct ListTitle
{
    int row;
    int column;
    const char* text;
};

// How a record window exports its list (导出): every column of the list's statement, below
// the title cells and the header row.
struct RecordExport
{
    std::span<const ListTitle> titles = {};
    int headerRow = 4;
    const char* notInstalledMessage = nullptr; // else the standard text
    const char* log = nullptr;                 // written once a workbook is written
};

// A list shown beside the records for reference while choosing (the material categories):
// the rows its statement gives for the signed-in organisation (the statement's one
// parameter), in the columns named, read-only.
struct ReferenceList
{
    const char* objectName;
    const char* statement;
    const char* key; // the rows' order
    std::span<const GridColumn> columns;
    const char* hint = nullptr;
    const char* accessibleName = nullptr;
};

// A record window, described: its table and key, how keys come about, which organisation's
// rows it shows, its fields, log texts and the texts and buttons it words its own way. The
// description is static data; the window keeps pointers into it.
struct RecordForm
{
    const char* component;
    const char* caption;
    const char* table;
    const char* key;
    KeyRule keyRule = KeyRule::Typed;
    Scope scope = Scope::Organisation;
    std::span<const Field> fields;
    LogTexts log;
    std::span<const MessageText> messages = {};
    std::span<const ToolItem> tools = {};
    const char* gridHint = nullptr;
    bool enterWrapsToNextRow = false;
    // A failed save shows the database's words in the error box instead of the standard text.
    bool saveFailureShowsDatabaseText = false;
    Sequence sequence{};
    // The list's order after ORDER BY; the key when none.
    const char* orderBy = nullptr;
    // A window that edits one set of the table's rows (the dictionary's 项目): the column
    // naming the set. The list shows that set only, duplicates count within it, new rows are
    // stamped with it and log templates may name it. The window is given the set by
    // setSubset(); until then its list stays empty.
    const char* subsetColumn = nullptr;
    // A search bar above the list: a drop-down of the table's text columns, a box and a
    // button that shows the rows whose chosen column contains the typed text.
    bool searchBar = false;
    // Checked in order once the delete is asked for, before the question, and again inside the
    // delete's transaction, so that a row another workstation added meanwhile still refuses.
    std::span<const DeleteGuard> deleteGuards = {};
    // A list beside the records, for reference.
    const ReferenceList* reference = nullptr;
    // Grids of the record's detail rows, one tab each below the edit area.
    std::span<const DetailGrid> details = {};
    PhotoField photo{};
    // The export of the list; with it the window's 导出 button (a ToolItem with Tool::Export)
    // writes the list described so.
    const RecordExport* exportAs = nullptr;
};

// The master-data window: the organisation's records in a read-only grid, an edit area
// above it that is locked while browsing, and the toolbar 新建, 修改, 删除, 保存, 取消, 退出.
// Everything comes from its description; a window subclasses only for a rule of its own.
//
// Two flags make three states: browsing (both 0), new and modify. A save checks the
// required boxes and repeats the box checks (leaving a box is not the only way to save),
// then writes in one transaction in which the duplicate checks run once more, so that a value
// another workstation saved meanwhile is refused with its own message; the log is written
// only after the commit. A delete writes its log once the row is gone.
class RecordEditForm : public EditFormBase
{
    Q_OBJECT
public:
    enum class State
    {
        Browsing,
        New,
        Modify
    };
    // When a box's checks run: on leaving it in the new state, and again at save.
    enum class Moment
    {
        Leaving,
        Saving
    };
    using Messages = RecordMessages;

    explicit RecordEditForm(const RecordForm& form, QWidget* parent = nullptr);

    State state() const { return m_state; }
    bool newFlag() const { return m_state == State::New; }
    bool modifyFlag() const { return m_state == State::Modify; }

    // The toolbar actions; the keys run the same.
    virtual void newRecord();    // 新建, Ctrl+N
    virtual void modifyRecord(); // 修改
    void deleteRecord();         // 删除, Delete in the grid
    virtual void saveRecord();   // 保存, Ctrl+S
    void cancelEdit();         // 取消 (退出 is closeWindow)
    virtual void exportList(); // 导出, where the window has it

    // Reopens the list; the row of selectKey (else the row that was selected) stays selected.
    void reloadList(const QString& selectKey = QString());
    // The set of rows a window with a subset column edits, and the list reopened on it.
    void setSubset(const QString& value);
    const QString& subset() const { return m_subset; }
    // The search bar's button: the rows whose chosen column contains the typed text, all rows
    // of the organisation with the box empty.
    void search();
    RowSetModel* listModel() const { return m_listModel; }
    QTableView* referenceGrid() const { return m_referenceGrid; }
    QFrame* editArea() const { return m_editArea; }
    // The key of the selected row; empty when none.
    QString selectedKey() const;
    const Messages& messages() const { return m_messages; }
    const RecordForm& form() const { return m_form; }
    // The detail grids, in the order of the description.
    LinesModel* detailLines(int grid) const { return m_details.at(grid).lines; }
    QTableView* detailGrid(int grid) const { return m_details.at(grid).view; }
    QTabWidget* detailTabs() const { return m_detailTabs; }
    // Appends a row to a detail grid and makes it current (while a record is being edited).
    int addDetailRow(int grid);
    PhotoBox* photoBox() const { return m_photo; }

protected:
    // Runs before anything else of 删除; false stops it (the window says why).
    virtual bool mayDelete(const QString& key);
    // Whether the user may type into a detail grid now (the window says why not and moves the
    // focus where it wants it).
    virtual bool mayEnterDetails(int grid);
    // Whether Delete may remove a detail row (a user keeps at least one right).
    virtual bool mayRemoveDetailRow(int grid, int row);
    // Validates a watched box; shows the message, puts the focus back and returns false when
    // refused. The base runs the box's duplicate check.
    virtual bool checkBox(QWidget* box, Moment moment);
    // Writes a new record inside the save's transaction; the base appends the row.
    virtual void writeNew(db::Connection& connection);
    // Writes a modified record inside the save's transaction; the base edits the row and
    // returns false when it is no longer there.
    virtual bool writeModified(db::Connection& connection, const QString& key);
    // Deletes a record inside the delete's transaction; the base deletes the row and returns
    // how many went.
    virtual int removeRecord(db::Connection& connection, const QString& key);
    // The number of a new record (OrganisationSequence and Drawn); empty while the window
    // lacks what the number is made of. Drawn again at save when another workstation has
    // saved it meanwhile. Throws NumberingError or db::Error.
    virtual QString drawKey(db::Connection& connection) const;
    // Draws the key into its box now; false (the box emptied) when no number can be had.
    bool regenerateKey();

    QString organisation() const;
    db::Connection& connection() const;
    // Clears a box, gives it the focus back (after the event that left it) and shows why.
    void refuseBox(QWidget* box, const QString& message, bool clear = true);

    CommandState commandState() const override;
    void deleteInGrid() override { deleteRecord(); }
    void boxLeft(QWidget* box) override { leaveBox(box); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildEditArea();
    void watchBox(QWidget* box);
    bool mayStart(const QString& right, const QString& whileNew, const QString& whileModify);
    void setState(State state);
    void clearBoxes(bool forNew);
    bool loadRecord(const QString& key);
    void focusFirstEditable();
    db::Values recordValues(bool forNew) const;
    db::Values keyValues(const QString& key) const;
    // The first unique field whose value is taken; null when none.
    const Bound* findDuplicate(Moment moment, QWidget* only = nullptr);
    QString logText(const char* text) const;
    void buildSearchBar();
    QString listStatement(QVariantList& params) const;
    void showList(const QString& sql, const QVariantList& params, const QString& selectKey);
    void leaveBox(QWidget* box);
    void reportSaveFailure(const db::Error& error);
    void buildDetails();
    void loadDetails(const QString& key);
    void clearDetails();
    void writeDetails(db::Connection& connection, const QString& key);
    bool detailEvent(QObject* watched, QEvent* event);
    // The delete guards' first refusal; empty when none refuses. Throws db::Error.
    QString guardRefusal(const QString& key);

    const RecordForm& m_form;
    QString m_table;
    QString m_keyColumn;
    QList<QWidget*> m_watched;
    QWidget* m_keyBox = nullptr;
    QWidget* m_organisationBox = nullptr;
    Messages m_messages;

    State m_state = State::Browsing;
    QString m_currentKey;
    QString m_subset;
    ColumnChooser* m_searchColumn = nullptr;
    QLineEdit* m_searchText = nullptr;
    bool m_checking = false;

    QFrame* m_editArea;
    QGridLayout* m_editLayout;
    QTableView* m_listGrid;
    RowSetModel* m_listModel;
    QTableView* m_referenceGrid = nullptr;
    struct Detail
    {
        const DetailGrid* grid;
        LinesModel* lines;
        QTableView* view;
    };
    QList<Detail> m_details;
    QTabWidget* m_detailTabs = nullptr;
    PhotoBox* m_photo = nullptr;
};

} // namespace core
