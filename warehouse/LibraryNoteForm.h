#pragma once

#include "core/EditFormBase.h"
#include "core/Field.h"
#include "core/LinesModel.h"
#include "core/print/DocumentPrint.h"
#include "core/services/StockLedger.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;

namespace warehouse {
class NoteGrid;
}

namespace core {
class ChooserBox;
}
namespace db {
class Connection;
class RowSet;
} // namespace db

namespace warehouse {

// An in-library or out-library note, described: its number, its header fields (bound to the
// header table), the in-memory lines the grid shows and the words its messages use.
struct NoteForm
{
    const char* component = "";
    const char* caption = "";
    const char* prefix = ""; // IL, OL
    const char* headerTable = "";
    const char* numberColumn = "";
    const char* lineTable = "";
    std::span<const core::Field> header;
    std::span<const core::LineColumn> lines;
    std::span<const core::LineRule> lineRules = {};
    const char* kind = "";           // 入库单 / 出库单: the log, the notice and the print
    const char* quantityColumn = ""; // the line's quantity in the grid
    const char* typeColumn = "类型编号";
    const char* dateColumn = "日期";
    const char* clerkColumn = nullptr; // 新建 puts the signed-in user's name there
    // The grid columns the short form prints: the material's name and the unit.
    const char* nameColumn = "物料名称";
    const char* unitColumn = "单据单位";
    // 保存 with no note open says so; none: nothing happens.
    const char* notOpenMessage = nullptr;
    // A note's own texts after a save: the log row (the number appended) and the notice;
    // none: "新建<kind>, 单号: <number>" and "新建的<kind>信息保存成功!".
    const char* savedLog = nullptr;
    const char* savedNotice = nullptr;
};

// The stock notes' window: a header of boxes, a grid of lines held in memory, and two
// states, browse (nothing editable) and new (after 新建). A saved note is final. The save
// writes in one transaction: the header under a number drawn again, what the note does to
// its source document and to the money ledgers, the lines that carry a material and a
// quantity, and their stock bookings; a save of many lines shows its progress and may be
// cancelled until the commit, which then leaves the database as it was.
class LibraryNoteForm : public core::EditFormBase
{
    Q_OBJECT
public:
    // From this many lines a save shows its progress, once it has lasted the milliseconds
    // set here (300): a save over sooner builds no dialog at all.
    static constexpr int kProgressFrom = 100;
    void setProgressAfter(int ms) { m_progressAfter = ms; }

    bool entering() const { return m_entering; }
    core::LinesModel* lines() const { return m_lines; }
    QTableView* lineGrid() const;
    const NoteForm& form() const { return m_form; }
    QString noteNumber() const;
    core::ChooserBox* typeBox() const;
    QString typeCode() const;
    QString typeName() const;
    QLineEdit* edit(const char* column) const;

    void newNote();    // 新建, Ctrl+N
    void saveNote();   // 保存, Ctrl+S
    void cancelNote(); // 取消
    void deleteLine(); // 删除, Delete in the grid
    void print();      // 打印
    // The note shown as 打印 would print it; nothing when it cannot (the user is told).
    print::Prepared preparePrint();
    // Loads a saved note by number (view windows); false when it is not there.
    bool open(const QString& number);
    // The extra "open": a note number handed over by a query window or a report.
    void applyExtras(const QVariantMap& extras) override;

protected:
    LibraryNoteForm(const NoteForm& form, bool entry, QWidget* parent);

    // The window's checks before anything is written; false: the user has been told.
    virtual bool validate() = 0;
    // The header row under the number drawn (inside the number's savepoint).
    virtual void writeHeader(db::Connection& c, const QString& number) = 0;
    // What the note does before its lines: the source's flags, the money ledgers.
    virtual void beforeLines(db::Connection&, const QString& /*number*/) {}
    // The columns of the line table, and a line's values in that order (number first).
    virtual QStringList lineTableColumns() const = 0;
    virtual QVariantList lineValues(const QString& number, int row) const = 0;
    // Whether a line is written at all: a material and a quantity other than 0.
    virtual bool writesLine(int row) const;
    // A line's own effect on its source (a purchase line's arrivals ...), after its row.
    virtual void lineEffects(db::Connection&, const QString& /*number*/, int /*row*/) {}
    virtual stock::Writer writer() const = 0;
    virtual stock::Line stockLine(int row) const = 0;
    // After the lines and their bookings (one booked entry per written row).
    virtual void afterLines(db::Connection&, const QString& /*number*/, const std::vector<int>& /*rows*/,
                            const std::vector<stock::BookedLine>& /*booked*/)
    {
    }
    // The window's own header defaults after 新建 and 取消.
    virtual void resetHeader() {}
    // A saved note's header and lines into the boxes and the grid.
    virtual void loadNote(db::Connection& c, const QString& number) = 0;
    virtual print::ShortOrA4Print printJob() const = 0;
    // A header box with a pick list was double-clicked in the new state.
    virtual void pickHeader(const char* /*column*/) {}
    // The grid was double-clicked in the new state.
    virtual void pickInGrid() {}
    // A watched box was left by the user in the new state.
    virtual void boxChecked(QWidget* /*box*/) {}

    QDate noteDate() const;
    QFrame* headerArea() const { return m_headerArea; }
    // Refuses the save from inside its transaction, as a refusal of the ledgers does.
    [[noreturn]] static void refuse(const QString& message, int line = -1);
    // loadNote(): the note asked for is not there (nothing happens then).
    [[noreturn]] static void noteMissing();
    // The short-or-A4 print of the note shown, its lines taken from the grid.
    print::ShortOrA4Print shortOrA4(const char* keyColumn, const char* subKeyColumn) const;
    db::Connection& connection() const;
    // Loads rows as new lines of the note, each line's amount computed as typed ones are.
    void loadLines(const db::RowSet& rows);
    QString shownTotal(const char* column) const;
    // A line's value by column name; the name's place is looked up once per name (a save
    // reads a dozen columns of every line).
    QVariant lineValue(int row, const char* column) const;

    CommandState commandState() const override;
    void deleteInGrid() override { deleteLine(); }
    void boxLeft(QWidget* box) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEntering(bool on);
    bool printable();
    void clearHeader();
    void showTotals();
    // The save itself; false when it was refused, cancelled or failed (the user is told).
    bool write();

    const NoteForm& m_form;
    bool m_entry;
    bool m_entering = false;
    // A save is writing: the commands that change the note wait until it has ended.
    bool m_saving = false;
    int m_progressAfter = 300;
    QFrame* m_headerArea;
    QGridLayout* m_headerLayout;
    NoteGrid* m_lineGrid;
    core::LinesModel* m_lines;
    QLabel* m_totals;
    mutable QHash<const char*, int> m_columnPlaces;
};

} // namespace warehouse
