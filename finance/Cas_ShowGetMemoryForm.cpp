#include "finance/Cas_ShowGetMemoryForm.h"

#include <QAction>

namespace finance {

Cas_ShowGetMemoryForm::Cas_ShowGetMemoryForm(QWidget* parent)
    : Cas_EnterGetMemoryForm(viewDescription(), parent)
{
    // 打印 and 关闭 only.
    for (const char* name : {"ToolButton1", "ToolButton2", "ToolButton3", "ToolButton4"})
        if (QAction* a = command(QString::fromUtf8(name)))
            a->setVisible(false);
    setOpenMode(Mode::View);
}

} // namespace finance
