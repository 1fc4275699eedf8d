/*
 * Base of the function windows: each one deletes itself when closed and can check a right against
 * its caption. applyExtras tunes an already built window from a caller's map: it sets the task
 * text and menu conditions, shows or hides children, unchecks buttons and fills boxes, each found
 * by object name. A name that matches no child is skipped.
 */
#include "core/FunctionWindow.h"

#include "core/WindowServices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace core {

FunctionWindow::FunctionWindow(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void FunctionWindow::applyExtras(const QVariantMap& extras)
{
    if (extras.contains(QStringLiteral("taskText")))
        m_taskText = extras.value(QStringLiteral("taskText")).toString();
    if (extras.contains(QStringLiteral("conditions")))
        m_menuConditions = Condition::listFromVariant(extras.value(QStringLiteral("conditions")));
    // Hiding runs before showing, so a name listed in both hide and show ends up visible.
    for (const QString& name : extras.value(QStringLiteral("hide")).toStringList())
        if (auto* w = findChild<QWidget*>(name))
            w->setVisible(false);
    for (const QString& name : extras.value(QStringLiteral("show")).toStringList())
        if (auto* w = findChild<QWidget*>(name))
            w->setVisible(true);
    for (const QString& name : extras.value(QStringLiteral("uncheck")).toStringList())
        if (auto* b = findChild<QAbstractButton*>(name))
            b->setChecked(false);
    const QVariantMap set = extras.value(QStringLiteral("set")).toMap();
    for (auto it = set.begin(); it != set.end(); ++it) {
        // A line edit takes the value as text. A combo box is matched first by item data and then
        // by item text. If neither matches, findText gives -1, which leaves the combo with no
        // current item.
        if (auto* e = findChild<QLineEdit*>(it.key()))
            e->setText(it.value().toString());
        else if (auto* c = findChild<QComboBox*>(it.key())) {
            const int i = c->findData(it.value());
            c->setCurrentIndex(i >= 0 ? i : c->findText(it.value().toString()));
        }
    }
}

bool FunctionWindow::checkRight(const QString& rightColumn) const
{
    return core::checkRight(caption(), rightColumn);
}

} // namespace core
