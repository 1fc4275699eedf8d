#include "finance/Cas_ShowGetMemoryForm.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace finance {

Cas_ShowGetMemoryForm::Cas_ShowGetMemoryForm(QWidget* parent)
    : Cas_EnterGetMemoryForm(viewDescription(), parent)
{
    // 打印 and 关闭 only: the other commands leave the toolbar and their keys.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"}) {
        const QString objectName = QString::fromUtf8(name);
        if (QAction* a = command(objectName))
            a->setShortcut(QKeySequence());
        QToolButton* button = toolButton(objectName);
        for (QAction* a : toolBar()->actions())
            if (button && toolBar()->widgetForAction(a) == button)
                a->setVisible(false);
    }
    setOpenMode(Mode::View);
}

} // namespace finance
