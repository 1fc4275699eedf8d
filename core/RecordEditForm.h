#pragma once

#include "core/EditFormBase.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <functional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace db {
class Error;
}

namespace core {

// The master-data window: the organisation's records in a read-only grid, an edit area
// above it that is locked while browsing, and the toolbar 新建, 修改, 删除, 保存, 取消, 退出.
// A concrete window declares in its constructor its table and key, its boxes (each bound
// to a column), the required boxes, the duplicate checks and the grid columns, then calls
// finishSetup(); it overrides only what differs (log texts always, messages, statements and
// checks where its rules say so).
//
// Two flags make three states: browsing (both 0), new and modify. A save checks the
// required boxes and repeats the duplicate checks (leaving a box is not the only way to
// save), writes in one transaction, and writes the log only after the commit. A delete
// writes its log once the row is gone.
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

    // The standard texts; a window words some of them its own way.
    struct Messages
    {
        QString newWhileNew = QStringLiteral("您已经新建了一条记录，还没有保存，请先保存该录入再进行新建！");
        QString newWhileModify = QStringLiteral("您正在修改一条记录，请先保存修改或取消修改后再进行新建！");
        QString modifyWhileNew =
            QStringLiteral("您已经新建了一条记录，还没有保存，请先保存该录入再进行修改！");
        QString modifyWhileModify =
            QStringLiteral("您正在修改一条记录，请先保存修改或取消修改后再进行修改！");
        QString nothingToModify = QStringLiteral("没有可以修改的记录, 请重新选择!");
        QString nothingToDelete = QStringLiteral("没有可以删除的记录, 请重新选择!");
        QString deleteTitle = QStringLiteral("系统提示");
        QString deleteQuestion = QStringLiteral("真的要删除选中的记录吗？");
        QString required = QStringLiteral("该项为必填项，请填入相关内容再进行保存！");
        QString saveFailed =
            QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");
        QString recordGone = QStringLiteral("要修改的记录已经不存在(可能已被其他工作站删除), 修改没有保存!");
        QString noticeTitle = QStringLiteral("提示信息");
        QString newSaved = QStringLiteral("新建的信息保存成功!");
        QString modifySaved = QStringLiteral("修改的信息保存成功!");
    };

    State state() const { return m_state; }
    bool newFlag() const { return m_state == State::New; }
    bool modifyFlag() const { return m_state == State::Modify; }

    // The toolbar actions; the keys run the same.
    void newRecord();    // 新建, Ctrl+N
    void modifyRecord(); // 修改
    void deleteRecord(); // 删除, Delete in the grid
    void saveRecord();   // 保存, Ctrl+S
    void cancelEdit();   // 取消 (退出 is closeWindow)

    // Reopens the list; the row of selectKey (else the row that was selected) stays selected.
    void reloadList(const QString& selectKey = QString());
    QStandardItemModel* listModel() const { return m_listModel; }
    QFrame* editArea() const { return m_editArea; }
    // The key (first grid column) of the selected row; empty when none.
    QString selectedKey() const;
    const Messages& messages() const { return m_messages; }

protected:
    explicit RecordEditForm(QWidget* parent = nullptr);

    // ---- Declarations, made in the window's constructor ----

    void setTable(const QString& table, const QString& keyColumn);
    // The records belong to the signed-in organisation: new rows are stamped with its
    // 机构编号 and every list, load, update and delete matches it. On by default; the
    // organisation window itself turns it off.
    void setOrganisationScoped(bool scoped) { m_organisationScoped = scoped; }

    // Options of a box.
    enum FieldOption
    {
        KeepOnNew = 0x1,        // 新建 leaves its value as it was
        WrittenOnNewOnly = 0x2, // a modification does not change the column
    };
    // A box of the edit area bound to a column: QLineEdit, QLabel, QCheckBox (a flag),
    // QComboBox or QPlainTextEdit. The box bound to the key column is the key box: typed
    // in a new record unless read-only or generated, never changed in a modification.
    void addField(const QString& column, QWidget* box, int options = 0);
    // Puts a box with its caption in the edit area (row, pair of columns); the caption is
    // the box's buddy, which names the box for accessibility.
    QLabel* placeBox(int row, int column, const QString& caption, QWidget* box, int columnSpan = 1);
    QGridLayout* editLayout() const { return m_editLayout; }
    // Checked at save in the order declared; an empty box shows the message and gets the focus.
    void addRequired(QWidget* box, const QString& message = QString());
    // The typed text may stand in the column only once (in the organisation when asked).
    // Checked on leaving the box in the new state, and at save excluding the record itself.
    // A hit shows the message, clears the box and gives it the focus back.
    void addUniqueCheck(QLineEdit* box, const QString& column, bool withinOrganisation,
                        const QString& message);
    // checkBox() runs for the box on leaving it in the new state and at save.
    void watchBox(QWidget* box);
    // The box that 新建 focuses (else the first field).
    void setFirstBox(QWidget* box) { m_firstBox = box; }
    // A generated key: drawn at 新建 and drawn again at save, where a number another
    // workstation saved meanwhile gives way to the next one.
    void setKeyGenerator(std::function<QString(db::Connection&)> generator)
    {
        m_keyGenerator = std::move(generator);
    }
    // A grid column; flags show as a check mark.
    void addGridColumn(const QString& column, const QString& title, bool flag = false);
    // Locks the edit area and opens the list. The last call of the window's constructor.
    void finishSetup();

    // ---- What a window overrides where its rules differ ----

    virtual QString listStatement() const;
    virtual QString loadStatement(const QString& key) const;
    // Runs before anything else of 删除; false stops it (the window says why).
    virtual bool mayDelete(const QString& key);
    // Validates a watched box; shows the message, puts the focus back and returns false when
    // refused. The base runs the box's duplicate checks.
    virtual bool checkBox(QWidget* box, Moment moment);
    // Writes a new record inside the save's transaction; the base appends the row.
    virtual void writeNew(db::Connection& connection);
    // Writes the modification; returns the rows changed (0: the record is gone).
    virtual int writeModified(db::Connection& connection);
    virtual QString newLogText() const = 0;
    virtual QString modifyLogText() const = 0;
    // A save that failed inside its transaction (already rolled back).
    virtual void reportSaveFailure(const db::Error& error);

    // ---- Helpers for windows ----

    // Draws the generated key into the key box; says why and returns false when it cannot.
    bool regenerateKey();
    QString organisation() const;
    db::Connection& connection() const;
    QString table() const { return m_table; }
    QString keyColumn() const { return m_keyColumn; }
    QWidget* keyBox() const { return m_keyBox; }
    // The key of the record being modified.
    QString currentKey() const { return m_currentKey; }
    // Clears a box, gives it the focus back (after the event that left it) and shows why.
    void refuseBox(QWidget* box, const QString& message, bool clear = true);

    void newKeyPressed() override { newRecord(); }
    void saveKeyPressed() override { saveRecord(); }
    void deleteKeyPressedInGrid() override { deleteRecord(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    Messages m_messages;

private:
    struct Field
    {
        QString column;
        QWidget* box;
        int options;
    };
    struct Required
    {
        QWidget* box;
        QString message;
    };
    struct UniqueCheck
    {
        QLineEdit* box;
        QString column;
        bool withinOrganisation;
        QString message;
    };
    struct GridColumn
    {
        QString column;
        QString title;
        bool flag;
    };

    // The right to the action, and no record pending; says why not.
    bool mayStart(const QString& right, const QString& whileNew, const QString& whileModify);
    void setState(State state);
    void clearBoxes(bool forNew);
    bool loadRecord(const QString& key);
    void focusFirstEditable();
    db::Values recordValues(bool forNew) const;
    db::Values keyValues(const QString& key) const;
    bool runUniqueChecks(QWidget* box, Moment moment);
    void leaveBox(QWidget* box);

    QString m_table;
    QString m_keyColumn;
    bool m_organisationScoped = true;
    QList<Field> m_fields;
    QList<Required> m_required;
    QList<UniqueCheck> m_uniqueChecks;
    QList<QWidget*> m_watched;
    QList<GridColumn> m_gridColumns;
    QWidget* m_keyBox = nullptr;
    bool m_keyTyped = false;
    QWidget* m_firstBox = nullptr;
    std::function<QString(db::Connection&)> m_keyGenerator;

    State m_state = State::Browsing;
    QString m_currentKey;
    bool m_checking = false;

    QFrame* m_editArea;
    QGridLayout* m_editLayout;
    QTableView* m_listGrid;
    QStandardItemModel* m_listModel;
};

} // namespace core
