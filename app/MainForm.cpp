#include "app/MainForm.h"

#include "app/ConfigFile.h"
#include "app/PlaceholderWindow.h"
#include "app/StartUp.h"
#include "app/Sys_LoginForm.h"
#include "app/Sys_OverviewForm.h"
#include "core/FunctionWindow.h"
#include "core/MessageService.h"
#include "core/PickListForm.h"
#include "core/QueryForm.h"
#include "core/WindowRegistry.h"
#include "core/WindowServices.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace app {

namespace {

const char* const kEntryProperty = "menuEntry";

// The background picture is stretched over 1280 × 800 at the top left of the frame, under the
// windows.
class PictureMdiArea : public QMdiArea
{
public:
    using QMdiArea::QMdiArea;

    void setPicture(const QPixmap& picture)
    {
        m_picture = picture;
        viewport()->update();
    }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QMdiArea::paintEvent(event);
        if (m_picture.isNull())
            return;
        QPainter painter(viewport());
        painter.drawPixmap(QRect(1, 0, 1280, 800), m_picture);
    }

private:
    QPixmap m_picture;
};

MainForm::ShellOpen& shellOpen()
{
    static MainForm::ShellOpen open;
    return open;
}

bool openWithShell(const QUrl& url)
{
    const MainForm::ShellOpen& open = shellOpen();
    return open ? open(url) : QDesktopServices::openUrl(url);
}

} // namespace

MainForm::MainForm(const QString& programDirectory, QWidget* parent)
    : QMainWindow(parent),
      m_directory(programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory),
      m_imeName(ConfigFile::defaultImeName())
{
    setObjectName(QStringLiteral("MainForm"));
    core::MainWindowServices::install(this);
    setWindowTitle(QStringLiteral("澄舟ERP生产管理系统 2009 V3.28  广告行业版"));

    m_mdi = new PictureMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0x3a, 0x6e, 0xa5));
    setCentralWidget(m_mdi);

    buildMenu();
    buildToolBar();
    buildStatusBar();
    buildMemoList();

    // A pick list is an MDI child like any function window, placed near the top-left corner
    // when first shown (the query base does that).
    core::PickListForm::setPresenter([this](QWidget* list) {
        QMdiSubWindow* frame = addFrame(list);
        frame->show();
        list->show();
        m_mdi->setActiveSubWindow(frame);
    });

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kTimerInterval);
    connect(m_timer, &QTimer::timeout, this, &MainForm::Timer1Timer);
    m_timer->start();
}

MainForm::~MainForm()
{
    if (core::MainWindowServices::instance() == this)
        core::MainWindowServices::install(nullptr);
    core::PickListForm::setPresenter({});
    m_timer->stop();
    // The windows go before the connection they read from.
    const QList<QMdiSubWindow*> frames = m_mdi->subWindowList();
    qDeleteAll(frames);
    if (m_connection && db::Connection::main() == m_connection.get())
        db::Connection::setMain(nullptr);
}

bool MainForm::startUp()
{
    StartUp start(m_directory);
    auto connection = std::make_unique<db::Connection>();
    const StartUp::Result result = start.run(*connection);
    applyConfig(start.config());
    if (result != StartUp::Result::Ready) {
        if (!start.connectionError().isEmpty())
            qWarning("database connection failed: %s", qPrintable(start.connectionError()));
        return false;
    }
    m_connection = std::move(connection);
    db::Connection::setMain(m_connection.get());
    // The main window stays open all day; a server connection that dropped meanwhile is
    // opened again by itself, and the user hears of it once each time.
    m_connection->setReconnectedHandler([] {
        QTimer::singleShot(0, [] {
            core::showMessage(QStringLiteral(
                "与数据库服务器的连接中断过, 现已重新连接。中断时正在保存的内容请查看后再做。"));
        });
    });
    setBackgroundPicture(start.picturePath());
    return true;
}

void MainForm::applyConfig(const ConfigFile& config)
{
    m_imeName = config.imeName;
    m_helpAddress = config.helpAddress.trimmed();
    // Data-entry windows give this input method to their Chinese text boxes.
}

bool MainForm::writeConfigValue(const QString& section, const QString& key, const QString& value)
{
    ConfigFile config(QDir(m_directory).filePath(QStringLiteral("Database.bin")));
    return config.write(section, key, value);
}

QString MainForm::backupFolder() const
{
    ConfigFile config(QDir(m_directory).filePath(QStringLiteral("Database.bin")));
    config.load();
    const QString folder = config.backupFolder.trimmed();
    return QDir(m_directory).absoluteFilePath(folder.isEmpty() ? QStringLiteral("Backup") : folder);
}

void MainForm::setBackgroundPicture(const QString& path)
{
    // A missing or unreadable picture leaves the plain background.
    static_cast<PictureMdiArea*>(m_mdi)->setPicture(QPixmap(path));
}

bool MainForm::hasBackgroundPicture() const
{
    return static_cast<PictureMdiArea*>(m_mdi)->hasPicture();
}

void MainForm::buildMenu()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* module = nullptr;
    QMenu* submenu = nullptr;
    const QList<MenuEntry>& entries = mainMenu();
    for (int i = 0; i < entries.size(); ++i) {
        const MenuEntry& e = entries[i];
        if (!module || module->title() != e.module) {
            module = bar->addMenu(e.module);
            m_menuItems << module->menuAction();
            submenu = nullptr;
        }
        QMenu* parent = module;
        if (!e.submenu.isEmpty()) {
            if (!submenu || submenu->title() != e.submenu) {
                submenu = module->addMenu(e.submenu);
                m_menuItems << submenu->menuAction();
            }
            parent = submenu;
        }
        QAction* action = parent->addAction(e.caption);
        action->setProperty(kEntryProperty, i);
        action->setVisible(!e.hidden);
        action->setEnabled(!e.disabled);
        connect(action, &QAction::triggered, this, [this, i] { runMenuEntry(i); });
        m_menuItems << action;
    }

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    auto addPopup = [&](const QString& name, const QString& text, void (MainForm::*slot)()) {
        QAction* a = m_popup->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        m_menuItems << a;
    };
    addPopup(QStringLiteral("MenuItem1"), QStringLiteral("换名登录"), &MainForm::MenuItem1Click);
    addPopup(QStringLiteral("MenuItem2"), QStringLiteral("刷新日志"), &MainForm::MenuItem2Click);
    addPopup(QStringLiteral("MenuItem3"), QStringLiteral("退出系统"), &MainForm::ToolButton10Click);
}

void MainForm::buildToolBar()
{
    auto* toolBar = addToolBar(QStringLiteral("ToolBar1"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    // One icon for the nine buttons: each fresh icon of the style decodes its pictures again.
    const QIcon favourite = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    for (int i = 1; i <= kFavouriteButtons; ++i) {
        auto* b = new QToolButton(toolBar);
        b->setObjectName(QStringLiteral("ToolButton%1").arg(i));
        b->setText(QStringLiteral("未设置"));
        b->setIcon(favourite);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(72);
        connect(b, &QToolButton::clicked, this, [this, b] { ClickMenuItemByCaption(b->text()); });
        toolBar->addWidget(b);
        m_favourites << b;
    }
    toolBar->addSeparator();
    auto* quit = new QToolButton(toolBar);
    quit->setObjectName(QStringLiteral("ToolButton10"));
    quit->setText(QStringLiteral("退出系统"));
    quit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    quit->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    quit->setMinimumWidth(72);
    connect(quit, &QToolButton::clicked, this, &MainForm::ToolButton10Click);
    toolBar->addWidget(quit);
}

void MainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const QStringList fixed = {
        QStringLiteral("用户编号"), QString(), QStringLiteral("用户姓名"),           QString(),
        QStringLiteral("日期"),     QString(), QStringLiteral("澄舟ERP生产管理系统")};
    const int widths[] = {70, 110, 70, 130, 50, 110, 0};
    for (int i = 0; i < fixed.size(); ++i) {
        auto* panel = new QLabel(fixed[i], bar);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        if (widths[i])
            panel->setMinimumWidth(widths[i]);
        bar->addWidget(panel, widths[i] ? 0 : 1);
        m_panels << panel;
    }
    updateStatusBar();
}

void MainForm::buildMemoList()
{
    auto* dock = new QDockWidget(QStringLiteral("备忘录"), this);
    dock->setObjectName(QStringLiteral("MemoDock"));
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_memoModel = new QStandardItemModel(0, 3, this);
    m_memoModel->setHorizontalHeaderLabels(
        {QStringLiteral("日期"), QStringLiteral("主题"), QStringLiteral("创建人")});
    m_memoList = new QTableView(dock);
    m_memoList->setObjectName(QStringLiteral("MemoList"));
    m_memoList->setModel(m_memoModel);
    m_memoList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_memoList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_memoList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_memoList->verticalHeader()->hide();
    m_memoList->horizontalHeader()->setStretchLastSection(true);
    m_memoList->setToolTip(QStringLiteral("双击打开备忘录"));
    connect(m_memoList, &QTableView::doubleClicked, this, &MainForm::openMemo);
    // The memo window itself, for writing a new memo, from the list's own menu.
    auto* memoWindow = new QAction(QStringLiteral("备忘录信息管理"), m_memoList);
    memoWindow->setObjectName(QStringLiteral("MemoWindowAction"));
    connect(memoWindow, &QAction::triggered, this, [this] {
        openWindow(QStringLiteral("Sys_MemoAdminForm"), QStringLiteral("备忘录信息管理"), false, {}, {});
    });
    m_memoList->addAction(memoWindow);
    // The memo window is a function of the catalogue without a menu item of its own: a
    // favourite button chosen for it opens it through this action.
    m_menuItems << memoWindow;
    m_memoList->setContextMenuPolicy(Qt::ActionsContextMenu);
    dock->setWidget(m_memoList);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    resizeDocks({dock}, {230}, Qt::Horizontal);
}

void MainForm::updateStatusBar()
{
    const core::Session& s = core::Session::current();
    m_panels[1]->setText(s.userNumber);
    m_panels[3]->setText(s.userName);
    m_panels[5]->setText(s.signedIn() ? QLocale().toString(s.loginDate, QLocale::ShortFormat) : QString());
}

QString MainForm::panelText(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels[panel]->text() : QString();
}

QToolButton* MainForm::favouriteButton(int number) const
{
    return number >= 1 && number <= m_favourites.size() ? m_favourites[number - 1] : nullptr;
}

QList<QAction*> MainForm::menuItems(const QString& caption) const
{
    QList<QAction*> out;
    for (QAction* a : m_menuItems)
        if (a->text() == caption)
            out << a;
    return out;
}

void MainForm::ClickMenuItemByCaption(const QString& caption)
{
    for (QAction* a : menuItems(caption)) {
        const QVariant entry = a->property(kEntryProperty);
        if (entry.isValid())
            runMenuEntry(entry.toInt()); // hidden items run too; disabled ones stop there
        else if (a->isEnabled() && !a->menu())
            a->trigger();
    }
}

void MainForm::runMenuEntry(int index)
{
    const MenuEntry& e = mainMenu()[index];
    if (e.disabled)
        return;
    switch (e.action) {
    case MenuEntry::Action::OnlineHelp:
        openOnlineHelp();
        return;
    case MenuEntry::Action::HelpDocument:
        openHelpDocument();
        return;
    case MenuEntry::Action::OpenWindow:
        break;
    }
    if (e.checksRight && !core::checkRight(e.caption))
        return;
    openFunction(e);
}

QWidget* MainForm::openFunction(const MenuEntry& entry)
{
    return openWindow(entry.component, entry.caption, entry.captionOnEveryOpening, entry.extrasOnCreation,
                      entry.extras);
}

QMdiSubWindow* MainForm::findFrame(const QString& componentName) const
{
    for (QMdiSubWindow* frame : m_mdi->subWindowList())
        if (frame->widget() && frame->widget()->objectName() == componentName)
            return frame;
    return nullptr;
}

QWidget* MainForm::findWindow(const QString& componentName) const
{
    QMdiSubWindow* frame = findFrame(componentName);
    return frame ? frame->widget() : nullptr;
}

QWidget* MainForm::createWindow(const QString& componentName)
{
    const core::WindowFactory factory = core::windowFactory(componentName);
    return factory ? factory() : new PlaceholderWindow;
}

QMdiSubWindow* MainForm::addFrame(QWidget* window)
{
    // A window that chose its own size keeps it; the frame only adds its border.
    const QSize chosen = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    QMdiSubWindow* frame = m_mdi->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    if (chosen.isValid())
        frame->resize(frame->sizeHint().expandedTo(chosen + (frame->size() - frame->contentsRect().size())));
    // A window that closes itself takes its frame along.
    connect(window, &QObject::destroyed, frame, [frame] { frame->deleteLater(); });
    return frame;
}

QWidget* MainForm::openWindow(const QString& componentName, const QString& caption,
                              bool captionOnEveryOpening, const QVariantMap& extrasOnCreation,
                              const QVariantMap& extras, bool show)
{
    try {
        QMdiSubWindow* frame = findFrame(componentName);
        QWidget* window = frame ? frame->widget() : nullptr;
        const bool created = !window;
        if (!window) {
            window = createWindow(componentName);
            if (!window)
                return nullptr;
            window->setObjectName(componentName);
            if (!caption.isEmpty())
                window->setWindowTitle(caption);
            frame = addFrame(window);
            if (auto* fw = qobject_cast<core::FunctionWindow*>(window))
                fw->applyExtras(extrasOnCreation);
            // 查看, 选择 and double-clicks of query windows and task lists open the row's window.
            if (auto* query = qobject_cast<core::QueryForm*>(window))
                connect(query, &core::QueryForm::openRequested, this,
                        [this, query](const QString& component, const QVariant& key, const QString& caption) {
                            query->watchTarget(openForRow(component, key, caption));
                        });
        } else if (captionOnEveryOpening) {
            window->setWindowTitle(caption);
        }
        if (auto* fw = qobject_cast<core::FunctionWindow*>(window))
            fw->applyExtras(extras);
        if (show) {
            frame->show();
            window->show();
            if (created)
                keepInsideArea(frame);
            m_mdi->setActiveSubWindow(frame);
        }
        return window;
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("打开窗口"));
    }
    return nullptr;
}

void MainForm::keepInsideArea(QMdiSubWindow* frame) const
{
    // The area places a new window beside the ones open, even where that leaves part of it
    // out of sight; it moves back as far as it takes to be seen whole, as far as it fits.
    const QSize area = m_mdi->viewport()->size();
    frame->move(qMax(0, qMin(frame->x(), area.width() - frame->width())),
                qMax(0, qMin(frame->y(), area.height() - frame->height())));
}

QWidget* MainForm::openForRow(const QString& componentName, const QVariant& key, const QString& caption)
{
    // A window made for the row takes the caption of the window it was opened from; one
    // already open keeps its own.
    return openWindow(componentName, caption, false, {}, {{QStringLiteral("open"), key}}, true);
}

void MainForm::setShellOpen(ShellOpen open)
{
    shellOpen() = std::move(open);
}

void MainForm::openOnlineHelp()
{
    if (m_helpAddress.isEmpty()) {
        core::showMessage(
            QStringLiteral("没有设置在线帮助的网址, 请在 Database.bin 的 [Help] WebAddress 中填写!"));
        return;
    }
    // Only a web page: the address comes from a file anyone at the workstation can edit, and
    // the shell would run a program named there just as readily.
    const QUrl url(m_helpAddress, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        core::showMessage(QStringLiteral("在线帮助的网址不正确: %1").arg(m_helpAddress));
        return;
    }
    if (!openWithShell(url))
        core::showMessage(QStringLiteral("无法打开在线帮助网页: %1").arg(m_helpAddress));
}

void MainForm::openHelpDocument()
{
    // The manual is one HTML page the desktop's browser shows; a site that still keeps the
    // old Word document in its place gets that opened instead, which needs an office suite.
    const QDir directory(m_directory);
    QString path = directory.filePath(QStringLiteral("Help/manual.html"));
    if (!QFileInfo::exists(path) && QFileInfo::exists(directory.filePath(QStringLiteral("Help/Help110.DOC"))))
        path = directory.filePath(QStringLiteral("Help/Help110.DOC"));
    if (!QFileInfo::exists(path)) {
        core::showMessage(QStringLiteral("没有找到使用说明文件 %1 !").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!openWithShell(QUrl::fromLocalFile(path)))
        core::showMessage(QStringLiteral("无法打开使用说明文件 %1 !").arg(QDir::toNativeSeparators(path)));
}

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // FormShow: nobody signed in yet, so the login comes first. Queued, so that the frame
    // is on the screen when the login window appears in it.
    QTimer::singleShot(0, this, [this] {
        if (!core::Session::current().signedIn())
            MenuItem1Click();
    });
}

void MainForm::contextMenuEvent(QContextMenuEvent* event)
{
    m_popup->popup(event->globalPos());
    event->accept();
}

void MainForm::MenuItem1Click()
{
    QMdiSubWindow* frame = findFrame(QStringLiteral("Sys_LoginForm"));
    if (!frame) {
        auto* login = new Sys_LoginForm;
        connect(login, &Sys_LoginForm::signedIn, this, &MainForm::signIn);
        frame = addFrame(login);
        // No border icons: the window closes through its own 关闭 button.
        frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->resize(login->sizeHint().expandedTo(QSize(380, 260)));
        const QSize area = m_mdi->viewport()->size();
        frame->move(qMax(0, (area.width() - frame->width()) / 2),
                    qMax(0, (area.height() - frame->height()) / 3));
    }
    frame->show();
    frame->widget()->show();
    m_mdi->setActiveSubWindow(frame);
    frame->widget()->setFocus();
}

void MainForm::MenuItem2Click()
{
    if (core::Session::current().signedIn())
        RefreshMemoList();
}

void MainForm::ToolButton10Click()
{
    close();
}

void MainForm::signIn(const QString& userNumber, const QString& userName)
{
    core::Session::signIn(userNumber, userName, core::Clock::today());
    updateStatusBar();
    RefreshMemoList();
    LoadFavouriteButtons();
    // The overview first, so that the reminder, when it comes, is the window on top.
    if (!overview::hiddenAtSignIn(userNumber))
        openWindow(QStringLiteral("Sys_OverviewForm"), QStringLiteral("今日概览"), false, {}, {});
    if (core::signedInUserHolds(QStringLiteral("交货提醒")))
        openReminder(true);
}

void MainForm::openReminder(bool showWhenEmpty)
{
    // A reminder already open is shown as it stands: only the user's 刷新 lists it again.
    QWidget* window =
        openWindow(QStringLiteral("Pro_AlterSendGoodForm"), QStringLiteral("交货提醒"), true, {}, {}, false);
    if (!window)
        return;
    QMdiSubWindow* frame = findFrame(QStringLiteral("Pro_AlterSendGoodForm"));
    // The reminder window tells how many production notes it lists through its property
    // "reminderRows"; a window without it lists none.
    const int rows = window->property("reminderRows").toInt();
    if (showWhenEmpty || rows > 0) {
        frame->show();
        window->show();
        m_mdi->setActiveSubWindow(frame);
    } else {
        frame->close();
    }
}

void MainForm::Timer1Timer()
{
    if (core::signedInUserHolds(QStringLiteral("生产交货提醒")))
        openReminder(false);
    RefreshMemoList();
}

void MainForm::LoadFavouriteButtons()
{
    db::Connection* c = db::Connection::main();
    if (!c)
        return;
    db::RowSet rows;
    try {
        rows = c->query(QStringLiteral("Select 功能名称 From Sys_喜爱功能表 Where 用户编号=") +
                        db::quote(core::Session::current().userNumber));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取常用功能"));
        return;
    }
    // The database's row order is the button order; rows after the ninth are not shown.
    for (int i = 0; i < m_favourites.size(); ++i) {
        if (rows.isEmpty())
            m_favourites[i]->setText(QStringLiteral("未设置"));
        else if (i < rows.rowCount())
            m_favourites[i]->setText(rows.field(i, QStringLiteral("功能名称")).asString());
        else
            m_favourites[i]->setText(QStringLiteral("未定义"));
    }
}

void MainForm::RefreshMemoList()
{
    db::Connection* c = db::Connection::main();
    if (!c)
        return;
    try {
        m_memos =
            c->query(QStringLiteral(
                         "Select * From Sys_备忘录表 Where (机构编号=%1) AND (完成标志=0) Order By 序号 DESC")
                         .arg(db::quote(core::Session::current().organisation)));
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取备忘录"));
        return;
    }
    m_memoModel->removeRows(0, m_memoModel->rowCount());
    for (int r = 0; r < m_memos.rowCount(); ++r) {
        auto* date = new QStandardItem(
            QLocale().toString(m_memos.field(r, QStringLiteral("日期")).asDate(), QLocale::ShortFormat));
        date->setData(m_memos.field(r, QStringLiteral("序号")).asInteger(), Qt::UserRole);
        auto* subject = new QStandardItem(m_memos.field(r, QStringLiteral("主题")).asString());
        subject->setToolTip(m_memos.field(r, QStringLiteral("内容")).asString());
        auto* author = new QStandardItem(m_memos.field(r, QStringLiteral("创建人")).asString());
        m_memoModel->appendRow({date, subject, author});
    }
    m_memoList->resizeColumnToContents(0);
}

void MainForm::openMemo(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const int memo = m_memoModel->item(index.row(), 0)->data(Qt::UserRole).toInt();
    // The memo window shows the memo named by "memo" before it is shown.
    openWindow(QStringLiteral("Sys_MemoAdminForm"), QStringLiteral("备忘录信息管理"), false, {},
               {{QStringLiteral("memo"), memo}});
}

} // namespace app
