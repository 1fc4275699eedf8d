/*
 * Provides the helpers the demo steps use to drive windows like a workstation: one shared
 * ScriptedMessages answers dialogs, show() makes a window active, and click, leave, put and fill
 * act on buttons and boxes. save() and expectNoComplaint() turn the window's state or words into
 * StepFailed. The usual order is to clear messages, act, settle, then check. DayClock moves the
 * global core::Clock through a day.
 */
#include "app/scenario/DemoWindows.h"

#include "core/ChooserBox.h"
#include "core/EditFormBase.h"
#include "core/LookupBox.h"
#include "core/RecordEditForm.h"
#include "core/services/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

namespace scenario::demo {

ScriptedMessages& messages()
{
    // A function-local static made on first call and shared by every step, so callers clear it
    // before each action they judge.
    static ScriptedMessages service;
    return service;
}

void settle()
{
    // Three passes give events posted while handling earlier ones a turn as well.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void show(QWidget* w)
{
    w->resize(820, 560);
    w->show();
    w->activateWindow();
    QElapsedTimer waited;
    waited.start();
    // Waits up to 500 ms in 10 ms slices; a window that never becomes active only costs the wait
    // and is not treated as a failure.
    while (!w->isActiveWindow() && waited.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void click(core::EditFormBase* w, const char* button)
{
    QToolButton* b = w->toolButton(QLatin1String(button));
    if (!b)
        throw StepFailed(QStringLiteral("%1: no button %2").arg(w->windowTitle(), QLatin1String(button)));
    b->click();
    settle();
}

void leave(QWidget* box)
{
    // Focus is set first so the Tab press is handled by the box itself, as when a user leaves it.
    box->setFocus(Qt::TabFocusReason);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    settle();
}

void put(QWidget* box, const QVariant& value)
{
    const QString text = value.toString();
    // A lookup box gets its key and also emits picked, so whatever listens to a real pick runs.
    if (auto* l = qobject_cast<core::LookupBox*>(box)) {
        l->setKey(value);
        emit l->picked(value);
    } else if (auto* chooser = qobject_cast<core::ChooserBox*>(box)) {
        chooser->setKey(text);
    } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(box)) {
        // An exact text match selects the item; otherwise only an editable combo takes the text,
        // and a fixed combo stays as it was.
        const int i = c->findText(text);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(box)) {
        p->setPlainText(text);
    } else if (auto* k = qobject_cast<QCheckBox*>(box)) {
        k->setChecked(value.toBool());
    } else if (auto* d = qobject_cast<QDateEdit*>(box)) {
        d->setDate(value.toDate());
    } else if (auto* n = qobject_cast<QDoubleSpinBox*>(box)) {
        n->setValue(value.toDouble());
    } else if (auto* s = qobject_cast<QSpinBox*>(box)) {
        s->setValue(value.toInt());
    } else if (box && box->property("date").isValid()) {
        box->setProperty("date", value.toDate());
    } else {
        throw StepFailed(QStringLiteral("no box to put %1 into").arg(text));
    }
    settle();
}

void fill(core::EditFormBase* w, std::initializer_list<std::pair<const char*, QVariant>> values)
{
    for (const auto& [column, value] : values) {
        QWidget* box = w->box(column);
        if (!box)
            throw StepFailed(
                QStringLiteral("%1: no box for %2").arg(w->windowTitle(), QString::fromUtf8(column)));
        put(box, value);
    }
}

void save(core::RecordEditForm* w, const QString& what)
{
    messages().clear();
    click(w, "ToolButton4");
    // A record window back in Browsing after ToolButton4 accepted the save; any other state is a
    // refusal.
    if (w->state() != core::RecordEditForm::State::Browsing)
        throw StepFailed(what + QStringLiteral(": ") + messages().complaints().join(QStringLiteral(" / ")));
}

void expectNoComplaint(const QString& what, const QStringList& accepted)
{
    QStringList left;
    // Accepted texts must match exactly; every other complaint is collected for the message.
    for (const QString& text : messages().complaints())
        if (!accepted.contains(text))
            left << text;
    if (!left.isEmpty())
        throw StepFailed(what + QStringLiteral(": ") + left.join(QStringLiteral(" / ")));
}

void DayClock::startDay(const QDate& day)
{
    // A day starts at 8:30, and tick() moves it on, so three default ticks reach 8:51.
    m_moment = QDateTime(day, QTime(8, 30));
    core::Clock::set(m_moment);
}

void DayClock::tick(int minutes)
{
    m_moment = m_moment.addSecs(60 * minutes);
    core::Clock::set(m_moment);
}

} // namespace scenario::demo
