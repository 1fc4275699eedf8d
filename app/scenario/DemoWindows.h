#pragma once

#include "app/scenario/ScriptedMessages.h"

#include <QApplication>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace core {
class EditFormBase;
class RecordEditForm;
} // namespace core

namespace scenario::demo {

// A step of the demo that the window did not take: the window's own words, so that the run
// stops at the first refusal instead of building on a half-made company.
class StepFailed : public std::runtime_error
{
public:
    explicit StepFailed(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The dialogs of the demo run: the scripted answers, with the pictures the photo boxes ask for.
ScriptedMessages& messages();

// Lets the events a click or a focus change started run.
void settle();

// Opens a window as a workstation shows it: sized, shown and active, so that leaving a box
// runs the checks it runs for a clerk.
void show(QWidget* w);
template <class W> W* open()
{
    auto* w = new W;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    show(w);
    return w;
}

// Presses a toolbar button by its object name.
void click(core::EditFormBase* w, const char* button);
// Leaves a box with Tab, as the user does.
void leave(QWidget* box);
// Puts a value into a box of any kind the windows use (line, list, figure, date, flag, pick box).
void put(QWidget* box, const QVariant& value);
// Fills a record window's boxes by their column names.
void fill(core::EditFormBase* w, std::initializer_list<std::pair<const char*, QVariant>> values);
// Saves a record window and insists that it went back to browsing.
void save(core::RecordEditForm* w, const QString& what);
// Throws when the window said anything but the expected texts since the last clear.
void expectNoComplaint(const QString& what, const QStringList& accepted = {});

// The workstation's clock, moved on a few minutes for every step of a day.
class DayClock
{
public:
    void startDay(const QDate& day);
    // The next moment of the day (nine o'clock on, a few minutes apart).
    void tick(int minutes = 7);
    QDate day() const { return m_moment.date(); }

private:
    QDateTime m_moment;
};

} // namespace scenario::demo
