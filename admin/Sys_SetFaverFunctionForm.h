#pragma once

#include "core/EditFormBase.h"

#include <QProcessEnvironment>

class QComboBox;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace admin {

// 喜欢功能设置: the functions the main window's favourite buttons offer, chosen from the
// function catalogue, and the workstation's input method and background picture folder.
class Sys_SetFaverFunctionForm : public core::EditFormBase
{
    Q_OBJECT
public:
    // One more than the main window has buttons: the tenth is stored but not shown.
    static constexpr int kMaximumEntries = 10;

    struct Entry
    {
        QString code; // 功能代号: the catalogue's 功能编号; empty for entries loaded from the database
        QString name; // 功能名称
    };

    explicit Sys_SetFaverFunctionForm(QWidget* parent = nullptr);

    // 加入 for a node of the tree (a double-click does the same).
    void addFunction(QTreeWidgetItem* node);
    void addSelected();
    void removeSelected(); // 删除, Delete in the list
    void clearList();      // 清空
    void save();           // 保存, Ctrl+S

    const QList<Entry>& entries() const { return m_entries; }
    QTreeWidget* tree() const { return m_tree; }
    // The tree's node of a function number; null when absent.
    QTreeWidgetItem* node(const QString& functionNumber) const;
    QComboBox* imeBox() const { return m_ime; }
    QComboBox* pictureBox() const { return m_picture; }

    // The input methods to offer: the framework the desktop reports (IBus or Fcitx), which
    // switches Chinese input by itself; without one, the name Database.bin holds.
    static QStringList inputMethods(const QProcessEnvironment& environment, const QString& stored);
    // The sub-folders of Images in the program's folder, in name order.
    static QStringList pictureFolders(const QString& programFolder);

protected:
    CommandState commandState() const override { return {}; }
    void deleteInGrid() override { removeSelected(); }
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadTree();
    void loadEntries();
    void showEntries();

    QComboBox* m_ime;
    QComboBox* m_picture;
    QTreeWidget* m_tree;
    QTableWidget* m_list;
    QList<Entry> m_entries;
    bool m_placed = false;
};

} // namespace admin
