#pragma once

#include "db/Backend.h"
#include "db/ConnectionSettings.h"
#include "db/FaultHook.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

class QWidget;

namespace db {
class Connection;
}

namespace test {

// One action of one window that writes to the database: how its database is prepared, how the
// window is opened and filled with a representative case, and what is pressed. The harnesses
// run every row, so a window that writes adds its rows here.
struct WritingAction
{
    QString name;      // the window's caption and the action pressed
    QString component; // the window's component name
    // Writes the rows the action starts from (the signed-in administrator of organisation 18,
    // the fixed workstation clock and the installed database are there already).
    std::function<void(db::Connection&)> prepare;
    // Opens the window on the program's connection, shown and active, and fills it.
    std::function<QWidget*()> open;
    // Presses the action once.
    std::function<void(QWidget*)> press;
    // Whether the action saves an entry the window holds (a new or changed record or document)
    // that a failed save must leave there to save again; false for deletes and changes of state.
    bool entry = true;
    // The window reports a failed save in the database's own words instead of the standard
    // text (the department window does, as its users know it).
    bool databaseWords = false;
};

const std::vector<WritingAction>& writingActions();

// The components that write nothing: queries, reports, displays, pick lists and reminders.
const QStringList& windowsThatDoNotWrite();

// Everything a user typed or chose in a window, as text: boxes, choosers, ticks, dates and the
// cells of its grids. A failed save must leave it as it was.
QString inputOf(const QWidget* window);

// Whether the window still holds an entry or a change not yet saved (a record window new or
// modifying, a document window entering or modifying); a window without one answers true.
bool stillEditing(const QWidget* window);

// Shows a window as a workstation does: sized, shown and active.
void showWindow(QWidget* window);

// Every row of every table, each table's rows as text in a fixed order.
using TableDump = QMap<QString, QStringList>;
TableDump dumpTables(db::Connection& connection);
// The same without identity (序号) columns, which a server may number differently after a
// failed attempt, and without the sequence table that keeps the last of them; date-times keep
// their day only, as a stamp of the server's clock differs from run to run.
TableDump withoutIdentities(const TableDump& dump);
// The same without the operation log, written after the commit (and without identities).
TableDump withoutLog(const TableDump& dump);
// The rows only one of the dumps has, for a failure's message.
QString difference(const TableDump& actual, const TableDump& expected);

class MessageRecorder;
class TestDatabase;

// One run of a writing action on a fresh copy of the database it starts from: the copy made,
// the program's connection on it, the administrator signed in, the window opened and filled.
class FaultRun
{
public:
    // The database an action starts from, prepared once and copied for every run.
    class Prepared
    {
    public:
        Prepared(db::Backend backend, const WritingAction& action);
        ~Prepared();
        // A new copy; name is what finish() removes.
        db::ConnectionSettings copy(QString* name) const;
        // Removes a copy.
        void drop(const QString& name) const;
        const WritingAction& action() const { return m_action; }
        db::Backend backend() const { return m_backend; }
        // The settings of the prepared database itself (no connection may stay on it).
        db::ConnectionSettings settings() const;

    private:
        db::Backend m_backend;
        const WritingAction& m_action;
        std::unique_ptr<TestDatabase> m_database;
        std::unique_ptr<QTemporaryDir> m_dir;
    };

    // open = false: only the copy and the connection, no window.
    explicit FaultRun(const Prepared& prepared, bool open = true);
    ~FaultRun();
    FaultRun(const FaultRun&) = delete;
    FaultRun& operator=(const FaultRun&) = delete;

    // Presses the action with the hook armed as given; counted and statements tell what it
    // sent. A window that lets an exception out is a fault of the window, reported here.
    void press(db::FaultHook::Strike strike, int at = 0);
    TableDump dump();
    QString input() const;
    bool editing() const;
    QStringList messages() const;
    QWidget* window() const { return m_window; }
    const db::ConnectionSettings& settings() const { return m_settings; }
    db::Connection& connection() { return *m_connection; }
    // Closes the window and the connection and removes the copy.
    void finish();

    int counted = 0;
    QStringList statements;

private:
    const Prepared& m_prepared;
    QString m_name; // before the settings: making the copy names it
    db::ConnectionSettings m_settings;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<MessageRecorder> m_messages;
    QPointer<QWidget> m_window;
    bool m_finished = false;
};

std::string faultRunName(const ::testing::TestParamInfo<std::tuple<db::Backend, int>>& info);

} // namespace test
