#pragma once

#include "app/MenuTable.h"
#include "core/MainWindowServices.h"
#include "db/RowSet.h"

#include <QMainWindow>
#include <QPixmap>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStandardItemModel;
class QTableView;
class QTimer;
class QToolButton;
class QUrl;

namespace db {
class Connection;
}

namespace app {

class ConfigFile;

// The program's main window: an MDI frame with the whole main menu, the favourite buttons,
// the signed-in user in the status bar, the open memos and the delivery-reminder timer. It
// owns the connection for the life of the program and keeps each function window once, by
// component name. Function windows reach its operations through core::MainWindowServices.
class MainForm : public QMainWindow, public core::MainWindowServices
{
    Q_OBJECT
public:
    static constexpr int kFavouriteButtons = 9;
    static constexpr int kTimerInterval = 3000000; // 50 minutes

    // programDirectory: where Database.bin, Images, Help and Data are; the executable's folder
    // when empty.
    explicit MainForm(const QString& programDirectory = QString(), QWidget* parent = nullptr);
    ~MainForm() override;

    // The start-up: configuration, connection (or its fallback), picture and the server-date
    // check. False means the program ends; the messages have been shown.
    bool startUp();
    // The values of Database.bin that the main window keeps for the run.
    void applyConfig(const ConfigFile& config);
    void setBackgroundPicture(const QString& path);
    bool hasBackgroundPicture() const;

    QString imeName() const override { return m_imeName; }
    void loadFavouriteButtons() override { LoadFavouriteButtons(); }
    void refreshMemoList() override { RefreshMemoList(); }
    void clickMenuItemByCaption(const QString& caption) override { ClickMenuItemByCaption(caption); }
    QString programFolder() const override { return m_directory; }
    bool writeConfigValue(const QString& section, const QString& key, const QString& value) override;
    QString backupFolder() const override;
    const QString& programDirectory() const { return m_directory; }

    // Status bar panel 0..6.
    QString panelText(int panel) const;
    // Favourite button 1..9 (ToolButton1..ToolButton9).
    QToolButton* favouriteButton(int number) const;
    QMenu* popupMenu() const { return m_popup; }
    // Every main-menu and popup item of the caption, in creation order.
    QList<QAction*> menuItems(const QString& caption) const;
    QMdiArea* mdiArea() const { return m_mdi; }
    QTimer* timer() const { return m_timer; }
    // The open memos of the organisation, newest first (DailyQuery).
    const db::RowSet& memos() const { return m_memos; }
    QTableView* memoList() const { return m_memoList; }

    // The window registry: the live window of a component name, or nullptr.
    QWidget* findWindow(const QString& componentName) const;
    // Opens a function's window as a menu item does after its rights check: found or created,
    // captioned, given the item's extras, shown. Null when the window could not be created.
    QWidget* openFunction(const MenuEntry& entry);
    // Opens the window a query window's row asks for, handing it the row's key.
    QWidget* openForRow(const QString& componentName, const QVariant& key, const QString& caption);
    // Opens a window as openFunction does, for the windows the main window opens by itself
    // (login, reminder, memos).
    QWidget* openWindow(const QString& componentName, const QString& caption, bool captionOnEveryOpening,
                        const QVariantMap& extrasOnCreation, const QVariantMap& extras, bool show = true);

    // The platform's "open" action for the help document and page; tests put their own.
    using ShellOpen = std::function<bool(const QUrl&)>;
    static void setShellOpen(ShellOpen open);

public slots:
    // Runs every item whose caption is the text, in creation order; a disabled item does
    // nothing, a hidden one runs. "未设置" and "未定义" match no item.
    void ClickMenuItemByCaption(const QString& caption);
    void LoadFavouriteButtons();
    void RefreshMemoList();
    // The 50-minute tick: the reminder for holders of "生产交货提醒", then the memos.
    void Timer1Timer();
    // 换名登录: the login window, whoever is signed in.
    void MenuItem1Click();
    // 刷新日志
    void MenuItem2Click();
    // 退出系统
    void ToolButton10Click();
    // A successful login: the sign-in values, memos, favourites and the reminder.
    void signIn(const QString& userNumber, const QString& userName);
    void updateStatusBar();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void buildMemoList();
    void runMenuEntry(int index);
    void openOnlineHelp();
    void openHelpDocument();
    void openReminder(bool showWhenEmpty);
    void openMemo(const QModelIndex& index);
    QMdiSubWindow* findFrame(const QString& componentName) const;
    QMdiSubWindow* addFrame(QWidget* window);
    // Moves a window just opened so that it is seen whole where the area is large enough.
    void keepInsideArea(QMdiSubWindow* frame) const;
    QWidget* createWindow(const QString& componentName);

    QString m_directory;
    std::unique_ptr<db::Connection> m_connection;
    QString m_imeName;
    QString m_helpAddress;
    QMdiArea* m_mdi = nullptr;
    QMenu* m_popup = nullptr;
    QList<QAction*> m_menuItems; // main menu, then popup, in creation order
    QList<QToolButton*> m_favourites;
    QList<QLabel*> m_panels;
    QTimer* m_timer = nullptr;
    db::RowSet m_memos;
    QStandardItemModel* m_memoModel = nullptr;
    QTableView* m_memoList = nullptr;
    bool m_shown = false;
};

} // namespace app
