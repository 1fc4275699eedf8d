// A workstation that dies in the middle of an action: it runs one writing action of the
// registry (or the setting-up of a new database) with the process killed before statement k.
//
//   kill_worker action BACKEND DATABASE ROW K
//   kill_worker setup BACKEND DATABASE K
//
// DATABASE is the SQLite file or the PostgreSQL database of the test server. Exit status 3:
// the action finished without reaching statement k.
#include "admin/DatabaseSetup.h"
#include "core/MessageService.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/FaultHook.h"
#include "tests/MessageRecorder.h"
#include "tests/TestDatabase.h"
#include "tests/WritingActions.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: kill_worker action|setup BACKEND DATABASE [ROW] K\n");
        return 2;
    }
    db::Backend backend;
    if (!db::backendFromName(args[2], &backend))
        return 2;
    db::ConnectionSettings settings;
    if (backend == db::Backend::SQLite) {
        settings.backend = backend;
        settings.database = args[3];
    } else {
        settings = test::postgresSettings(args[3]);
    }
    try {
        if (args[1] == u"setup") {
            settings.createIfMissing = true;
            db::Connection connection;
            connection.open(settings);
            db::FaultHook::arm(db::FaultHook::Strike::Kill, args[4].toInt());
            admin::DatabaseSetup::setUp(connection, admin::DatabaseSetup::Options());
            db::FaultHook::disarm();
            std::printf("counted %d\n", db::FaultHook::counted());
            return 3;
        }
        const auto& actions = test::writingActions();
        const int row = args[4].toInt();
        if (row < 0 || size_t(row) >= actions.size() || args.size() < 6)
            return 2;
        const test::WritingAction& action = actions[size_t(row)];
        db::Connection connection;
        connection.open(settings);
        db::Connection::setMain(&connection);
        test::MessageRecorder messages;
        core::MessageService::install(&messages);
        core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
        core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
        QWidget* window = action.open();
        db::FaultHook::arm(db::FaultHook::Strike::Kill, args[5].toInt());
        action.press(window);
        db::FaultHook::disarm();
        std::printf("counted %d\n", db::FaultHook::counted());
        delete window;
        core::MessageService::install(nullptr);
        db::Connection::setMain(nullptr);
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
}
