#pragma once

#include "core/Condition.h"

#include <QVariantMap>
#include <QWidget>

namespace core {

// A function's window, opened from the main menu as an MDI child. Its objectName is the
// component name (each exists at most once), its title the caption of the menu item that
// opened it. Rights inside the window are checked against that caption.
class FunctionWindow : public QWidget
{
    Q_OBJECT
public:
    explicit FunctionWindow(QWidget* parent = nullptr);

    QString caption() const { return windowTitle(); }
    // The task text and the conditions of its rows some menu items pass on every opening.
    const QString& taskText() const { return m_taskText; }
    const QList<Condition>& menuConditions() const { return m_menuConditions; }

    // What a menu item passes on opening. Known keys: "taskText" (text), "conditions" (typed
    // conditions, Condition::toVariant, that a task list adds to its own),
    // "category" (text), "show" and "hide" (object names of child widgets to show or hide),
    // "uncheck" (object names of check boxes to clear), "set" (a map of object name to the
    // text or index to put in), "open" (the key of a record another window hands over, such as
    // the document a query window's 查看 shows). A window overrides this to react to them.
    virtual void applyExtras(const QVariantMap& extras);

    // CheckRight with this window's caption.
    bool checkRight(const QString& rightColumn) const;

signals:
    // A save of this window has been committed: the windows that list what it saves (a task
    // list that opened it) show their rows again.
    void saved();

protected:
    QString m_taskText;
    QList<Condition> m_menuConditions;
};

} // namespace core
