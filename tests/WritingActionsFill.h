/*
 * Drives the registry's windows as a user would, by clicking edit-form toolbar buttons,
 * double-clicking pick-list rows, setting lookup keys and selecting grid rows by key. Every step
 * that changes a window ends in settle(), so the window's reaction has run before the next step or
 * check. A button, box, open pick list or row that cannot be found throws std::logic_error, so a
 * registry row that names the wrong one fails loudly.
 */
#pragma once

#include "core/EditFormBase.h"
#include "core/LookupBox.h"
#include "core/PickListForm.h"
#include "tests/WritingActions.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <stdexcept>
#include <string>

namespace test {

// How the registry's rows fill their windows: as a user clicks, types and picks.
namespace fill {

inline QString s(const char* text)
{
    return QString::fromUtf8(text);
}

inline void settle()
{
    // Three rounds, so events posted while earlier ones are handled also get run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline void click(QWidget* window, const char* button)
{
    auto* w = qobject_cast<core::EditFormBase*>(window);
    // A window that is not an EditFormBase has no toolbar, so it fails the same way as a missing
    // button.
    QToolButton* b = w ? w->toolButton(QLatin1String(button)) : nullptr;
    if (!b)
        throw std::logic_error(std::string("no button ") + button);
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
}

inline QLineEdit* edit(QWidget* w, const char* name)
{
    auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
    if (!e)
        throw std::logic_error(std::string("no box ") + name);
    return e;
}

template <class W> W* opened()
{
    auto* w = new W;
    showWindow(w);
    return w;
}

// Double-clicks a row of the open pick list of that component, as the user picks it.
inline void pickRow(QWidget* window, const char* component, int row)
{
    core::PickListForm* list = core::PickListForm::find(s(component));
    if (!list)
        throw std::logic_error(std::string(component) + " is not open");
    // The centre of column 0 of the wanted row; the single click selects it before the double
    // click picks.
    const QPoint cell = list->grid()->visualRect(list->grid()->model()->index(row, 0)).center();
    QTest::mouseClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list->grid()->viewport(), Qt::LeftButton, {}, cell);
    settle();
    // Destroys now any object deleted with deleteLater during the pick, before the window is made
    // active again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
}

inline void closePickLists()
{
    // Deleting the null pointer that find gives for a list that is not open does nothing.
    for (const char* list :
         {"Pub_ListClientForm", "Pub_ListMaterialInfoForm", "Pub_ListDeptForm", "Pub_ListDataDictForm"})
        delete core::PickListForm::find(s(list));
}

inline void choose(QWidget* box, const QString& key)
{
    auto* lookup = qobject_cast<core::LookupBox*>(box);
    if (!lookup)
        throw std::logic_error("not a lookup box");
    lookup->setKey(key);
    emit lookup->picked(key);
    settle();
}

template <class W> void selectKey(W* w, const QString& key)
{
    const QString column = QString::fromUtf8(w->form().key);
    for (int r = 0; r < w->listModel()->rowCount(); ++r)
        if (w->listModel()->value(r, column).toString() == key) {
            w->grid()->setCurrentIndex(w->listModel()->index(r, 0));
            settle();
            return;
        }
    throw std::logic_error("no row " + key.toStdString());
}

inline std::function<void(QWidget*)> pressing(const char* button)
{
    // Only the pointer is captured, so button must be a string literal or must outlive the row.
    return [button](QWidget* w) { click(w, button); };
}

// Appends a row to the registry.
inline void addRow(std::vector<WritingAction>& rows, const char* name, const char* component,
                   std::function<void(db::Connection&)> prepare, std::function<QWidget*()> open,
                   std::function<void(QWidget*)> press, bool entry = true)
{
    // databaseWords keeps its default false here.
    rows.push_back({s(name), s(component), std::move(prepare), std::move(open), std::move(press), entry});
}

} // namespace fill

} // namespace test
