#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace app {

// One item of the main menu: the function it names, the window that serves it and what the
// window is given on opening. The caption is also the function name that rights rows and
// favourites use.
struct MenuEntry
{
    enum class Action
    {
        OpenWindow,
        OnlineHelp,
        HelpDocument
    };

    QString module;  // the top-level menu
    QString submenu; // a menu inside the module (员工管理), or empty
    QString caption;
    QString component; // the window's component name
    bool checksRight = true;
    bool hidden = false;   // present, reached through favourites only
    bool disabled = false; // does nothing, whichever way it is chosen
    // Windows that serve several items keep the caption of the item that created them,
    // except these, which take the caption of every item that opens them.
    bool captionOnEveryOpening = false;
    QVariantMap extrasOnCreation;
    QVariantMap extras; // given on every opening (core::FunctionWindow::applyExtras)
    Action action = Action::OpenWindow;
};

// The main menu in its order. The extras name the controls of their window by objectName:
// "审批" and "反审" (the approve / reverse buttons of the production-note approval lists),
// "控制显示", "Panel1", "Panel2" and "支付类别" (payment entry), "生产单号Label",
// "生产单号", "出入库类型Label" and "出入库类型" (the in/out classification report); the key
// "hideColumns" lists grid columns by field name and "editable" lists boxes to make editable;
// "conditions" holds the task lists' filters as typed conditions (core::Condition::toVariant).
const QList<MenuEntry>& mainMenu();

// The items of one caption, in menu order.
QList<const MenuEntry*> menuEntries(const QString& caption);

} // namespace app
