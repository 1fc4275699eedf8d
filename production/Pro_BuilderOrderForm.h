#pragma once

#include "core/DocumentEntryForm.h"

#include <functional>

class QProgressBar;

namespace production {

// 生产单生成: an approved order's lines become production notes, one per line, numbered as
// the line. The cells may be changed before 生成; the changes go into the notes only, never
// back into the order. Generation is one unit: the order's 生成标志 goes from 0 to 1 only on
// an order still approved and not yet generated, then the notes are written.
class Pro_BuilderOrderForm : public core::DocumentEntryForm
{
    Q_OBJECT
public:
    explicit Pro_BuilderOrderForm(QWidget* parent = nullptr);

    static const core::DocumentForm& description();

    // 生成: true when the notes were written (the window then closes).
    bool generate();
    QProgressBar* progressBar() const { return m_progress; }

    // The notes of the order's lines, inside the caller's transaction: the order's flag first
    // (refused when the order is no longer approved or was generated meanwhile, or when no
    // line carries a note number), then one note per line that carries one. lines: the
    // window's lines. Throws core::Refusal, db::Error.
    static void writeNotes(db::Connection& connection, const QString& order, const core::LinesModel& lines,
                           const std::function<void(int)>& progress = {});
    // How many of the lines carry a note number, that is become notes.
    static int notesToGenerate(const core::LinesModel& lines);

protected:
    CommandState commandState() const override;
    // The lines are the order's: a line dropped here would be a note never generated.
    void deleteInGrid() override {}

private:
    QProgressBar* m_progress;
};

} // namespace production
