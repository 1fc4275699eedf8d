#pragma once

#include "core/EditFormBase.h"

#include <QString>

class QDateEdit;
class QFrame;
class QGridLayout;
class QStandardItemModel;

namespace db {
class Connection;
class Error;
} // namespace db

namespace core {

// The document-entry window: a header area and a grid of lines held in memory until the
// save. One flag: entering a new document. 新建 unlocks the header, sets the date to today,
// shows a provisional number and the clerk's name and empties the lines; 保存 checks the
// header and that there is a line, draws the number again and writes the header, the lines
// and the document's effects in one transaction (a number another workstation took in
// between gives way to the next one), then writes the log and shows the confirmation.
// 重做 drops the input.
//
// A concrete window declares its number (prefix, table, column), its header boxes and line
// columns, adds the toolbar buttons it has, and implements writeDocument().
class DocumentEntryForm : public EditFormBase
{
    Q_OBJECT
public:
    struct Messages
    {
        QString newWhileEntering =
            QStringLiteral("您已经新建一项新的单据，但还没有保存，若不想保存请按“重做”后再按新建！");
        QString noLines = QStringLiteral("单据中还没有明细记录，请先录入明细再进行保存！");
        QString saveFailed =
            QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");
        QString noticeTitle = QStringLiteral("提示信息");
        QString saved = QStringLiteral("新建的单据保存成功!");
    };

    bool entering() const { return m_entering; }

    void newDocument();  // 新建, Ctrl+N
    void saveDocument(); // 保存, Ctrl+S
    void redo();         // 重做 / 取消
    void deleteLine();   // 删除, Delete in the grid: the selected line, while entering

    QStandardItemModel* lines() const { return m_lines; }
    // Appends an empty line and returns its row.
    int appendLine();
    QFrame* headerArea() const { return m_headerArea; }
    // The number shown (provisional until the save).
    QString documentNumber() const;
    const Messages& messages() const { return m_messages; }

protected:
    explicit DocumentEntryForm(QWidget* parent = nullptr);

    // ---- Declarations, made in the window's constructor ----

    void setNumbering(const QString& prefix, const QString& table, const QString& column);
    // Header boxes: the number, the document date and the clerk (制单人 or the like) are filled
    // by 新建; every header box is cleared by 重做.
    void setNumberBox(QWidget* box) { m_numberBox = box; }
    void setDateBox(QDateEdit* box) { m_dateBox = box; }
    void setClerkBox(QWidget* box) { m_clerkBox = box; }
    void addHeaderBox(QWidget* box);
    QLabel* placeHeaderBox(int row, int column, const QString& caption, QWidget* box, int columnSpan = 1);
    QGridLayout* headerLayout() const { return m_headerLayout; }
    void setLineColumns(const QStringList& titles);
    // The toolbar most document windows have: 新建, 删除, 保存, 重做, 退出.
    void addStandardToolButtons();
    // Locks the header. The last call of the window's constructor.
    void finishSetup();

    // ---- What a window implements ----

    // Shows the window's message and returns false when the header is not complete.
    virtual bool validateHeader() { return true; }
    // Checks the lines; the base asks for at least one.
    virtual bool validateLines();
    // Writes the header, the lines and the document's effects with the number drawn; runs
    // inside the save's transaction and may run again with the next number.
    virtual void writeDocument(db::Connection& connection, const QString& number) = 0;
    // The log text of the saved document; empty writes none.
    virtual QString logText(const QString& number) const;
    // After a successful save (a print question, for example).
    virtual void afterSave(const QString&) {}
    // A save that failed inside its transaction (already rolled back).
    virtual void reportSaveFailure(const db::Error& error);

    CommandState commandState() const override { return {m_entering, false}; }
    void deleteInGrid() override { deleteLine(); }

    db::Connection& connection() const;

    Messages m_messages;

private:
    void setEntering(bool on);
    void clearHeader();

    QString m_prefix;
    QString m_table;
    QString m_column;
    bool m_entering = false;
    QWidget* m_numberBox = nullptr;
    QDateEdit* m_dateBox = nullptr;
    QWidget* m_clerkBox = nullptr;
    QList<QWidget*> m_headerBoxes;
    QFrame* m_headerArea;
    QGridLayout* m_headerLayout;
    QTableView* m_lineGrid;
    QStandardItemModel* m_lines;
};

} // namespace core
