/*
 * Installs the Chinese translations and catches exceptions thrown while an event is delivered,
 * showing them in the error box.
 */
#include "app/Application.h"

#include "core/MessageService.h"
#include "core/Translations.h"
#include "db/Error.h"

namespace app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    core::installChineseTranslations(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QString());
    } catch (const std::exception& e) {
        core::showError(QString(), QString::fromLocal8Bit(e.what()));
    }
    // A caught exception makes the event count as unhandled.
    return false;
}

} // namespace app
