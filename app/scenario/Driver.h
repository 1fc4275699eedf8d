#pragma once

#include "app/scenario/ScriptedMessages.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <stdexcept>

class QAbstractButton;

namespace core {
class MessageService;
}
namespace db {
class Connection;
}

namespace scenario {

// A step the window refused or that did not leave what it should: the step's name and what
// the program said meanwhile.
class StepFailed : public std::runtime_error
{
public:
    StepFailed(const QString& step, const QStringList& said);
    const QStringList& said() const { return m_said; }

private:
    QStringList m_said;
};

// Lets the events run until the window is the active one, at most timeout milliseconds (a
// display that never activates windows just costs the wait). True when it became active.
bool waitForActive(QWidget* window, int timeout = 5000);
// Clicks a button with the mouse: pressed and released over its middle.
void clickButton(QAbstractButton* button);
// Presses and releases Tab in a box, as the user leaves it.
void pressTab(QWidget* box);

// Signs a user in at this workstation, as the login window does (the organisation is the
// first two characters of the number), dated by the workstation clock.
void signIn(const QString& userNumber, const QString& userName);
// Sets the workstation clock to a day (and time); the clock stays there until the next call.
void setDay(const QDate& day, const QTime& time = QTime(9, 0));
// The organisation's business-process control: on, every kind of document it governs waits
// for approval by hand; off, they are approved at once on saving. The row is made when the
// organisation has none.
void setProcessControl(db::Connection& connection, const QString& organisation, bool manual);

// One step through one window: puts the scripted dialogs in place for its length, shows the
// window as a workstation does (active, so that leaving a box runs its checks), and on leaving
// closes the window and any pick list it opened, and puts the previous dialogs back.
class Step
{
public:
    explicit Step(const char* name);
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    template <class W> W* open()
    {
        auto* w = new W;
        show(w);
        return w;
    }
    // A window the step made otherwise (a window opened with a parameter).
    void show(QWidget* window);

    // What the program said during the step; complaints are messages, warnings and errors.
    ScriptedMessages& messages() { return m_messages; }
    bool said(const QString& text) const;
    // Throws StepFailed with what was said, the reason first.
    [[noreturn]] void fail(const QString& reason = QString()) const;
    // Fails unless holds.
    void require(bool holds, const QString& reason) const
    {
        if (!holds)
            fail(reason);
    }

    // Lets the events a click or a focus change posted run.
    static void settle();
    // Clicks a toolbar button of the step's window (or of another window of the step).
    void click(QWidget* window, const char* button);

    // Chooses the rows of the open pick list of that component whose column holds one of
    // values, as the user selects them and presses 选择 (the list is read further while a
    // value is not found). Fails when the list is not open or a value is not offered. Without
    // a component: the pick list the window has just shown.
    void choose(const char* component, const QString& column, const QStringList& values);
    void choose(const char* component, const QString& column, const QString& value)
    {
        choose(component, column, QStringList{value});
    }

private:
    QString m_name;
    ScriptedMessages m_messages;
    core::MessageService* m_previous;
    QList<QPointer<QWidget>> m_windows;
};

} // namespace scenario
