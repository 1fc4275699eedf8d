#pragma once

#include <QString>

namespace db {
class Error;
}

namespace core {

// Every message box, question, notice popup and file dialog of the program goes through
// here, so that tests can put a recorder in its place and script the answers.
// How a notice shows: how long it stays, how long it takes to rise, and whether a click hides
// it before its time. Most windows take the defaults; a few save windows show theirs shorter.
struct NoticeTiming
{
    int stayMs = 3000;
    int riseMs = 150;
    bool clickHides = true;
};

class MessageService
{
public:
    enum class Kind
    {
        Message,
        Information,
        Warning,
        Error,
        Question,
        Notice,
        OpenFile,
        SaveFile
    };
    // The picture beside a question.
    enum class Icon
    {
        Question,
        Exclamation
    };

    virtual ~MessageService() = default;

    // A message box; an empty title means the program's own title (a plain message).
    virtual void show(Kind kind, const QString& title, const QString& text) = 0;
    // A yes/no question; true for yes.
    virtual bool ask(const QString& title, const QString& text, Icon icon) = 0;
    // The small notice window that slides up for three seconds after a save.
    virtual void notice(const QString& title, const QString& text) = 0;
    // The same with its own timing; a service without timings shows the plain notice.
    virtual void timedNotice(const QString& title, const QString& text, const NoticeTiming& timing)
    {
        (void)timing;
        notice(title, text);
    }
    // File dialogs; an empty result means cancelled.
    virtual QString openFile(const QString& caption, const QString& directory, const QString& filter,
                             const QString& fileName) = 0;
    virtual QString saveFile(const QString& caption, const QString& directory, const QString& filter,
                             const QString& fileName) = 0;

    static MessageService& instance();
    // Puts a service in place (tests' recorder); nullptr restores the dialogs.
    static void install(MessageService* service);
};

// Short forms used by the windows.
void showMessage(const QString& text);
void showInformation(const QString& title, const QString& text);
void showWarning(const QString& title, const QString& text);
void showError(const QString& title, const QString& text);
// The error box for a database error: the server's message and what was being done; the
// statement, its values and the time go to the diagnostics log, which the box names. No
// box shows a statement.
void showDatabaseError(const db::Error& error, const QString& doing = QString());
// What a save that did not go through says: why, when the database names a cause the clerk
// can act on (a full disk, the database held by another workstation past the wait, a
// read-only database file), otherwise the window's usual text. The input stays either way.
QString saveFailedText(const db::Error& error, const QString& usual);
bool askQuestion(const QString& title, const QString& text,
                 MessageService::Icon icon = MessageService::Icon::Question);
void showNotice(const QString& title, const QString& text);
void showNotice(const QString& title, const QString& text, const NoticeTiming& timing);

} // namespace core
