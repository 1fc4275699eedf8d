// The database that the schema source creates: every table and column of the data model
// with its kind, on every backend; numbers that stay unique; single-precision figures; and
// the views answering the statements that read them.

#include "app/StartUp.h"
#include "core/services/Clock.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"
#include "db/Schema.h"
#include "tests/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using db::Backend;
using Columns = QMap<QString, QString>; // column (lower case) -> kind
using Tables = QMap<QString, Columns>;  // table (lower case) -> columns

// Parses the fixture into table, then column, then kind. Blank lines and lines starting with # are
// skipped. A bracketed line opens a table, and each other line gives a column name and its kind,
// separated by spaces. Table and column names are lower-cased so that the comparison with
// readCatalogue ignores case; kinds keep their case. If the file cannot be opened, it throws, and
// the calling test fails.
Tables readFixture()
{
    QFile file(QStringLiteral(ERP_TEST_DATA_DIR "/schema_tables.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("schema_tables.txt missing");
    Tables tables;
    QString current;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Drops the first and last characters, so a header "[Pro_X]" yields the key "pro_x".
            current = line.mid(1, line.size() - 2).toLower();
            // Touching the entry creates an empty column map, so a table listed with no column
            // lines is still expected to exist.
            tables[current];
            continue;
        }
        // Splits on runs of spaces and uses only the first two words. Any further words on the
        // line, such as a trailing note, are ignored. A column line that comes before any header
        // is filed under the empty table name.
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        tables[current][parts.at(0).toLower()] = parts.at(1);
    }
    return tables;
}

// What the database itself says it holds, in the fixture's words.
Tables readCatalogue(db::Connection& c)
{
    // Both branches produce the fixture's vocabulary: text(width), flag, identity, single, double,
    // datetime and binary. A type that neither branch recognises is kept as the database spells
    // it, so it cannot equal a fixture kind and shows up as a mismatch.
    Tables tables;
    if (c.backend() == Backend::SQLite) {
        const db::RowSet names = c.queryNative(QStringLiteral(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        for (int r = 0; r < names.rowCount(); ++r) {
            const QString table = names.field(r, QStringLiteral("name")).asString();
            const db::RowSet cols = c.queryNative(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            Columns columns;
            for (int i = 0; i < cols.rowCount(); ++i) {
                // Upper-casing makes declared types such as "varchar(20)" and "VARCHAR(20)" map
                // alike.
                const QString type = cols.field(i, QStringLiteral("type")).asString().toUpper();
                const bool pk = cols.field(i, QStringLiteral("pk")).asInteger() > 0;
                QString kind = type;
                // For example, "VARCHAR(50)" becomes "text(50)". An INTEGER column that is not the
                // key stays "INTEGER" and would not match "identity".
                if (const auto m = QRegularExpression(QStringLiteral(R"(^VARCHAR\((\d+)\)$)")).match(type);
                    m.hasMatch())
                    kind = QStringLiteral("text(%1)").arg(m.captured(1));
                else if (type == u"SMALLINT")
                    kind = QStringLiteral("flag");
                else if (type == u"INTEGER" && pk)
                    kind = QStringLiteral("identity");
                else if (type == u"REAL")
                    kind = QStringLiteral("single");
                else if (type == u"DOUBLE")
                    kind = QStringLiteral("double");
                else if (type == u"DATETIME")
                    kind = QStringLiteral("datetime");
                else if (type == u"BLOB")
                    kind = QStringLiteral("binary");
                // Column names are lower-cased here as well, matching the keys readFixture builds.
                columns[cols.field(i, QStringLiteral("name")).asString().toLower()] = kind;
            }
            tables[table.toLower()] = columns;
        }
    } else {
        // The join with information_schema.tables keeps only BASE TABLE rows, so the columns of
        // views are not reported as extra tables. current_schema() limits the result to the schema
        // this connection works in.
        const db::RowSet cols = c.queryNative(QStringLiteral(
            "SELECT c.table_name, c.column_name, c.data_type, c.character_maximum_length, c.is_identity "
            "FROM information_schema.columns c JOIN information_schema.tables t "
            "ON t.table_schema = c.table_schema AND t.table_name = c.table_name "
            "WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE'"));
        // Each row is one column of some table, and the rows of one table may arrive in any order.
        for (int i = 0; i < cols.rowCount(); ++i) {
            const QString type = cols.field(i, QStringLiteral("data_type")).asString();
            QString kind = type;
            // The width comes from character_maximum_length, so character varying(20) becomes
            // "text(20)".
            if (type == u"character varying")
                kind = QStringLiteral("text(%1)")
                           .arg(cols.field(i, QStringLiteral("character_maximum_length")).asInteger());
            else if (type == u"smallint")
                kind = QStringLiteral("flag");
            else if (type == u"integer" && cols.field(i, QStringLiteral("is_identity")).asString() == u"YES")
                kind = QStringLiteral("identity");
            else if (type == u"real")
                kind = QStringLiteral("single");
            else if (type == u"double precision")
                kind = QStringLiteral("double");
            else if (type == u"timestamp without time zone")
                kind = QStringLiteral("datetime");
            else if (type == u"bytea")
                kind = QStringLiteral("binary");
            // operator[] creates the table entry on its first column, and later rows of the same
            // table add to that entry.
            tables[cols.field(i, QStringLiteral("table_name")).asString().toLower()]
                  [cols.field(i, QStringLiteral("column_name")).asString().toLower()] = kind;
        }
    }
    return tables;
}

// Each test starts from the standard schema, built on the connection that the base fixture's SetUp
// provides. The schema's hints are handed to the connection's dialect before createTables runs, so
// the tables are created with those hints in place.
class SchemaTest : public test::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        conn().dialect().setHints(db::Schema::standard().hints());
        db::Schema::standard().createTables(conn());
    }

    // Errors from conn().insert are not caught here. The uniqueness test depends on that to catch
    // db::Error itself.
    void insert(const QString& table, const db::Values& values) { conn().insert(table, values); }
};

// Compares both ways. Every fixture table and column must exist with the same kind, and the
// catalogue may hold no table or column that the fixture lacks. A missing table or column stops
// the test at once, because later lookups on it would mean nothing. Kind mismatches and extras are
// only reported, so one run lists all of them.
TEST_P(SchemaTest, createdTablesAndColumnsMatchTheDataModel)
{
    const Tables expected = readFixture();
    const Tables actual = readCatalogue(conn());

    for (auto t = expected.begin(); t != expected.end(); ++t) {
        ASSERT_TRUE(actual.contains(t.key())) << "missing table " << t.key().toStdString();
        const Columns& have = actual[t.key()];
        for (auto c = t->begin(); c != t->end(); ++c) {
            ASSERT_TRUE(have.contains(c.key()))
                << t.key().toStdString() << " lacks " << c.key().toStdString();
            // "text" in the list leaves the width to the database; every other kind must match.
            if (c.value() == u"text")
                EXPECT_TRUE(have[c.key()].startsWith(u"text("))
                    << t.key().toStdString() << "." << c.key().toStdString();
            else
                EXPECT_EQ(have[c.key()].toStdString(), c.value().toStdString())
                    << t.key().toStdString() << "." << c.key().toStdString();
        }
        // Extra columns are checked only inside the tables the fixture expects. Tables that exist
        // only in the catalogue are caught by the last loop.
        for (auto c = have.begin(); c != have.end(); ++c)
            EXPECT_TRUE(t->contains(c.key()))
                << t.key().toStdString() << " has extra column " << c.key().toStdString();
    }
    for (auto t = actual.begin(); t != actual.end(); ++t)
        EXPECT_TRUE(expected.contains(t.key())) << "extra table " << t.key().toStdString();
}

// The numbered documents of the numbering service: a number names one document in the
// whole database, since lines, ledgers and most statements find a document by number alone.
TEST_P(SchemaTest, aDocumentNumberIsRefusedTwiceInOneOrganisationOrInTwo)
{
    // Each entry pairs a table with the column that holds its number. The loop inserts the same
    // number three times per table.
    const struct
    {
        const char* table;
        const char* column;
    } documents[] = {
        {"Pro_订货单主表", "订单编号"},         {"Pro_生产送货单主表", "送货单号"},
        {"Pro_生产单主表", "生产单号"},         {"Pro_领料计划主表", "计划编号"},
        {"Pro_生产送库单主表", "送库编号"},     {"Pur_采购单主表", "采购单号"},
        {"Pur_购退单主表", "购退单号"},         {"Lib_入库单主表", "入库单号"},
        {"Lib_出库单主表", "出库单号"},         {"Lib_盘点单主表", "盘点单号"},
        {"Lib_其他出库申请单主表", "申请编号"}, {"Cas_收款单主表", "收款单号"},
        {"Cas_付款单主表", "付款单号"},         {"Bas_物料信息表", "物料编号"},
    };
    for (const auto& d : documents) {
        const QString table = QString::fromUtf8(d.table);
        const QString column = QString::fromUtf8(d.column);
        // This first row, in organisation 18, must be accepted; the two later attempts collide
        // with it.
        insert(table,
               {{column, QStringLiteral("X2009031501")}, {QStringLiteral("机构编号"), QStringLiteral("18")}});
        // Organisation 18 tests a plain duplicate. Organisation 19 tests that the organisation
        // column is not part of the unique key, so one number cannot repeat across organisations
        // either.
        for (const char* org : {"18", "19"}) {
            // If an insert succeeds, ADD_FAILURE reports it and the loop goes on to the next case.
            // If it throws, the db::Error must be a unique violation rather than some other
            // refusal, such as a missing required column.
            try {
                insert(table, {{column, QStringLiteral("X2009031501")},
                               {QStringLiteral("机构编号"), QString::fromLatin1(org)}});
                ADD_FAILURE() << d.table << ": second " << d.column << " accepted in organisation " << org;
            } catch (const db::Error& e) {
                EXPECT_TRUE(e.isUniqueViolation()) << d.table << ": " << e.text().toStdString();
            }
        }
        // Exactly one row must remain per table, which also shows that neither refused insert left
        // a row behind.
        const db::RowSet count = conn().query(QStringLiteral("Select Count(*) AS n From %1").arg(table));
        EXPECT_EQ(count.field(0, QStringLiteral("n")).asInteger(), 1) << d.table;
    }
}

TEST_P(SchemaTest, stockFiguresAreStoredAtSinglePrecisionAndMoneyAtDouble)
{
    // 0.1 has no exact binary form. Stored at single precision, it reads back as double(0.1f),
    // about 0.100000001, rather than as the double 0.1.
    insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                              {QStringLiteral("物料编号"), QStringLiteral("00100001")},
                                              {QStringLiteral("实有库存"), 0.1},
                                              {QStringLiteral("库存成本"), 1234567.89}});
    // The division runs in the database, and its result is rounded again when it is written to a
    // single-precision column.
    conn().exec(
        QStringLiteral("Update Lib_库存信息表 Set 平均成本 = 库存成本 / 3 Where (物料编号='00100001')"));
    const db::RowSet stock =
        conn().query(QStringLiteral("Select 实有库存, 库存成本, 平均成本 From Lib_库存信息表"));
    EXPECT_EQ(stock.field(0, QStringLiteral("实有库存")).asFloat(), double(0.1f));
    // Near 1.2 million, single-precision values step in eighths, so 1234567.89 is stored as
    // 1234567.875.
    EXPECT_EQ(stock.field(0, QStringLiteral("库存成本")).asFloat(), double(1234567.89f));
    // Worked example: 1234567.875 / 3 = 411522.625. That value is exact at single precision, whose
    // step near 411522 is 1/32, so it is what 平均成本 must hold.
    EXPECT_EQ(stock.field(0, QStringLiteral("平均成本")).asFloat(), double(float(double(1234567.89f) / 3)));

    // A bank balance of over a million keeps its cents.
    insert(QStringLiteral("Cas_日记帐表"),
           {{QStringLiteral("机构编号"), QStringLiteral("18")}, {QStringLiteral("余额"), 1234567.89}});
    const db::RowSet journal = conn().query(QStringLiteral("Select 余额 From Cas_日记帐表"));
    // A double column returns 1234567.89 exactly; a single-precision column would have returned
    // 1234567.875.
    EXPECT_EQ(journal.field(0, QStringLiteral("余额")).asFloat(), 1234567.89);
}

TEST_P(SchemaTest, flagsAndCountersStartAtZeroAndFlagsHoldOnlyZeroOrOne)
{
    // Only the number is given, so every other column takes its default.
    insert(QStringLiteral("Pro_生产送货单子表"),
           {{QStringLiteral("送货单号"), QStringLiteral("SG20090315001")}});
    // Out-library notes raise the delivered quantity in the database; the delivery save
    // never writes it, so it must start at 0 for the sum to count.
    conn().exec(QStringLiteral(
        "Update Pro_生产送货单子表 Set 已送数量=已送数量 + 4 Where (送货单号='SG20090315001')"));
    // In SQL, NULL + 4 is NULL, so this reads 4 only if 已送数量 has a default of 0 rather than no
    // default.
    EXPECT_EQ(conn()
                  .query(QStringLiteral("Select 已送数量 From Pro_生产送货单子表"))
                  .field(0, QStringLiteral("已送数量"))
                  .asFloat(),
              4.0);

    insert(QStringLiteral("Pro_生产单主表"), {{QStringLiteral("生产单号"), QStringLiteral("PP20090315001")}});
    // The WHERE clause itself checks two defaults: the row is found only if 审批标志 and 完成标志 both
    // start at 0.
    const db::RowSet note =
        conn().query(QStringLiteral("Select 审批标志, 通过标志, 完成标志, 入库数量, 已送数量, 入库状态 From "
                                    "Pro_生产单主表 Where (审批标志=0) AND (完成标志=0)"));
    // Any other count means a flag default is not 0; a second row cannot exist, because the number
    // is unique.
    ASSERT_EQ(note.rowCount(), 1);
    EXPECT_EQ(note.field(0, QStringLiteral("入库数量")).asFloat(), 0.0);
    // The status column must default to this text, not to an empty string or NULL.
    EXPECT_EQ(note.field(0, QStringLiteral("入库状态")).asString(), QStringLiteral("没有"));

    // The database must refuse -1 in a flag column through a constraint. Any db::Error counts; the
    // kind of error is not checked.
    EXPECT_THROW(conn().exec(QStringLiteral("Update Pro_生产单主表 Set 完成标志=-1")), db::Error);
}

// Each view, filled with one small set of rows, answers the statements that read it with the
// columns those statements use.
TEST_P(SchemaTest, viewsAnswerTheirReadersStatements)
{
    // These base rows are one warehouse, one material stored in it, its stock row and one movement
    // type. Each view under test joins some of them, so every joined name can be checked.
    insert(QStringLiteral("Bas_仓库信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                              {QStringLiteral("仓库编号"), QStringLiteral("1801")},
                                              {QStringLiteral("仓库名称"), QStringLiteral("材料仓")}});
    insert(QStringLiteral("Bas_物料信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                              {QStringLiteral("物料编号"), QStringLiteral("00100001")},
                                              {QStringLiteral("物料描述"), QStringLiteral("PP纸")},
                                              {QStringLiteral("规格"), QStringLiteral("A4")},
                                              {QStringLiteral("单位"), QStringLiteral("张")},
                                              {QStringLiteral("库存单位"), QStringLiteral("张")},
                                              {QStringLiteral("仓库编号"), QStringLiteral("1801")},
                                              {QStringLiteral("类别编号"), QStringLiteral("001")}});
    insert(QStringLiteral("Lib_库存信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                              {QStringLiteral("仓库编号"), QStringLiteral("1801")},
                                              {QStringLiteral("物料编号"), QStringLiteral("00100001")},
                                              {QStringLiteral("实有库存"), 40.0},
                                              {QStringLiteral("平均成本"), 2.5},
                                              {QStringLiteral("库存成本"), 100.0}});
    insert(QStringLiteral("Bas_移动类型表"), {{QStringLiteral("类型编号"), QStringLiteral("101")},
                                              {QStringLiteral("类型名称"), QStringLiteral("采购入库")}});
    // One movement on the last day of the range, one after it.
    for (const char* day : {"2009-03-31 00:00:00", "2009-04-01 00:00:00"})
        insert(QStringLiteral("Lib_库存变动表"),
               {{QStringLiteral("机构编号"), QStringLiteral("18")},
                {QStringLiteral("仓库编号"), QStringLiteral("1801")},
                {QStringLiteral("物料编号"), QStringLiteral("00100001")},
                {QStringLiteral("单据日期"),
                 QDateTime::fromString(QString::fromLatin1(day), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                {QStringLiteral("入库数量"), 40.0},
                {QStringLiteral("入库单价"), 2.5},
                {QStringLiteral("类型编号"), QStringLiteral("101")},
                {QStringLiteral("对应单号"), QStringLiteral("IL20090331001")},
                {QStringLiteral("单据类型"), QStringLiteral("入库单")},
                {QStringLiteral("当时库存"), 40.0},
                {QStringLiteral("库存金额"), 100.0},
                {QStringLiteral("创建人"), QStringLiteral("张三")}});
    // Adds a material row for a note that has no header row. The plan query reads only this table
    // and the stock view, so the header is not needed.
    insert(QStringLiteral("Pro_生产单物料领用表"),
           {{QStringLiteral("生产单号"), QStringLiteral("PP20090315001")},
            {QStringLiteral("物料编号"), QStringLiteral("00100001")},
            {QStringLiteral("数量"), 12.0},
            {QStringLiteral("备注"), QStringLiteral("裁切")}});

    // Pick plan: a note's material rows with their stock.
    const db::RowSet plan = conn().query(QStringLiteral(
        "SELECT Pro_生产单物料领用表.物料编号, VIEW_库存信息视图.仓库编号,  VIEW_库存信息视图.实有库存, "
        "VIEW_库存信息视图.物料描述,  "
        "VIEW_库存信息视图.规格, VIEW_库存信息视图.库存单位,  VIEW_库存信息视图.平均成本, "
        "Pro_生产单物料领用表.数量, "
        "Pro_生产单物料领用表.备注 FROM Pro_生产单物料领用表 LEFT OUTER JOIN VIEW_库存信息视图 ON  "
        "Pro_生产单物料领用表.物料编号 = VIEW_库存信息视图.物料编号 Where "
        "(Pro_生产单物料领用表.生产单号='PP20090315001') "
        "Order By Pro_生产单物料领用表.序号"));
    // A LEFT OUTER JOIN would keep this row even without stock. The filled-in view fields checked
    // below show that the view matched on 物料编号.
    ASSERT_EQ(plan.rowCount(), 1);
    EXPECT_EQ(plan.field(0, QStringLiteral("物料描述")).asString(), QStringLiteral("PP纸"));
    EXPECT_EQ(plan.field(0, QStringLiteral("实有库存")).asFloat(), 40.0);
    EXPECT_EQ(plan.field(0, QStringLiteral("平均成本")).asFloat(), 2.5);
    EXPECT_EQ(plan.field(0, QStringLiteral("库存单位")).asString(), QStringLiteral("张"));
    EXPECT_EQ(plan.field(0, QStringLiteral("备注")).asString(), QStringLiteral("裁切"));

    // Stock take: the count sheet of a warehouse, with every column the view promises.
    const db::RowSet sheet = conn().query(
        QStringLiteral("SELECT * From VIEW_库存信息视图 Where  仓库编号='1801'order by 物料编号"));
    ASSERT_EQ(sheet.rowCount(), 1);
    // hasColumn checks only that each column is present, not its value. The list is every field a
    // count sheet reads.
    for (const char* column :
         {"序号",       "物料编号", "仓库编号", "仓位编号", "实有库存", "在途库存", "最低库存量",
          "最高库存量", "平均成本", "最新单价", "库存成本", "机构编号", "备注",     "物料描述",
          "单位",       "规格",     "库存单位", "条形码",   "物料类型", "类别编号"})
        EXPECT_TRUE(sheet.hasColumn(QString::fromUtf8(column))) << column;
    // Without a filter the view still returns one row, so its joins with the material table do not
    // multiply the single stock row.
    EXPECT_EQ(conn().query(QStringLiteral("SELECT * From VIEW_库存信息视图 order by  物料编号")).rowCount(),
              1);

    // Stock flow: the range ends on the day of the first movement and takes it.
    const db::RowSet flow =
        conn().query(QStringLiteral("SELECT * From VIEW_出入库流水视图 Where (单据日期>='2009-03-01') AND "
                                    "(单据日期<='2009-03-31') AND (机构编号='18') "
                                    "AND (物料编号='00100001') Order By 序号"));
    // The first movement is stored at midnight on the range's last day, so it equals the upper
    // bound and is included. The second movement, a day later, falls outside.
    ASSERT_EQ(flow.rowCount(), 1);
    for (const char* column : {"单据日期", "单据类型", "类型名称", "对应单号", "物料编号", "物料描述", "单位",
                               "入库数量", "入库单价", "出库数量", "出库单价", "当时库存", "库存金额",
                               "仓库名称", "创建人", "机构编号", "序号"})
        EXPECT_TRUE(flow.hasColumn(QString::fromUtf8(column))) << column;
    // 类型名称 and 仓库名称 are not stored in the movement table. They show that the view joins the
    // movement type table on 类型编号 and the warehouse table on 仓库编号.
    EXPECT_EQ(flow.field(0, QStringLiteral("类型名称")).asString(), QStringLiteral("采购入库"));
    EXPECT_EQ(flow.field(0, QStringLiteral("仓库名称")).asString(), QStringLiteral("材料仓"));
    // Widening the range to the following month takes in the second movement as well, giving two
    // rows.
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT * From VIEW_出入库流水视图 Where (单据日期>='2009-03-01') "
                                        "AND (单据日期<='2009-04-30') "
                                        "AND (机构编号='18') Order By 物料编号,序号"))
                  .rowCount(),
              2);

    // Receivable statement detail.
    insert(QStringLiteral("Bas_客户信息表"), {{QStringLiteral("客户编号"), QStringLiteral("18200001")},
                                              {QStringLiteral("客户名称"), QStringLiteral("美美广告")},
                                              {QStringLiteral("机构编号"), QStringLiteral("18")}});
    // The receivable row holds 1000 billed and 300 received. The view must add the customer's
    // name, which it takes from the customer table through 客户编号.
    insert(QStringLiteral("Cas_应收款信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                {QStringLiteral("客户编号"), QStringLiteral("18200001")},
                                                {QStringLiteral("日期"), QDate(2009, 3, 31)},
                                                {QStringLiteral("对应单号"), QStringLiteral("PA20090331001")},
                                                {QStringLiteral("订单编号"), QStringLiteral("PA20090331001")},
                                                {QStringLiteral("单据金额"), 1000.0},
                                                {QStringLiteral("已收金额"), 300.0},
                                                {QStringLiteral("单据类别"), QStringLiteral("订货单")},
                                                {QStringLiteral("款项类别"), QStringLiteral("应收货款")}});
    const db::RowSet receivables =
        conn().query(QStringLiteral("Select * From VIEW_应收统计视图 Where (机构编号='18') AND "
                                    "(日期>='2009-03-01') AND (日期<='2009-03-31') Order By 日期"));
    ASSERT_EQ(receivables.rowCount(), 1);
    // The detail columns, from 物料编号 to 金额合计, must exist even though no order detail rows were
    // inserted. A view joined outward still shows them, empty.
    for (const char* column :
         {"对应单号", "日期", "单据金额", "已收金额", "单据类别", "款项类别", "客户编号", "客户名称",
          "订单编号", "机构编号", "物料编号", "物料描述", "单位", "数量", "单价", "金额合计"})
        EXPECT_TRUE(receivables.hasColumn(QString::fromUtf8(column))) << column;
    EXPECT_EQ(receivables.field(0, QStringLiteral("客户名称")).asString(), QStringLiteral("美美广告"));
    EXPECT_EQ(receivables.field(0, QStringLiteral("单据金额")).asFloat(), 1000.0);

    // Payable statement detail: 机构编号 stands unqualified next to the view.
    insert(QStringLiteral("Cas_应付款信息表"), {{QStringLiteral("机构编号"), QStringLiteral("18")},
                                                {QStringLiteral("供应商编号"), QStringLiteral("183001")},
                                                {QStringLiteral("入库单号"), QStringLiteral("IL20090331001")},
                                                {QStringLiteral("对应单号"), QStringLiteral("PO20090330001")},
                                                {QStringLiteral("日期"), QDate(2009, 3, 31)},
                                                {QStringLiteral("单据金额"), 100.0},
                                                {QStringLiteral("已付金额"), 0.0}});
    // Two detail rows on one in-note: 30 and 10 units at 2.5, giving totals of 75 and 25.
    for (double quantity : {30.0, 10.0})
        insert(QStringLiteral("Lib_入库单子表"),
               {{QStringLiteral("入库单号"), QStringLiteral("IL20090331001")},
                {QStringLiteral("物料编号"), QStringLiteral("00100001")},
                {QStringLiteral("单据数量"), quantity},
                {QStringLiteral("单据单位"), QStringLiteral("张")},
                {QStringLiteral("单价"), 2.5},
                {QStringLiteral("金额合计"), quantity * 2.5},
                {QStringLiteral("费用金额"), 0.0}});
    // An unqualified name in the WHERE clause must resolve to exactly one column, or the statement
    // fails as ambiguous. Because it runs, VIEW_入库单视图 has no column of that name.
    const db::RowSet payables = conn().query(
        QStringLiteral("SELECT Cas_应付款信息表.供应商编号, Cas_应付款信息表.对应单号, "
                       "Cas_应付款信息表.入库单号, Cas_应付款信息表.已付金额, "
                       "Cas_应付款信息表.日期, Cas_应付款信息表.单据金额 - Cas_应付款信息表.已付金额 AS "
                       "应付差额, VIEW_入库单视图.物料描述, "
                       "VIEW_入库单视图.单据数量, VIEW_入库单视图.单据单位, VIEW_入库单视图.单价, "
                       "VIEW_入库单视图.金额合计, VIEW_入库单视图.费用金额 "
                       "FROM Cas_应付款信息表 LEFT OUTER JOIN VIEW_入库单视图 ON Cas_应付款信息表.入库单号 = "
                       "VIEW_入库单视图.入库单号 "
                       "Where (Cas_应付款信息表.日期>='2009-03-01') AND "
                       "(Cas_应付款信息表.日期<='2009-03-31') And (机构编号='18') "
                       "AND (Cas_应付款信息表.完成标志=0) Order By Cas_应付款信息表.日期"));
    // The join repeats the payable row once per detail row of its in-note, so there are two rows.
    // 应付差额 is 100 - 0 = 100 on each. The quantities are summed because the row order within one
    // date is not fixed: 30 + 10 = 40.
    ASSERT_EQ(payables.rowCount(), 2);
    EXPECT_EQ(payables.field(0, QStringLiteral("物料描述")).asString(), QStringLiteral("PP纸"));
    EXPECT_EQ(payables.field(0, QStringLiteral("应付差额")).asFloat(), 100.0);
    EXPECT_EQ(payables.field(0, QStringLiteral("单据数量")).asFloat() +
                  payables.field(1, QStringLiteral("单据数量")).asFloat(),
              40.0);
}

ERP_ON_EVERY_BACKEND(SchemaTest);

// A database set up before the memo window's function entered the installation data gets its
// catalogue row when the administrator upgrades it at a workstation's start, once however often
// it starts.
class CatalogueAtStartTest : public test::InstalledDatabaseTest
{
protected:
    // Counts the catalogue rows with the memo window's function name; the selected columns matter
    // only to the count.
    int memoRows()
    {
        return conn()
            .query(QStringLiteral(
                "Select 功能编号, 父功能号 From Sys_系统功能表 Where (功能名称='备忘录信息管理')"))
            .rowCount();
    }
};

TEST_P(CatalogueAtStartTest, aStartAddsTheMissingFunctionOnce)
{
    // This precondition ensures that the deletion below really removes the row the start must
    // restore.
    ASSERT_EQ(memoRows(), 1) << "a new database has it from the installation data";
    conn().exec(QStringLiteral("Delete From Sys_系统功能表 Where (功能名称='备忘录信息管理')"));
    // As the build before the row left it.
    conn().exec(QStringLiteral("Update Sys_数据库版本表 Set 版本号='7'"));
    // Answers the start's sign-in request with a fixed pair of strings, so the upgrade proceeds
    // without a prompt. The string argument is ignored.
    app::StartUp::setUpgradeSignIn([](const QString&) {
        return std::optional<app::StartUp::UpgradeSignIn>(
            {QStringLiteral("180001"), QStringLiteral("180001")});
    });

    // The start reads its connection from Database.bin in the directory it is given. The file
    // mirrors this test database's settings section by section, so both starts reach the same
    // database that conn() checks afterwards.
    QTemporaryDir dir;
    const db::ConnectionSettings s = database().settings();
    QFile file(QDir(dir.path()).filePath(QStringLiteral("Database.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Backend]\nBackend=" + db::backendName(s.backend).toUtf8() +
               "\n[Server]\nServer=" + s.server.toUtf8() + "\n[User]\nUser=" + s.login.toUtf8() +
               "\n[Password]\nPWD=" + s.password.toUtf8() + "\n[DBName]\nDBName=" + s.database.toUtf8() +
               "\n");
    file.close();
    // The start compares the workstation's day with the server's.
    core::Clock::set(QDateTime::currentDateTime());
    // Two starts are run. The first must add the row, and the second must find it and add nothing,
    // so the count after both is 1.
    for (int start = 0; start < 2; ++start) {
        // Each start gets its own StartUp and Connection. It must end Ready; otherwise the last
        // message the start showed is printed.
        app::StartUp startUp(dir.path());
        db::Connection connection;
        ASSERT_EQ(startUp.run(connection), app::StartUp::Result::Ready)
            << messages().lastText().toStdString();
    }
    // The clock and the sign-in hook are global, so both are restored before the checks.
    core::Clock::reset();
    app::StartUp::setUpgradeSignIn({});
    const db::RowSet rows = conn().query(
        QStringLiteral("Select 功能编号, 父功能号 From Sys_系统功能表 Where (功能名称='备忘录信息管理')"));
    ASSERT_EQ(rows.rowCount(), 1);
    // The restored row must carry these particular numbers, not merely exist under the right name.
    EXPECT_EQ(rows.field(0, QStringLiteral("功能编号")).asString(), QStringLiteral("808"));
    EXPECT_EQ(rows.field(0, QStringLiteral("父功能号")).asString(), QStringLiteral("8"));
}

ERP_ON_EVERY_BACKEND(CatalogueAtStartTest);

} // namespace
