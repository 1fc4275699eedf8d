/*
 * Reports a long save's progress in a cancellable dialog. The dialog is built only after m_after
 * milliseconds, and events are pumped at most every 100 ms unless a step is forced. A cancel
 * surfaces as Cancelled thrown from step().
 */
#include "core/SaveProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace core {

SaveProgress::SaveProgress(QWidget* window, const QString& label, int total, bool shown, int after)
    : m_window(window), m_label(label), m_total(total), m_shown(shown), m_after(after)
{
    m_sinceStart.start();
    m_sinceEvents.start();
}

SaveProgress::~SaveProgress() = default;

void SaveProgress::step(int done, bool force)
{
    // A hidden progress never pumps events.
    if (!m_shown || (!force && m_sinceEvents.elapsed() < 100))
        return;
    if (!m_dialog && m_sinceStart.elapsed() >= m_after) {
        m_dialog = std::make_unique<QProgressDialog>(m_label, QStringLiteral("取消"), 0, m_total, m_window);
        m_dialog->setObjectName(QStringLiteral("SaveProgress"));
        m_dialog->setWindowTitle(m_window->windowTitle());
        m_dialog->setWindowModality(Qt::WindowModal);
        // For example, a dialog built at 300 ms waits 200 ms more; one built after 500 ms shows at
        // once.
        m_dialog->setMinimumDuration(int(std::max<qint64>(0, 500 - m_sinceStart.elapsed())));
        // Reaching the total neither hides nor resets the dialog; only close() or destruction
        // removes it.
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->setValue(0);
    }
    if (m_dialog)
        m_dialog->setValue(done);
    // User input stays queued until the dialog is visible.
    QCoreApplication::processEvents(m_dialog && m_dialog->isVisible() ? QEventLoop::AllEvents
                                                                      : QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
    // A click on cancel is acted on at the step that processed it.
    if (m_dialog && m_dialog->wasCanceled())
        throw Cancelled();
}

void SaveProgress::close()
{
    m_dialog.reset();
}

} // namespace core
