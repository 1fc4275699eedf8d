// make_large_db: makes (or finds kept) the large database the benchmarks run on.
//   make_large_db [--seed N] [--scale X] [--folder DIR] [--postgresql]
// Without --postgresql, the embedded database file under DIR (default: large-db beside the
// program); with it, a database on the server of ERP_TEST_PG_HOST/PORT/USER. Prints where it is.
#include "bench/LargeDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::LargeDatabaseShape shape;
    QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("large-db"));
    bool postgres = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QStringLiteral("--seed"))
            shape.seed = value.toULongLong(), ++i;
        else if (a == QStringLiteral("--scale"))
            shape.scale = value.toDouble(), ++i;
        else if (a == QStringLiteral("--folder"))
            folder = value, ++i;
        else if (a == QStringLiteral("--postgresql"))
            postgres = true;
        else {
            std::fprintf(stderr,
                         "usage: make_large_db [--seed N] [--scale X] [--folder DIR] [--postgresql]\n");
            return 2;
        }
    }
    if (shape.scale <= 0) {
        std::fprintf(stderr, "make_large_db: the scale must be above 0\n");
        return 2;
    }
    try {
        if (postgres) {
            const db::ConnectionSettings s = bench::largePostgresDatabase(shape, bench::printProgress);
            if (s.database.isEmpty()) {
                std::fprintf(stderr, "make_large_db: ERP_TEST_PG_HOST names no server\n");
                return 1;
            }
            std::printf("%s\n", s.database.toUtf8().constData());
        } else {
            std::printf("%s\n",
                        bench::largeSqliteDatabase(folder, shape, bench::printProgress).toUtf8().constData());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "\nmake_large_db: %s\n", e.what());
        return 1;
    }
    return 0;
}
