#pragma once

#include "core/EditFormBase.h"
#include "core/Field.h"
#include "core/LinesModel.h"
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
        QString saved = QStringLiteral("新建的单据保存成功!");
        QString modifySaved = QStringLiteral("修改的单据保存成功!");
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
    // The document's effects (stock, money, source documents), inside the save's transaction
    // after the header and lines are written; may run again with the next number.
    virtual void bookEffects(db::Connection&, const QString& /*number*/, Mode) {}
    // After a successful save (a print question, for example). The window shows what it
    // wrote and is not read back: a window whose effects change its own rows reads them here.
    virtual void afterSave(const QString&) {}
    // Inside the save, before the lines are written, with the number drawn (again on a retry):
    // lines that carry the document's number take it here.
    virtual void numberLines(const QString& /*number*/) {}
    // The window's own header defaults after 新建 and after 重做.
    virtual void headerReset() {}
    // Whether the user may go into the lines now; false: the window has said why.
    virtual bool mayEnterLines() { return true; }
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
