#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

// Windows are tested headless: an offscreen QApplication lives for the whole run.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Windows that a window under test opened by itself (a view from a list, a pick list)
    // stand alone here rather than in a main window's area that would own them; they go
    // before the application does. A dialog goes with its parent window, so each is held
    // by a guarded pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
