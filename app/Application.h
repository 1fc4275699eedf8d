#pragma once

#include <QApplication>

namespace app {

// The program's application object. A database error that no window caught is shown in the
// error box instead of ending the program, as the platform did for every unhandled error.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
