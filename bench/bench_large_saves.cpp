// Each document save through its window on the large database against the same save on a
// database with the same master data and no documents, on SQLite and (when ERP_TEST_PG_HOST
// names a server) on PostgreSQL. A step is the whole of what a clerk does in the window: open
// it, pick the client, provider, materials and source documents from their lists, fill it in
// and save. Target: at most 1.5 times the same step on the empty database.
//
//   bench_large_saves [--seed N] [--scale X] [--rounds N]
#include "app/AppModule.h"
#include "app/scenario/Driver.h"
#include "app/scenario/JobSteps.h"
#include "app/scenario/PurchaseSteps.h"
#include "bench/LargeDatabase.h"
#include "core/services/Clock.h"
#include "db/Connection.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using Times = std::map<QString, std::vector<double>>;

// The materials, client, provider and accounts both databases hold (the generator numbers
// them the same way from the same seed).
const QStringList kMaterials{QStringLiteral("10100001"), QStringLiteral("10100002"),
                             QStringLiteral("10100003")};
const QString kClient = QStringLiteral("18200001");
const QString kProvider = QStringLiteral("183001");
const QString kBank = QStringLiteral("18-基本户");

double medianOf(std::vector<double> t)
{
    if (t.empty())
        return -1;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

template <typename F> auto timed(Times& times, const QString& step, F f) -> decltype(f())
{
    const auto a = std::chrono::steady_clock::now();
    auto result = f();
    times[step].push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    return result;
}

// One customer job and one purchase, every save timed.
void round(Times& times)
{
    using namespace scenario;
    const QString po = timed(times, QStringLiteral("采购单录入"), [] {
        PurchaseNote n{kProvider, {}};
        for (const QString& m : kMaterials)
            n.lines << PurchaseLine{m, 100, 3};
        return enterPurchaseNote(n);
    });
    const QString il = timed(times, QStringLiteral("入库单录入 (采购入库, 待付)"), [&] {
        return enterInLibNote(InLibNote{QStringLiteral("采购入库"), po, {}, QStringLiteral("待付")});
    });
    const QString order = timed(times, QStringLiteral("订货单录入"), [] {
        Order o{kClient, {}};
        for (const QString& m : kMaterials)
            o.lines << OrderLine{m, 10, 20};
        o.prepayment = 100;
        o.account = kBank;
        return enterOrder(o);
    });
    timed(times, QStringLiteral("订货单审批"), [&] {
        approveOrder(order);
        return 0;
    });
    const QStringList notes =
        timed(times, QStringLiteral("生产单生成"), [&] { return generateNotes(order); });
    if (notes.isEmpty())
        throw StepFailed(QStringLiteral("生产单生成"), {QStringLiteral("no notes")});
    // A generated note waits for its approval whatever the control row says.
    timed(times, QStringLiteral("生产单审批"), [&] {
        approveNote(notes[0]);
        return 0;
    });
    timed(times, QStringLiteral("生产领料录入 (同时出库)"), [&] {
        return enterPickPlan(PickPlan{notes[0], {PlanLine{kMaterials[1], 2}}}).plan;
    });
    timed(times, QStringLiteral("生产送库录入 (同步入库)"), [&] { return sendToWarehouse({notes[0], 5}); });
    timed(times, QStringLiteral("送货单录入 (同步出库)"), [&] {
        return enterDelivery(Delivery{kClient, {DeliveryLine{notes[0], 2}}});
    });
    timed(times, QStringLiteral("收款单录入"), [&] {
        return enterReceipt(Receipt{kBank, kClient, 50, {ReceiptLine{order, 50}}});
    });
    timed(times, QStringLiteral("付款单录入"), [&] {
        return enterPayment(Payment{kBank, kProvider, 300, {PaymentLine{il, 300}}});
    });
}

Times measure(const db::ConnectionSettings& settings, int rounds, const QDate& day)
{
    Times times;
    db::Connection c;
    c.open(settings);
    db::Connection::setMain(&c);
    scenario::setDay(day);
    scenario::signIn(QStringLiteral("180001"), QStringLiteral("系统管理员"));
    // Documents are approved on saving, as at most sites: no approval step between the saves.
    scenario::setProcessControl(c, QStringLiteral("18"), false);
    for (int r = 0; r < rounds; ++r) {
        try {
            round(times);
        } catch (const scenario::StepFailed& e) {
            std::fprintf(stderr, "%s: %s\n", e.what(),
                         e.said().join(QStringLiteral(" / ")).toUtf8().constData());
        }
    }
    db::Connection::setMain(nullptr);
    return times;
}

// A copy of a kept SQLite database, so that the saves never change the kept one.
QString copyOf(const QString& file, const QString& folder, const QString& name)
{
    const QString copy = QDir(folder).filePath(name);
    QFile::remove(copy);
    db::Connection::removeSqliteLog(copy);
    QFile::copy(file, copy);
    return copy;
}

int printTable(const QString& backend, const Times& large, const Times& empty)
{
    int over = 0;
    std::printf("\n%s\n%-30s %12s %12s %7s\n", backend.toUtf8().constData(), "save", "large ms", "empty ms",
                "ratio");
    for (const auto& [step, t] : large) {
        const double l = medianOf(t);
        const auto e = empty.find(step);
        const double m = e == empty.end() ? -1 : medianOf(e->second);
        const bool slow = m > 0 && l / m > 1.5;
        over += slow ? 1 : 0;
        std::printf("%-30s %12.1f %12.1f %7.2f %s\n", step.toUtf8().constData(), l, m, m > 0 ? l / m : 0.0,
                    slow ? "OVER 1.5" : "");
    }
    return over;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::LargeDatabaseShape shape;
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--seed"))
            shape.seed = args[i + 1].toULongLong();
        else if (args[i] == QStringLiteral("--scale"))
            shape.scale = args[i + 1].toDouble();
        else if (args[i] == QStringLiteral("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    }
    app::registerModules();
    bench::LargeDatabaseShape emptyShape = shape;
    emptyShape.documents = false;
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("large-db"));
    const QDate day = shape.lastDay.addDays(1);

    int over = 0;
    {
        db::ConnectionSettings large, empty;
        large.backend = empty.backend = db::Backend::SQLite;
        large.database = copyOf(bench::largeSqliteDatabase(folder, shape, bench::printProgress), folder,
                                QStringLiteral("saves-large.db"));
        empty.database = copyOf(bench::largeSqliteDatabase(folder, emptyShape, bench::printProgress), folder,
                                QStringLiteral("saves-empty.db"));
        const Times e = measure(empty, rounds, day);
        const Times l = measure(large, rounds, day);
        over += printTable(QStringLiteral("SQLite"), l, e);
        QFile::remove(large.database);
        QFile::remove(empty.database);
    }
    // On PostgreSQL the saves stay in the kept databases: each run adds one day's documents.
    const db::ConnectionSettings large = bench::largePostgresDatabase(shape, bench::printProgress);
    if (!large.database.isEmpty()) {
        const db::ConnectionSettings empty = bench::largePostgresDatabase(emptyShape, bench::printProgress);
        const Times e = measure(empty, rounds, day);
        const Times l = measure(large, rounds, day);
        over += printTable(QStringLiteral("PostgreSQL"), l, e);
    }
    std::printf("\nsaves over 1.5 times the same save on the empty database: %d\n", over);
    return over == 0 ? 0 : 1;
}
