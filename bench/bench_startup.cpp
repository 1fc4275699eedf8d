// The start to the main window against a bare Qt window with the same menu, each a process of
// its own started by this one, one after the other. The main window side is this program
// started again as the client starts: the application with its translations, every module's
// windows registered, the main window (menu, favourite buttons, status bar, memo list,
// timer) shown until it has painted. The bare side is bench_startup_bare: a QApplication and
// a QMainWindow with an MDI area and a menu bar holding every item of the same menu, shown
// until it has painted. The database connection is part of neither: it is the server's
// time, and the bare window has none. Each child reports the processor time its process took
// up to the paint; the closing line gives the ratio on processor time.
#include "app/AppModule.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MenuTable.h"
#include "bench/Measure.h"
#include "core/services/Clock.h"
#include "core/services/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

double processMicroseconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Seen once the window has painted itself.
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// The child that starts as the client does, up to the main window's first paint.
int startMainWindow(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("erp"));
    QApplication::setWindowIcon(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon));
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    app::registerModules();
    // Signed in already: the main window opens no login window over itself.
    core::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    core::Session::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"), core::Clock::today());
    QTemporaryDir directory;
    app::MainForm window(directory.path());
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.resize(1280, 800);
    window.show();
    for (int i = 0; i < 1000 && !watch.painted; ++i)
        QCoreApplication::processEvents();
    std::printf("%.0f\n", processMicroseconds());
    return watch.painted ? 0 : 1;
}

struct Run
{
    double wall = 0, cpu = -1;
};

Run start(const QString& program, const QStringList& arguments)
{
    QProcess child;
    const auto a = std::chrono::steady_clock::now();
    child.start(program, arguments);
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                     child.readAllStandardError().constData());
        return {};
    }
    Run r;
    r.wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - a).count();
    bool ok = false;
    r.cpu = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble(&ok);
    if (!ok)
        r.cpu = -1;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--main-window") == 0)
        return startMainWindow(argc, argv);

    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString bare =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench_startup_bare"));
    // The bare window's menu: module, submenu and caption of every item, a line each.
    QTemporaryDir directory;
    const QString menuFile = directory.filePath(QStringLiteral("menu.txt"));
    QSet<QString> windows;
    {
        QFile file(menuFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return 2;
        QTextStream out(&file);
        for (const app::MenuEntry& e : app::mainMenu()) {
            out << e.module << '\t' << e.submenu << '\t' << e.caption << '\n';
            if (!e.component.isEmpty())
                windows.insert(e.component);
        }
    }

    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    // A first start of each, not counted, reads the libraries and fonts into the file cache.
    start(bare, {menuFile});
    start(self, {QStringLiteral("--main-window")});
    std::vector<double> bareWall, bareCpu, mainWall, mainCpu;
    for (int i = 0; i < runs; ++i) {
        const Run b = start(bare, {menuFile}), m = start(self, {QStringLiteral("--main-window")});
        if (b.cpu < 0 || m.cpu < 0)
            return 2;
        bareWall.push_back(b.wall);
        bareCpu.push_back(b.cpu);
        mainWall.push_back(m.wall);
        mainCpu.push_back(m.cpu);
    }
    const double b = bench::median(bareCpu), m = bench::median(mainCpu);
    std::printf(
        "\nstart to the main window, %d menu items of %d windows, median of %d (wall; processor): bare "
        "Qt window %.0f us; %.0f us; main window %.0f us; %.0f us; ratio %.2f; %.2f (limit 1.50 on "
        "processor time) %s\n",
        int(app::mainMenu().size()), int(windows.size()), runs, bench::median(bareWall), b,
        bench::median(mainWall), m, bench::median(mainWall) / bench::median(bareWall), m / b,
        m <= 1.5 * b ? "OK" : "TOO SLOW");
    return m <= 1.5 * b ? 0 : 1;
}
