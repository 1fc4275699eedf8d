#pragma once

#include "core/EditFormBase.h"

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;

namespace admin {

// 备忘录信息管理: the organisation's memos. Every user of the organisation sees and changes
// all of them; an open memo stays in the main window's list until F5 marks it done.
class Sys_MemoAdminForm : public core::EditFormBase
{
    Q_OBJECT
public:
    static constexpr int kSubjectLength = 50;
    static constexpr int kTextLength = 2000;

    explicit Sys_MemoAdminForm(QWidget* parent = nullptr);

    void newMemo();    // 新建
    void saveMemo();   // 保存
    void deleteMemo(); // 删除
    void markDone();   // F5 in the list
    // Shows a memo in the upper area (a double-click in the list, or the main window's memo).
    void showMemo(int number);
    void reloadList();

    bool isNew() const { return m_new; }
    QLineEdit* subjectBox() const { return m_subject; }
    QPlainTextEdit* textBox() const { return m_text; }
    QStandardItemModel* listModel() const { return m_model; }
    // The 序号 of the selected memo; 0 when none.
    int selectedMemo() const;
    void selectMemo(int number);

    // "memo": the memo the main window's list was double-clicked on.
    void applyExtras(const QVariantMap& extras) override;

protected:
    CommandState commandState() const override { return {m_new, selectedMemo() > 0}; }
    void deleteInGrid() override {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNew(bool on);

    QFrame* m_area;
    QLineEdit* m_subject;
    QPlainTextEdit* m_text;
    QStandardItemModel* m_model;
    QTableView* m_list;
    bool m_new = false;
};

} // namespace admin
