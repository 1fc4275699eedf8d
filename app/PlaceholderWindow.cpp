/*
 * A function window that only shows a centred, wrapped message naming the function by its window
 * title, and rebuilds that message whenever the title changes.
 */
#include "app/PlaceholderWindow.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace app {

PlaceholderWindow::PlaceholderWindow(QWidget* parent) : core::FunctionWindow(parent)
{
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    updateText();
}

QString PlaceholderWindow::text() const
{
    return m_label->text();
}

void PlaceholderWindow::changeEvent(QEvent* event)
{
    // The caption is set after construction, when the window is opened, so the text first built
    // around an empty title is replaced here.
    if (event->type() == QEvent::WindowTitleChange)
        updateText();
    core::FunctionWindow::changeEvent(event);
}

void PlaceholderWindow::updateText()
{
    m_label->setText(QStringLiteral("“%1”功能暂未开放, 敬请期待。").arg(windowTitle()));
}

} // namespace app
