#pragma once

#include "core/Condition.h"
#include "core/EditFormBase.h"
#include "core/Field.h"
#include "core/LinesModel.h"
#include "core/MessageService.h"
#include "core/services/Refusal.h"
#include "db/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <span>

class QFrame;
class QGridLayout;
class QLabel;

namespace core {

class LinesDelegate;

// A change of a stored document's state (approve, refuse, reverse approval, generate,
// confirm), guarded by what it expects to find: the flag is written only where the stored row
// still holds expected, inside the save's transaction and before anything else it writes, so
// that two workstations never both approve (and book) one document. A row that holds
// something else refuses the change with staleMessage. alsoSets: further columns written with
// the flag, "列=值" comma-separated (a value that is no whole number is text).
struct StateChange
{
    const char* flagColumn = "";
    int expected = 0;
    int next = 1;
    const char* staleMessage = "";
    const char* alsoSets = nullptr;
    const char* log = nullptr;    // template over the header columns, after the commit; none: no log
    const char* notice = nullptr; // the notice after the change; none: the window's saved notice;
                                  // "": nothing is shown
};

// A stored document a new one begins from (production notes from an order, an out-library
// note from a pick plan): its header table, the header boxes it fills ("列=源列"), and its
// lines, which come in as new lines of the new document ("列=源列"; none: the columns of the
// same name).
struct DocumentSource
{
    const char* headerTable = "";
    const char* numberColumn = "";
    const char* headerFills = nullptr;
    const char* lineTable = "";
    const char* lineOrder = "序号";
    const char* lineFills = nullptr;
    bool numbersPerOrganisation = false; // the source is looked for in the signed-in organisation
};

// A document window, described: its number (prefix, the header table and its number column),
// the header fields bound to the header table, the line table with its key and typed columns,
// and the log texts (templates over the header columns). The description is static data.
struct DocumentForm
{
    const char* component;
    const char* caption;
    const char* prefix;
    const char* headerTable;
    const char* numberColumn;
    std::span<const Field> header;
    const char* lineTable;
    const char* lineKey; // the line's own key (序号), numbered by the database
    std::span<const LineColumn> lines;
    const char* dateColumn = nullptr;  // 新建 puts today there
    const char* clerkColumn = nullptr; // 新建 puts the signed-in user's name there
    const char* logOnNew = nullptr;    // empty: no log
    const char* logOnModify = nullptr;
    // The colours lines take while their rules hold (red over stock, say).
    std::span<const LineRule> lineRules = {};
    // Modification rewrites the stored document only while it still holds this state
    // (审批标志=0, say), and writes the change's columns with it; none: always.
    const StateChange* modification = nullptr;
    // What 保存 in Approve mode changes (审批标志 0 -> 1) before the Approval fields and the
    // effects; none: the Approval fields only.
    const StateChange* approval = nullptr;
    // The numbers are the organisation's own: a document is loaded and changed only within the
    // signed-in organisation.
    bool numbersPerOrganisation = false;
    // 新建 checks the 新建 right of the window's function; a window whose menu check is all
    // it asks for turns it off.
    bool newChecksRight = true;
};

// The document-entry window: a header area, a grid of lines held in memory until the save,
// and totals under it. One description serves four modes:
//   Enter   新建 shows a provisional number, today's date and the clerk, and empty lines;
//   Modify  open(number, Modify): the stored document, its header and lines editable;
//   Approve open(number, Approve): only the header fields marked Approval are editable;
//   View    open(number, View) or after a save: nothing editable.
// 保存 checks the header and the lines, then writes in one transaction: a new document's
// number is drawn again (a number another workstation took in between gives way to the next
// one), the header, the lines that are new, changed or deleted, and bookEffects() for the
// document's effects; the log comes after the commit. A cell still being edited is committed
// first. 重做 drops the input.
class DocumentEntryForm : public EditFormBase
{
    Q_OBJECT
public:
    enum class Mode
    {
        View,
        Enter,
        Modify,
        Approve,
    };
    struct Messages
    {
        QString newWhileEntering =
            QStringLiteral("您已经新建一项新的单据，但还没有保存，若不想保存请按“重做”后再按新建！");
        QString noLines = QStringLiteral("单据中还没有明细记录，请先录入明细再进行保存！");
        QString required = QStringLiteral("该项为必填项，请填入相关内容再进行保存！");
        QString lineRequired = QStringLiteral("明细第%1行的“%2”还没有录入，请录入后再进行保存！");
        // A line the save would leave out still counts in the total.
        QString unstoredAmount = QStringLiteral(
            "明细第%1行的“%2”还没有录入，该行不会保存，却有金额，请补全或删除该行后再进行保存！");
        QString notFound = QStringLiteral("要打开的单据已经不存在(可能已被其他工作站删除)!");
        QString saveFailed =
            QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");
        QString noticeTitle = QStringLiteral("提示信息");
        NoticeTiming noticeTiming; // of the notice after a save
        QString saved = QStringLiteral("新建的单据保存成功!");
        QString modifySaved = QStringLiteral("修改的单据保存成功!");
        // The saved text (or the change's) in a message box the user closes, not the notice.
        bool savedInMessageBox = false;
    };

    explicit DocumentEntryForm(const DocumentForm& form, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    bool entering() const { return m_mode == Mode::Enter; }

    void newDocument();  // 新建, Ctrl+N
    void saveDocument(); // 保存, Ctrl+S
    void redo();         // 重做 / 取消
    void deleteLine();   // 删除, Delete in the grid: the selected line, while it may change
    // Opens the pick list of a header column or of a line cell, as a double-click does.
    void pickHeader(const char* column);
    void pickInLine(int row, const char* column);
    // Loads a stored document; false (the user is told) when it is not there.
    bool open(const QString& number, Mode mode);
    // Makes a change of state of the document shown, in one transaction with bookEffects; the
    // log after the commit. False when it was refused or failed (the user is told).
    bool changeState(const StateChange& change);
    // The guarded write of a change alone, inside the caller's transaction (a task list acting
    // on its row): throws Refusal with the change's staleMessage when the stored row no longer
    // holds the expected state, or with goneMessage when the document is not there.
    static void applyStateChange(db::Connection& connection, const DocumentForm& form, const QString& number,
                                 const StateChange& change, const QString& goneMessage = QString());
    // The same on another kind of document: the source a document is generated from, whose
    // flag (生成标志, 出库标志) the generated document's bookEffects sets, so that one source is
    // never generated from twice.
    static void applyStateChange(db::Connection& connection, const DocumentSource& document,
                                 const QString& number, const StateChange& change,
                                 const QString& goneMessage = QString());
    // Begins a new document (新建 unless one is being entered) from a stored source document:
    // its header fields and its lines, which the save inserts as new lines; the source is not
    // changed. False when the source is not there (the user is told).
    bool newFromSource(const DocumentSource& source, const QString& number,
                       const QList<Condition>& lineConditions = {});
    // Opens source's pick list; each chosen row (several may be chosen at once) is written into
    // the lines as source says, a refused one is said and stops the pick.
    void pickLines(const LineSource& source, const QList<Condition>& extra = {});
    // The extra "open" (a document number, from a query window's 查看 or a task list) loads
    // that document in the window's opening mode.
    void applyExtras(const QVariantMap& extras) override;

    LinesModel* lines() const { return m_lines; }
    // Appends an empty line and returns its row.
    int appendLine();
    QFrame* headerArea() const { return m_headerArea; }
    QLabel* totalsLabel() const { return m_totals; }
    // The number shown (provisional until a new document is saved).
    QString documentNumber() const;
    const Messages& messages() const { return m_messages; }
    const DocumentForm& form() const { return m_form; }

protected:
    // Shows the window's message and returns false when the header is not complete; the base
    // checks the required fields.
    virtual bool validateHeader();
    // Checks the lines; the base asks for at least one and for the required columns.
    virtual bool validateLines();
    // A line as the save left it: its row in the grid, its key (a new line's just given) and
    // what it was before the save (New, Modified or Stored).
    struct SavedLine
    {
        int row;
        QVariant key;
        LinesModel::LineState state;
    };
    struct SavedDocument
    {
        QString number;
        Mode mode;
        const StateChange* change; // the change of state made, or none
        QList<SavedLine> lines;    // the lines stored, in grid order
        QVariantList deletedKeys;  // the keys of the lines the save deleted
    };
    // The document's effects (stock, money, source documents), inside the save's transaction
    // after the header and lines are written; may run again with the next number. Throws
    // Refusal to refuse the save (its line the grid's row), db::Error on a failure.
    virtual void bookEffects(db::Connection&, const SavedDocument&) {}
    // After a successful save (a print question, for example). The window shows what it
    // wrote and is not read back: a window whose effects change its own rows reads them here.
    virtual void afterSave(const QString&) {}
    // Inside the save, before the lines are written, with the number drawn (again on a retry):
    // lines that carry the document's number take it here.
    virtual void numberLines(const QString& /*number*/) {}
    // The window's own header defaults after 新建 and after 重做.
    virtual void headerReset() {}
    // The change 保存 makes in Approve mode; the description's approval unless the window
    // chooses (approve or refuse).
    virtual const StateChange* approvalChange() const { return m_form.approval; }
    // Shows a refusal and puts the cursor on its line and column.
    void showRefusal(const Refusal& refusal);
    // Whether the user may go into the lines now; false: the window has said why. The base
    // keeps them closed while a new document leaves a header field marked beforeLines empty.
    virtual bool mayEnterLines();
    // A box the window watches with checkOnLeaving, checked when the user leaves it while the
    // document is entered or modified; the window calls it again at save. False: refused (the
    // window has said why and put the cursor back).
    virtual bool checkBox(QWidget* /*box*/) { return true; }
    void boxLeft(QWidget* box) override;
    // A pick list's chosen row written into the header or into a line; the base writes the
    // columns the description names. False refuses the pick.
    virtual bool receiveHeaderPick(const Field& field, const db::RowSet& rows, int row);
    virtual bool receiveLinePick(const LineColumn& column, int line, const db::RowSet& rows, int row);
    bool eventFilter(QObject* watched, QEvent* event) override;
    QTableView* lineGrid() const { return m_lineGrid; }

    CommandState commandState() const override;
    void deleteInGrid() override { deleteLine(); }
    db::Connection& connection() const;

    Messages m_messages;

    // The mode a document handed over by another window opens in: View unless the window is
    // the document's approval or modification window.
    void setOpenMode(Mode mode) { m_openMode = mode; }

private:
    Mode m_openMode = Mode::View;
    void setMode(Mode mode);
    void clearHeader(bool keeping = false);
    void showTotals();
    db::Values headerValues(bool forNew) const;
    // The values a line is written with, in the order of the description's columns.
    QVariantList lineFigures(int row) const;
    // Writes the lines' changes; newKeys gets the key of each new line, by row.
    void writeLines(db::Connection& c, const QString& number, QHash<int, QVariant>& newKeys);
    void loadDocument(const QString& number);
    // Writes the document in one transaction: the change of state first when there is one,
    // then, where writesInput, the header and lines of mode, then the effects.
    bool write(Mode mode, const StateChange* change, bool writesInput);
    // The keys of the header row: its number, and the organisation where numbers are its own.
    db::Values headerKeys(const QString& number) const;
    QString logText(const char* text, const QString& number) const;

    const DocumentForm& m_form;
    Mode m_mode = Mode::View;
    QString m_number; // the stored document's number
    QWidget* m_numberBox = nullptr;
    QFrame* m_headerArea;
    QGridLayout* m_headerLayout;
    QTableView* m_lineGrid;
    LinesModel* m_lines;
    LinesDelegate* m_delegate;
    QLabel* m_totals;
};

} // namespace core
