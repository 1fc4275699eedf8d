// The bare side of bench_startup: a Qt program with nothing of the client in it, a QMainWindow
// with an MDI area and a menu bar holding the items of the menu file it is given (module,
// submenu and caption, tab-separated, a line each), shown until it has painted. It prints the
// processor time its process took up to then.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QFile file(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    QMenu* module = nullptr;
    QMenu* submenu = nullptr;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList item = in.readLine().split(QLatin1Char('\t'));
        if (item.size() != 3)
            continue;
        if (!module || module->title() != item[0]) {
            module = window.menuBar()->addMenu(item[0]);
            submenu = nullptr;
        }
        QMenu* parent = module;
        if (!item[1].isEmpty()) {
            if (!submenu || submenu->title() != item[1])
                submenu = module->addMenu(item[1]);
            parent = submenu;
        }
        parent->addAction(item[2]);
    }
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.resize(1280, 800);
    window.show();
    for (int i = 0; i < 1000 && !watch.painted; ++i)
        QCoreApplication::processEvents();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%.0f\n", double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
                              double(u.ru_utime.tv_usec + u.ru_stime.tv_usec));
    return watch.painted ? 0 : 1;
}
