// The stock ledger through its one booking service: each writer's rules, the checks that
// refuse a save, a save that fails midway, and two workstations booking at once.

#include "core/services/StockLedger.h"
#include "db/Error.h"
#include "tests/TestDatabase.h"

#include <atomic>
#include <thread>

namespace {

using stock::Writer;

double stored(double v)
{
    return double(float(v));
}

const QString kOrganisation = QStringLiteral("18");
const QString kWarehouse = QStringLiteral("1801");
const QDate kDocumentDate(2026, 12, 10);

struct StockFigures
{
    bool found = false;
    QString warehouse;
    double onHand = 0, value = 0, average = 0, minimum = 0, maximum = 0;
};

class StockLedgerTest : public test::InstalledServiceTest
{
protected:
    void addMaterial(const QString& number, const QString& warehouse = kWarehouse)
    {
        conn().insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), kOrganisation},
                                                         {QStringLiteral("物料编号"), number},
                                                         {QStringLiteral("仓库编号"), warehouse},
                                                         {QStringLiteral("最低存量"), 5.0},
                                                         {QStringLiteral("最高存量"), 50.0}});
    }
    void putStock(const QString& material, double onHand, double value, double average,
                  const QString& warehouse = kWarehouse)
    {
        conn().insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), kOrganisation},
                                                         {QStringLiteral("仓库编号"), warehouse},
                                                         {QStringLiteral("物料编号"), material},
                                                         {QStringLiteral("实有库存"), onHand},
                                                         {QStringLiteral("库存成本"), value},
                                                         {QStringLiteral("平均成本"), average}});
    }
    StockFigures stockOf(const QString& material)
    {
        const db::RowSet r = conn().query(
            QStringLiteral("SELECT * FROM Lib_库存信息表 WHERE (机构编号 = ?) AND (物料编号 = ?)"),
            {kOrganisation, material});
        StockFigures s;
        if (r.isEmpty())
            return s;
        s.found = true;
        s.warehouse = r.field(0, QStringLiteral("仓库编号")).asString();
        s.onHand = r.field(0, QStringLiteral("实有库存")).asFloat();
        s.value = r.field(0, QStringLiteral("库存成本")).asFloat();
        s.average = r.field(0, QStringLiteral("平均成本")).asFloat();
        s.minimum = r.field(0, QStringLiteral("最低库存量")).asFloat();
        s.maximum = r.field(0, QStringLiteral("最高库存量")).asFloat();
        return s;
    }
    db::RowSet movements()
    {
        return conn().query(QStringLiteral("SELECT * FROM Lib_库存变动表 ORDER BY 序号"));
    }
    int count(const QString& table)
    {
        return conn()
            .query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)
            .field(0, QStringLiteral("n"))
            .asInteger();
    }
    static stock::Document document(Writer writer, const QString& type, std::vector<stock::Line> lines)
    {
        return {writer, QStringLiteral("XX20261212001"), type, kDocumentDate, std::move(lines)};
    }
};

// A figure of the ledger as read back: single precision, and the one expected.
void expectFigure(const db::Field& field, double expected, const char* column)
{
    const double v = field.asFloat();
    EXPECT_EQ(v, stored(v)) << column << " is not single precision";
    EXPECT_FLOAT_EQ(v, expected) << column;
}

struct Case
{
    const char* name;
    Writer writer;
    const char* type; // of the document; writers with their own type ignore it
    bool hasRow;
    double onHand, value, average; // before
    stock::Line line;
    // the stock row after
    bool rowAfter;
    double onHandAfter, valueAfter, averageAfter;
    // the movement row
    const char* movementWarehouse;
    double in, inPrice, out, outPrice;
    const char* movementType;
    const char* kind;
};

TEST_P(StockLedgerTest, eachWriterBooksByItsOwnRules)
{
    const QString M1 = QStringLiteral("M1");
    const Case cases[] = {
        {"first receipt creates the row from the material",
         Writer::InLibraryNote,
         "101",
         false,
         0,
         0,
         0,
         {M1, kWarehouse, 12.5, 3.3, 0},
         true,
         12.5,
         41.25,
         3.3,
         "1801",
         12.5,
         3.3,
         0,
         0,
         "101",
         "入库单"},
        {"in-library receipt from -5 to 0 sets the average to 0",
         Writer::InLibraryNote,
         "101",
         true,
         -5,
         -12.5,
         2.5,
         {M1, kWarehouse, 5, 2.6, 0},
         true,
         0,
         0.5,
         0,
         "1801",
         5,
         2.6,
         0,
         0,
         "101",
         "入库单"},
        {"send-to-warehouse receipt from -5 to 0, amount to 2 decimals, the material's warehouse",
         Writer::SendToWarehouseNote,
         "",
         true,
         -5,
         -12.5,
         2.5,
         {M1, QStringLiteral("9999"), 5, 2.6013, 0},
         true,
         0,
         0.51,
         0,
         "1801",
         5,
         2.6013,
         0,
         0,
         "102",
         "入库单"},
        {"send-to-warehouse first receipt keeps the unrounded amount",
         Writer::SendToWarehouseNote,
         "",
         false,
         0,
         0,
         0,
         {M1, kWarehouse, 3, 1.23456, 0},
         true,
         3,
         3.70368,
         1.23456,
         "1801",
         3,
         1.23456,
         0,
         0,
         "102",
         "入库单"},
        {"purchase return books a negative receipt",
         Writer::InLibraryNote,
         "103",
         true,
         10,
         25,
         2.5,
         {M1, kWarehouse, -2, 2.5, 0},
         true,
         8,
         20,
         2.5,
         "1801",
         -2,
         2.5,
         0,
         0,
         "103",
         "入库单"},
        // the quantity's single-precision dust is zero; the value keeps what the stored
        // 7.26 holds beyond 7.26
        {"issue of the 3.3 on hand leaves exactly 0 and the average",
         Writer::OutLibraryNote,
         "203",
         true,
         3.3,
         7.26,
         2.2,
         {M1, kWarehouse, 3.3, 2.2, stored(3.3)},
         true,
         0,
         stored(7.26) - 7.26,
         2.2,
         "1801",
         0,
         0,
         3.3,
         2.2,
         "203",
         "出库单"},
        {"out-library issue recomputes the average",
         Writer::OutLibraryNote,
         "203",
         true,
         10,
         25,
         2.5,
         {M1, kWarehouse, 4, 3, 10},
         true,
         6,
         13,
         13.0 / 6,
         "1801",
         0,
         0,
         4,
         3,
         "203",
         "出库单"},
        {"delivery issue of all stock at the average cost leaves the value's rounding",
         Writer::DeliveryNoteIssue,
         "",
         true,
         3,
         10,
         10.0 / 3,
         {M1, kWarehouse, 3, 99, 3},
         true,
         0,
         10 - 3 * stored(10.0 / 3),
         10.0 / 3,
         "1801",
         0,
         0,
         3,
         10.0 / 3,
         "202",
         "出库单"},
        {"a value of 0.02 left beside 100,000.00 stays",
         Writer::OutLibraryNote,
         "203",
         true,
         10,
         100000.02,
         10000,
         {M1, kWarehouse, 10, 10000, 10},
         true,
         0,
         stored(100000.02) - 100000,
         10000,
         "1801",
         0,
         0,
         10,
         10000,
         "203",
         "出库单"},
        // one single-precision step below the 3 on hand is another figure, not dust; its
        // amount to 4 decimals takes the whole value, and the average is that over it
        {"a quantity a whole step short of the stock leaves that step",
         Writer::OutLibraryNote,
         "203",
         true,
         3,
         6,
         2,
         {M1, kWarehouse, stored(2.9999998), 2, 3},
         true,
         3 - stored(2.9999998),
         0, // the amount, to 4 decimals, is the 6 held
         0,
         "1801",
         0,
         0,
         stored(2.9999998),
         2,
         "203",
         "出库单"},
        {"pick-plan issue keeps the average, amount to 2 decimals",
         Writer::PickPlanIssue,
         "",
         true,
         10,
         25,
         2.5,
         {M1, kWarehouse, 4, 2.34567, 10},
         true,
         6,
         15.62,
         2.5,
         "1801",
         0,
         0,
         4,
         2.34567,
         "201",
         "出库单"},
        {"issue without a stock row writes only the movement",
         Writer::OutLibraryNote,
         "204",
         false,
         0,
         0,
         0,
         {M1, kWarehouse, 2, 1.5, 2},
         false,
         0,
         0,
         0,
         "1801",
         0,
         0,
         2,
         1.5,
         "204",
         "出库单"},
        {"stock-take loss",
         Writer::StockTakeNote,
         "",
         true,
         10,
         25,
         2.5,
         {M1, kWarehouse, -3, 2.5, 0},
         true,
         7,
         17.5,
         2.5,
         "1801",
         -3,
         2.5,
         0,
         0,
         "301",
         "盘点单"},
    };
    addMaterial(M1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().exec(QStringLiteral("DELETE FROM Lib_库存信息表"));
        conn().exec(QStringLiteral("DELETE FROM Lib_库存变动表"));
        if (c.hasRow)
            putStock(M1, c.onHand, c.value, c.average);

        const auto booked =
            stock::StockLedger(conn()).book(document(c.writer, QString::fromUtf8(c.type), {c.line}));

        const StockFigures after = stockOf(M1);
        ASSERT_EQ(after.found, c.rowAfter);
        if (c.rowAfter) {
            EXPECT_EQ(after.warehouse, kWarehouse);
            EXPECT_FLOAT_EQ(after.onHand, c.onHandAfter);
            EXPECT_FLOAT_EQ(after.value, c.valueAfter);
            EXPECT_FLOAT_EQ(after.average, c.averageAfter);
            EXPECT_EQ(after.value, stored(after.value));
            EXPECT_EQ(after.average, stored(after.average));
            if (!c.hasRow) {
                EXPECT_EQ(after.minimum, 5.0);
                EXPECT_EQ(after.maximum, 50.0);
            }
        }
        ASSERT_EQ(booked.size(), 1u);
        EXPECT_TRUE(booked[0].booked);
        EXPECT_EQ(booked[0].stockRowFound, c.hasRow);
        EXPECT_EQ(booked[0].stock, after.onHand);
        EXPECT_EQ(booked[0].value, after.value);

        const db::RowSet m = movements();
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(m.field(0, QStringLiteral("机构编号")).asString(), kOrganisation);
        EXPECT_EQ(m.field(0, QStringLiteral("仓库编号")).asString(), QString::fromUtf8(c.movementWarehouse));
        EXPECT_EQ(m.field(0, QStringLiteral("物料编号")).asString(), M1);
        EXPECT_EQ(m.field(0, QStringLiteral("单据日期")).asDate(), kDocumentDate);
        EXPECT_EQ(m.field(0, QStringLiteral("创建日期")).asDateTime(),
                  QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
        expectFigure(m.field(0, QStringLiteral("入库数量")), c.in, "入库数量");
        expectFigure(m.field(0, QStringLiteral("入库单价")), c.inPrice, "入库单价");
        expectFigure(m.field(0, QStringLiteral("出库数量")), c.out, "出库数量");
        expectFigure(m.field(0, QStringLiteral("出库单价")), c.outPrice, "出库单价");
        EXPECT_EQ(m.field(0, QStringLiteral("类型编号")).asString(), QString::fromUtf8(c.movementType));
        EXPECT_EQ(m.field(0, QStringLiteral("对应单号")).asString(), QStringLiteral("XX20261212001"));
        EXPECT_EQ(m.field(0, QStringLiteral("单据类型")).asString(), QString::fromUtf8(c.kind));
        expectFigure(m.field(0, QStringLiteral("当时库存")), c.onHandAfter, "当时库存");
        expectFigure(m.field(0, QStringLiteral("库存金额")), c.rowAfter ? c.valueAfter : 0.0, "库存金额");
        EXPECT_EQ(m.field(0, QStringLiteral("创建人")).asString(), QStringLiteral("系统管理员"));
    }
}

TEST_P(StockLedgerTest, theSameMaterialTwiceBooksLineAfterLineInGridOrder)
{
    addMaterial(QStringLiteral("M1"));
    addMaterial(QStringLiteral("M2"));
    putStock(QStringLiteral("M2"), 4, 8, 2);
    const auto booked =
        stock::StockLedger(conn()).book(document(Writer::InLibraryNote, QStringLiteral("101"),
                                                 {{QStringLiteral("M2"), kWarehouse, 6, 3, 0},
                                                  {QStringLiteral("M1"), kWarehouse, 10, 2, 0},
                                                  {QStringLiteral("M1"), kWarehouse, 10, 4, 0},
                                                  {QStringLiteral("M2"), kWarehouse, -5, 2, 0}}));
    const double expectedStock[] = {10, 10, 20, 5};
    const double expectedValue[] = {26, 20, 60, 16};
    const db::RowSet m = movements();
    ASSERT_EQ(m.rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(booked[size_t(i)].stock, expectedStock[i]) << i;
        EXPECT_EQ(m.field(i, QStringLiteral("当时库存")).asFloat(), expectedStock[i]) << i;
        EXPECT_EQ(m.field(i, QStringLiteral("库存金额")).asFloat(), expectedValue[i]) << i;
    }
    EXPECT_EQ(m.field(0, QStringLiteral("物料编号")).asString(), QStringLiteral("M2"));
    EXPECT_FLOAT_EQ(stockOf(QStringLiteral("M1")).average, 3.0);
    EXPECT_FLOAT_EQ(stockOf(QStringLiteral("M2")).average, 16.0 / 5);
}

TEST_P(StockLedgerTest, linesWithoutMaterialOrQuantityOrWarehouseWriteNothing)
{
    addMaterial(QStringLiteral("M1"));
    putStock(QStringLiteral("M1"), 10, 25, 2.5);
    const std::vector<stock::Line> lines{{QString(), kWarehouse, 5, 1, 5},
                                         {QStringLiteral("M1"), kWarehouse, 0, 1, 10},
                                         {QStringLiteral("M2"), kWarehouse, 0, 1, 0}};
    for (Writer writer : {Writer::InLibraryNote, Writer::OutLibraryNote, Writer::StockTakeNote}) {
        const auto booked = stock::StockLedger(conn()).book(document(writer, QStringLiteral("101"), lines));
        for (const auto& b : booked)
            EXPECT_FALSE(b.booked);
    }
    // the out-library note also skips a line without a warehouse
    stock::StockLedger(conn()).book(document(Writer::OutLibraryNote, QStringLiteral("204"),
                                             {{QStringLiteral("M1"), QString(), 4, 1, 10}}));
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_EQ(stockOf(QStringLiteral("M1")).onHand, 10.0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 1);
}

TEST_P(StockLedgerTest, anOutboundLineAboveItsShownStockRefusesTheWholeSave)
{
    addMaterial(QStringLiteral("M1"));
    addMaterial(QStringLiteral("M2"));
    const struct
    {
        Writer writer;
        const char* message;
    } writers[] = {
        {Writer::OutLibraryNote, "所需要的物料最少有一种是库存不足, 不能保存出库!"},
        {Writer::PickPlanIssue, "所需要的物料最少有一种是库存不足的, 不能领料出库!"},
        {Writer::DeliveryNoteIssue, "所需要出库的物料最少有一种是库存不足, 不能同时出库!"},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.message);
        conn().exec(QStringLiteral("DELETE FROM Lib_库存信息表"));
        conn().exec(QStringLiteral("DELETE FROM Lib_库存变动表"));
        putStock(QStringLiteral("M1"), 10, 20, 2);
        putStock(QStringLiteral("M2"), 3.3, 6.6, 2);
        const double shown2 = stockOf(QStringLiteral("M2")).onHand; // 3.2999999523 as stored
        stock::StockLedger ledger(conn());

        try {
            ledger.book(document(w.writer, QStringLiteral("203"),
                                 {{QStringLiteral("M1"), kWarehouse, 10, 2, 10},
                                  {QStringLiteral("M2"), kWarehouse, 4.3, 2, shown2}}));
            ADD_FAILURE() << "one unit more than shown was booked";
        } catch (const stock::Refusal& r) {
            EXPECT_EQ(r.message(), QString::fromUtf8(w.message));
            EXPECT_EQ(r.line(), 1);
        }
        EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
        EXPECT_EQ(stockOf(QStringLiteral("M1")).onHand, 10.0);

        // exactly what is shown passes, though 3.3 typed is not the 3.3 stored
        ledger.book(document(w.writer, QStringLiteral("203"),
                             {{QStringLiteral("M1"), kWarehouse, 10, 2, 10},
                              {QStringLiteral("M2"), kWarehouse, 3.3, 2, shown2}}));
        EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 2);
        EXPECT_EQ(stockOf(QStringLiteral("M1")).onHand, 0.0);
        EXPECT_EQ(stockOf(QStringLiteral("M2")).onHand, 0.0);
    }
}

TEST_P(StockLedgerTest, aStockTakeLineWhoseRowHasGoneRefusesTheSaveBeforeAnythingIsWritten)
{
    addMaterial(QStringLiteral("M1"));
    addMaterial(QStringLiteral("M2"));
    putStock(QStringLiteral("M1"), 10, 25, 2.5);
    putStock(QStringLiteral("M2"), 4, 4, 1);
    const stock::Document take = document(
        Writer::StockTakeNote, QString(),
        {{QStringLiteral("M1"), kWarehouse, 2, 2.5, 0}, {QStringLiteral("M2"), kWarehouse, -1, 1, 0}});
    // the material was removed from the stock after the line was picked
    conn().exec(QStringLiteral("DELETE FROM Lib_库存信息表 WHERE 物料编号 = 'M2'"));
    stock::StockLedger ledger(conn());
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                ledger.check(take);
            else
                ledger.book(take);
            ADD_FAILURE() << "a stock take without its stock row was accepted";
        } catch (const stock::Refusal& r) {
            EXPECT_EQ(r.message(),
                      QStringLiteral("物料 M2 在仓库 1801 中已经没有库存记录, 不能保存盘点差异单!"));
            EXPECT_EQ(r.line(), 1);
        }
    }
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_EQ(stockOf(QStringLiteral("M1")).onHand, 10.0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 1);
}

// A database error while line 3 of 5 is booked: the note, its earlier lines, their stock
// and movements, and the row its first line created are all gone again.
TEST_P(StockLedgerTest, aSaveFailingOnLineThreeOfFiveLeavesTheDatabaseAsItWas)
{
    for (int i = 1; i <= 5; ++i) {
        addMaterial(QStringLiteral("M%1").arg(i));
        if (i > 1)
            putStock(QStringLiteral("M%1").arg(i), 10, 20, 2);
    }
    if (backend() == db::Backend::PostgreSQL) {
        conn().execNative(QStringLiteral(
            "CREATE FUNCTION fail_on_m3() RETURNS trigger AS $$ BEGIN IF NEW.物料编号 = 'M3' THEN "
            "RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        conn().execNative(QStringLiteral("CREATE TRIGGER fail_on_m3 BEFORE INSERT ON Lib_库存变动表 "
                                         "FOR EACH ROW EXECUTE FUNCTION fail_on_m3()"));
    } else {
        conn().execNative(
            QStringLiteral("CREATE TRIGGER fail_on_m3 BEFORE INSERT ON Lib_库存变动表 "
                           "WHEN NEW.物料编号 = 'M3' BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    }
    std::vector<stock::Line> lines;
    for (int i = 1; i <= 5; ++i)
        lines.push_back({QStringLiteral("M%1").arg(i), kWarehouse, 5, 3, 0});

    const auto save = [&] {
        db::Transaction transaction(conn());
        conn().insert(QStringLiteral("Lib_入库单主表"),
                      {{QStringLiteral("入库单号"), QStringLiteral("XX20261212001")},
                       {QStringLiteral("机构编号"), kOrganisation}});
        stock::StockLedger(conn()).book(document(Writer::InLibraryNote, QStringLiteral("101"), lines));
        transaction.commit();
    };
    EXPECT_THROW(save(), db::Error);

    EXPECT_EQ(count(QStringLiteral("Lib_入库单主表")), 0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_FALSE(stockOf(QStringLiteral("M1")).found);
    for (int i = 2; i <= 5; ++i) {
        const StockFigures s = stockOf(QStringLiteral("M%1").arg(i));
        EXPECT_EQ(s.onHand, 10.0) << i;
        EXPECT_EQ(s.value, 20.0) << i;
    }
}

// Two workstations receive the same materials at the same moment, their lines in opposite
// orders, and new materials arriving for the first time: every booking counts, no save
// waits for the other in a circle, and a first receipt makes one stock row.
TEST_P(StockLedgerTest, twoWorkstationsBookingTheSameMaterialsAtOnceBothCount)
{
    for (const char* m : {"M1", "M2", "M9", "N0", "N1", "N2", "N3", "N4", "N5", "N6", "N7", "N8", "N9"})
        addMaterial(QString::fromUtf8(m));
    putStock(QStringLiteral("M1"), 100, 100, 1);
    putStock(QStringLiteral("M2"), 100, 100, 1);
    constexpr int kSaves = 20;
    std::atomic<int> ready{0};
    QString errors[2];
    auto workstation = [&](int index) {
        try {
            auto connection = database().connect();
            stock::StockLedger ledger(*connection);
            std::vector<stock::Line> lines{{QStringLiteral("M1"), kWarehouse, 2.0 + index, 1, 0},
                                           {QStringLiteral("M2"), kWarehouse, 1, 1, 0},
                                           {QStringLiteral("M9"), kWarehouse, 1, 1, 0}};
            if (index == 1)
                std::reverse(lines.begin(), lines.end());
            ++ready;
            while (ready < 2) {
            }
            // first receipts of new materials, both at once
            for (int i = 0; i < 10; ++i)
                ledger.book({Writer::InLibraryNote,
                             QStringLiteral("IN%1").arg(index),
                             QStringLiteral("101"),
                             kDocumentDate,
                             {{QStringLiteral("N%1").arg(i), kWarehouse, 1.0 + index, 1, 0}}});
            for (int i = 0; i < kSaves; ++i)
                ledger.book({Writer::InLibraryNote, QStringLiteral("IL%1").arg(index), QStringLiteral("101"),
                             kDocumentDate, lines});
            // and issues, the other way round
            for (auto& line : lines)
                line.shownStock = 1000;
            for (int i = 0; i < kSaves; ++i)
                ledger.book({Writer::OutLibraryNote,
                             QStringLiteral("OL%1").arg(index),
                             QStringLiteral("203"),
                             kDocumentDate,
                             {lines[0]}});
        } catch (const std::exception& e) {
            errors[index] = QString::fromUtf8(e.what());
        }
    };
    std::thread first(workstation, 0), second(workstation, 1);
    first.join();
    second.join();
    EXPECT_EQ(errors[0], QString());
    EXPECT_EQ(errors[1], QString());

    // workstation 0 issued M1 (2 each time), workstation 1 issued M9 (1 each time)
    EXPECT_EQ(stockOf(QStringLiteral("M1")).onHand, 100.0 + kSaves * (2 + 3) - kSaves * 2);
    EXPECT_EQ(stockOf(QStringLiteral("M2")).onHand, 100.0 + kSaves * 2);
    EXPECT_EQ(stockOf(QStringLiteral("M9")).onHand, kSaves * 2 - kSaves * 1.0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(stockOf(QStringLiteral("N%1").arg(i)).onHand, 3.0) << i;
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 13);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 2 * 10 + 2 * kSaves * 3 + 2 * kSaves);
}

TEST_P(StockLedgerTest, initialStockReplacesTheFiguresAndWritesNoMovement)
{
    addMaterial(QStringLiteral("M1"));
    stock::StockLedger ledger(conn());
    const double value = stock::initialStockValue(10, 2, 1.23456);
    EXPECT_DOUBLE_EQ(value, 14.8147);
    ledger.setInitialStock({QStringLiteral("M1"), kWarehouse, 10, 2, 1.23456, value, 3, 30});
    StockFigures s = stockOf(QStringLiteral("M1"));
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.warehouse, kWarehouse);
    EXPECT_FLOAT_EQ(s.onHand, 10);
    EXPECT_FLOAT_EQ(s.value, 14.8147);
    EXPECT_FLOAT_EQ(s.average, 1.23456);
    EXPECT_EQ(s.maximum, 30.0);

    ledger.setInitialStock({QStringLiteral("M1"), kWarehouse, 4, 0, 2, 8, 1, 9});
    s = stockOf(QStringLiteral("M1"));
    EXPECT_EQ(s.onHand, 4.0);
    EXPECT_EQ(s.value, 8.0);
    EXPECT_EQ(s.minimum, 1.0);
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
}

// The stock row lies in another warehouse than its material says: the writers that look
// with the warehouse cannot make a second row for the material, and say why.
TEST_P(StockLedgerTest, aStockRowOutOfStepWithItsMaterialsWarehouseIsReportedNotDuplicated)
{
    addMaterial(QStringLiteral("M1"), QStringLiteral("1802"));
    putStock(QStringLiteral("M1"), 10, 25, 2.5, kWarehouse);
    stock::StockLedger ledger(conn());
    try {
        ledger.book(
            document(Writer::SendToWarehouseNote, QString(), {{QStringLiteral("M1"), kWarehouse, 1, 2, 0}}));
        ADD_FAILURE() << "a second stock row was made";
    } catch (const stock::Refusal& r) {
        EXPECT_EQ(r.message(), QStringLiteral("物料 M1 的库存记录与物料信息中的仓库 1802 不一致, "
                                              "请先在物料信息中重新保存该物料!"));
    }
    // The same inside a save's transaction: refused at once, and the save's rollback leaves the
    // connection ready for the next statement.
    try {
        db::runTransaction(conn(), [&] {
            ledger.book(document(Writer::SendToWarehouseNote, QString(),
                                 {{QStringLiteral("M1"), kWarehouse, 1, 2, 0}}));
        });
        ADD_FAILURE() << "a second stock row was made";
    } catch (const stock::Refusal& r) {
        EXPECT_EQ(r.message(), QStringLiteral("物料 M1 的库存记录与物料信息中的仓库 1802 不一致, "
                                              "请先在物料信息中重新保存该物料!"));
    }
    EXPECT_EQ(conn().transactionDepth(), 0);
    try {
        ledger.setInitialStock({QStringLiteral("M1"), QStringLiteral("1802"), 5, 0, 2, 10, 0, 0});
        ADD_FAILURE() << "a second stock row was made";
    } catch (const stock::Refusal& r) {
        EXPECT_EQ(r.message(),
                  QStringLiteral("物料 M1 的库存记录不在仓库 1802 中, 请先在物料信息中重新保存该物料!"));
    }
    EXPECT_EQ(count(QStringLiteral("Lib_库存信息表")), 1);
    EXPECT_EQ(count(QStringLiteral("Lib_库存变动表")), 0);
    EXPECT_EQ(stockOf(QStringLiteral("M1")).onHand, 10.0);
}

ERP_ON_EVERY_BACKEND(StockLedgerTest);

} // namespace
