#pragma once

#include "app/scenario/ScriptedMessages.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

namespace app {
class MainForm;
}
namespace core {
class MessageService;
}

namespace scenario {

// The client with nobody at the keyboard, for trade-show demonstrations and for the test that
// kills it at random moments:
//
//   erp --autopilot --user NUMBER [--password TEXT] [--folder PROGRAM_FOLDER]
//
// The program starts as at any workstation (Database.bin, the connection, the date check, the
// main window), signs in through its own login window with the user and password given (the
// password may come from ERP_AUTOPILOT_PASSWORD instead, out of sight of the process list),
// and then takes customer jobs through the windows one after the other until it is ended: an
// order, its approval, the production notes and theirs, the goods sent to the warehouse, the
// delivery and the receipt, for the client, product and account of the organisation's first
// order. Every question is answered yes.
//
// On standard output, each line flushed at once so that whoever watches (or kills) the
// process knows what is in the database: "ready" once signed in, "committed TABLE COLUMN
// NUMBER" for each document a window reported saved, "refused STEP: what it said" when a
// window refused a step (the next job starts). A sign-in that fails ends the program with
// status 1 and the reason on standard error.
class Autopilot
{
public:
    struct Options
    {
        QString user;
        QString password;
        QString folder; // Database.bin, Images and Help there; empty: beside the executable
    };

    static bool requested(const QStringList& arguments);
    // The options of the arguments (the program's name first); none, with the reason, when
    // they are not understood.
    static std::optional<Options> parse(const QStringList& arguments, QString* error);

    // From here on the program's dialogs are answered by the autopilot.
    explicit Autopilot(Options options);
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    const QString& programFolder() const { return m_options.folder; }
    // The main window has been started and shown: the sign-in and the jobs follow in the
    // event loop.
    void start(app::MainForm& mainForm);
    // The start-up ended the program: what it said, on standard error.
    void startUpFailed() const;

private:
    void signIn();
    void runJob();

    Options m_options;
    ScriptedMessages m_messages;
    core::MessageService* m_previous;
    app::MainForm* m_mainForm = nullptr;
    QTimer m_next;
    int m_waited = 0;
    int m_round = 0;
    QString m_client;
    QString m_product;
    double m_price = 0;
    QString m_account;
};

} // namespace scenario
