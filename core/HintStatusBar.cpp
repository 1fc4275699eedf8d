/*
 * Builds a status bar from a fixed sunken caption label and the caller's hint label, which takes
 * the remaining width. The caller keeps the hint pointer to write into; both labels are parented
 * to parent.
 */
#include "core/HintStatusBar.h"

#include <QLabel>
#include <QStatusBar>

namespace core {

QStatusBar* hintStatusBar(QWidget* parent, QLabel* hint)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    auto* caption = new QLabel(QStringLiteral("操作提示"), parent);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Sunken);
    caption->setMinimumWidth(70);
    caption->setAlignment(Qt::AlignCenter);
    hint->setObjectName(QStringLiteral("HintLabel"));
    bar->addWidget(caption);
    bar->addWidget(hint, 1);
    return bar;
}

} // namespace core
