#pragma once

#include "core/EditFormBase.h"
#include "core/LinesModel.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QTableView;

namespace production {

// 生产进度录入: how much of an approved production note the workshop teams finished in each
// process, one progress row per line. The progress changes nothing of the note but its
// material status, written back as loaded and only while the note still holds it, so that a
// status changed meanwhile in the note's edit window survives.
class Pro_EnterprintingProcFrom : public core::EditFormBase
{
    Q_OBJECT
public:
    explicit Pro_EnterprintingProcFrom(QWidget* parent = nullptr);

    void newProgress();
    void saveProgress();
    void undo();
    void deleteLine();
    // Loads the note's header boxes; nothing when the note is not found.
    void loadNote(const QString& number);
    // The pick lists: a process appends a line dated today, a team goes into the current line.
    void pickNote();
    void pickProcess();
    void pickTeam();

    bool entering() const { return m_entering; }
    core::LinesModel* lines() const { return m_lines; }
    QLineEdit* field(const char* caption) const;
    QComboBox* materialStatus() const { return m_status; }

protected:
    CommandState commandState() const override;
    void deleteInGrid() override { deleteLine(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEntering(bool on);
    void clearNote();

    QWidget* m_header;
    QComboBox* m_status;
    QTableView* m_grid;
    core::LinesModel* m_lines;
    std::optional<QString> m_loadedStatus; // 制版状态 as loaded; nothing for NULL
    bool m_entering = false;
};

} // namespace production
