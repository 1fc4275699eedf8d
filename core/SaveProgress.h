#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace core {

// The progress of a save of many lines, which the user may cancel up to the commit. The
// dialog (object name "SaveProgress") is built only once the save has lasted a moment, since
// most saves are over long before, and shows about half a second in. The events (a click on
// 取消) are seen every tenth of a second and at a forced step (the last one, before the
// commit). Until the dialog shows, the user's input waits: a click or a key in the window
// (删除, a typed cell, 保存 once more) would change the lines being written, or start a
// second save inside this one's transaction.
class SaveProgress
{
public:
    // Thrown by step() once the user has cancelled.
    struct Cancelled
    {
    };

    // Nothing shows and no event is seen unless `shown`; `after` is in milliseconds.
    SaveProgress(QWidget* window, const QString& label, int total, bool shown, int after);
    ~SaveProgress();
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // `done` of the total; throws Cancelled when the user asked to cancel.
    void step(int done, bool force = false);
    // The dialog goes, before the save's message shows.
    void close();

private:
    QWidget* m_window;
    QString m_label;
    int m_total;
    bool m_shown;
    int m_after;
    QElapsedTimer m_sinceStart;
    QElapsedTimer m_sinceEvents;
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace core
