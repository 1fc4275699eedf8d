// The rewrite of statements in the system's own form, checked as text. What they return on
// a real server is checked in test_connection.cpp.
#include "db/Dialect.h"
#include "db/Error.h"
#include "tests/Printers.h"

#include <QSqlError>
#include <gtest/gtest.h>

using db::Backend;
using db::Dialect;

namespace {

// One row of the rewrite table: the statement as the windows write it and the text the SQLite and
// PostgreSQL dialects must produce from it. SQL Server has no column because the test expects it
// to get the input back unchanged.
struct Case
{
    // Used as the generated test's name, so each must be unique and made only of letters, digits
    // and underscores, as googletest requires of parameter names.
    const char* name;
    const char* in;
    // Expected on SQLite, and on PostgreSQL too wherever postgres is null.
    const char* sqlite;
    const char* postgres; // nullptr: same as sqlite
};

// Worked cases. In "top", TOP 1 is removed and LIMIT 1 is put at the very end, after an ORDER BY
// when there is one. In the union cases, each branch that had a TOP is wrapped in its own
// sub-select, aliased erp_top1, erp_top2 by its position, so its LIMIT stays with that branch and
// does not bind the whole union. PostgreSQL also lowercases names that were bracketed, so [Order]
// becomes "order", while SQLite keeps their case.
const Case kCases[] = {
    {"top", "Select TOP 1 * From Bas_机构信息表", "Select * From Bas_机构信息表 LIMIT 1", nullptr},
    {"topOrderDesc", "Select TOP 5 用户编号 From Sys_用户信息表 Order By 用户编号 DESC",
     "Select 用户编号 From Sys_用户信息表 Order By 用户编号 DESC LIMIT 5", nullptr},
    {"topDistinct", "SELECT DISTINCT TOP 3 a FROM t", "SELECT DISTINCT a FROM t LIMIT 3", nullptr},
    {"topInSubselect", "Select * From t Where x=(Select TOP 1 y From u Order By y)",
     "Select * From t Where x=(Select y From u Order By y LIMIT 1)", nullptr},
    {"getDate", "Select GetDate() AS 服务器日期 From Bas_机构信息表",
     "Select datetime('now','localtime') AS 服务器日期 From Bas_机构信息表",
     "Select CAST(clock_timestamp() AS timestamp(0)) AS 服务器日期 From Bas_机构信息表"},
    {"getDateUpper", "Update t Set 审批日期=GETDATE() Where a='1'",
     "Update t Set 审批日期=datetime('now','localtime') Where a='1'",
     "Update t Set 审批日期=CAST(clock_timestamp() AS timestamp(0)) Where a='1'"},
    {"left", "Select * From Bas_移动类型表 Where (Left(类型编号,1)='1') Order By 类型编号",
     "Select * From Bas_移动类型表 Where (substr(类型编号,1,1)='1') Order By 类型编号", nullptr},
    {"leftNested", "Select Left(Left(a,3),2) From t", "Select substr(substr(a,1,3),1,2) From t", nullptr},
    {"leftJoinIsNotAFunction", "Select * From a LEFT JOIN b ON a.x=b.x",
     "Select * From a LEFT JOIN b ON a.x=b.x", nullptr},
    {"dbo", "SELECT dbo.Lib_库存信息表.* FROM dbo.Lib_库存信息表",
     "SELECT Lib_库存信息表.* FROM Lib_库存信息表", nullptr},
    {"bracketsAndDatabase", "Select * From Lumra_EAP_DB.dbo.[Bas_机构信息表]",
     "Select * From \"Bas_机构信息表\"", "Select * From \"bas_机构信息表\""},
    {"bracketedNamesKeepTheirQuoting", "Select [机构 名称], [Order] From t",
     "Select \"机构 名称\", \"Order\" From t", "Select \"机构 名称\", \"order\" From t"},
    {"exponentStaysOneNumber", "Select * From Lib_库存信息表 Where 实有库存 > 1e5 Or 实有库存 < 2.5E-3",
     "Select * From Lib_库存信息表 Where 实有库存 > 1e5 Or 实有库存 < 2.5E-3", nullptr},
    {"topInsideAFunctionArgument",
     "Select IsNull((Select TOP 1 单价 From Pur_采购单子表 Where 物料编号='x' Order By 序号 Desc),0) AS p "
     "From t",
     "Select coalesce((Select 单价 From Pur_采购单子表 Where 物料编号='x' Order By 序号 Desc LIMIT 1),0) AS "
     "p From t",
     nullptr},
    {"likeInsideAFunctionArgument", "Select IsNull((Select Count(*) From t Where a Like '%x%'),0) From u",
     "Select coalesce((Select Count(*) From t Where a Like '%x%'),0) From u",
     "Select coalesce((Select Count(*) From t Where a ILIKE '%x%'),0) From u"},
    {"commentInsideAnArgumentKeepsItsLineEnd", "Select IsNull(Sum(a) -- 应收\n, 0) As s From t",
     "Select coalesce(Sum(a) -- 应收\n, 0) As s From t", nullptr},
    {"topOnEachBranchOfAUnion", "Select TOP 1 a From t Union All Select TOP 2 b From u Order By 1",
     "SELECT * FROM (Select a From t LIMIT 1) AS erp_top1 Union All SELECT * FROM (Select b From u LIMIT 2) "
     "AS "
     "erp_top2 Order By 1",
     nullptr},
    {"topOnOneBranchOfAUnion", "Select TOP 1 a From t Union Select b From u",
     "SELECT * FROM (Select a From t LIMIT 1) AS erp_top1 Union Select b From u", nullptr},
    {"numberAgainstKeyword", "UPdate Cas_应收款信息表 Set 已收金额=已收金额 + 100.0000Where (单据编号='A')",
     "UPdate Cas_应收款信息表 Set 已收金额=已收金额 + 100.0000 Where (单据编号='A')", nullptr},
    {"likeIgnoresCase", "Select * From t Where 名称 Like '%ab%'", "Select * From t Where 名称 Like '%ab%'",
     "Select * From t Where 名称 ILIKE '%ab%'"},
    {"unicodeLiteral", "Select * From t Where a=N'中文'", "Select * From t Where a='中文'", nullptr},
    {"quotedTextUntouched", "Select 'Select TOP 1 dbo.x Left(a,1) GetDate()' From t",
     "Select 'Select TOP 1 dbo.x Left(a,1) GetDate()' From t", nullptr},
    {"nestedJoins",
     "SELECT * FROM A LEFT OUTER JOIN B LEFT OUTER JOIN C ON B.k = C.k ON A.k = B.k Where A.x=1",
     "SELECT * FROM A LEFT OUTER JOIN (B LEFT OUTER JOIN C ON B.k = C.k) ON A.k = B.k Where A.x=1", nullptr},
    {"flatJoinsUntouched", "SELECT * FROM A LEFT OUTER JOIN B ON A.k=B.k RIGHT OUTER JOIN C ON C.k=A.k",
     "SELECT * FROM A LEFT OUTER JOIN B ON A.k=B.k RIGHT OUTER JOIN C ON C.k=A.k", nullptr},
    {"isNullAndLen", "Select IsNull(a,0), Len(b) From t", "Select coalesce(a,0), length(rtrim(b)) From t",
     nullptr},
};

// An empty fixture whose only job is to let TEST_P take a Case from kCases as its parameter.
class DialectRewrite : public ::testing::TestWithParam<Case>
{
};

// Each case is run through three separately built Dialects, so nothing one backend does can carry
// over to another.
TEST_P(DialectRewrite, GivesEachBackendItsForm)
{
    const Case& c = GetParam();
    EXPECT_EQ(Dialect(Backend::SQLite).translate(QString::fromUtf8(c.in)).toStdString(),
              std::string(c.sqlite));
    EXPECT_EQ(Dialect(Backend::PostgreSQL).translate(QString::fromUtf8(c.in)).toStdString(),
              std::string(c.postgres ? c.postgres : c.sqlite));
    // SQL Server must return the input byte for byte, even where the other two rewrite it heavily.
    EXPECT_EQ(Dialect(Backend::SqlServer).translate(QString::fromUtf8(c.in)).toStdString(),
              std::string(c.in));
}

// The lambda names each instance after Case::name, so a failure shows up as, for example,
// Forms/DialectRewrite.GivesEachBackendItsForm/topDistinct.
INSTANTIATE_TEST_SUITE_P(Forms, DialectRewrite, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Dialect, DateTextNextToADateTimeColumnMeansMidnightOnSqlite)
{
    Dialect d(Backend::SQLite);
    // The first hint list names the date-time columns and the second is left empty. Only literals
    // compared with a listed column are widened.
    d.setHints({{QStringLiteral("单据日期")}, {}});
    // '2026-1-5' next to 单据日期, with or without the t. prefix, becomes the zero-padded '2026-01-05
    // 00:00:00'. The same kind of text compared with 备注 is left as it was, because that column is
    // not in the hints.
    EXPECT_EQ(d.translate(QStringLiteral(
                  "Select * From t Where (t.单据日期>='2026-1-5') And (单据日期<='2026-12-12') "
                  "And 备注='2026-12-12'")),
              QStringLiteral("Select * From t Where (t.单据日期>='2026-01-05 00:00:00') And "
                             "(单据日期<='2026-12-12 00:00:00') And 备注='2026-12-12'"));
    // Both bounds of a BETWEEN count as compared with the column, so each one gains the midnight
    // time.
    EXPECT_EQ(
        d.translate(QStringLiteral("Select * From t Where 单据日期 Between '2026-12-01' And '2026-12-31'")),
        QStringLiteral(
            "Select * From t Where 单据日期 Between '2026-12-01 00:00:00' And '2026-12-31 00:00:00'"));
}

TEST(Dialect, PlainSelectOfAnIdentityTableKeepsInsertionOrder)
{
    Dialect d(Backend::PostgreSQL);
    // The second hint list names tables whose plain selects are given an order. It is written in
    // lowercase but still matches Sys_操作流水表 in the statement, so the lookup ignores case.
    d.setHints({{}, {QStringLiteral("sys_操作流水表")}});
    // ORDER BY 序号 is placed before the LIMIT that replaces TOP 1, so the limit applies to rows
    // already in insertion order.
    EXPECT_EQ(d.translate(QStringLiteral("Select TOP 1 * From Sys_操作流水表 Where 机构编号='18'")),
              QStringLiteral("Select * From Sys_操作流水表 Where 机构编号='18' ORDER BY 序号 LIMIT 1"));
    // an order of its own, a join, or an aggregate (inside a function too) is left alone
    for (const char* s : {"Select * From Sys_操作流水表 Order By 日期", "Select Count(*) From Sys_操作流水表",
                          "Select * From Sys_操作流水表 a Join b On a.x=b.x", "Select * From Other",
                          "Select coalesce(Sum(金额),0) As s From Sys_操作流水表 Where (客户编号='C1')"})
        EXPECT_EQ(d.translate(QString::fromUtf8(s)), QString::fromUtf8(s)) << s;
    // an aggregate in a sub-select of the list does not make the outer select one row
    EXPECT_EQ(d.translate(QStringLiteral("Select (Select Max(x) From u) As m From Sys_操作流水表")),
              QStringLiteral("Select (Select Max(x) From u) As m From Sys_操作流水表 ORDER BY 序号"));
}

TEST(Dialect, RefusesWhatItCannotRunAndNamesTheStatement)
{
    // The refused forms are: TOP with PERCENT, TOP with a count that is not a literal, TOP on an
    // UPDATE, and Left with one argument instead of two.
    for (const char* s : {"Select TOP 10 PERCENT * From t", "Select TOP n * From t",
                          "Update TOP (5) t Set a=1", "Select Left(a) From t"}) {
        try {
            Dialect(Backend::SQLite).translate(QString::fromUtf8(s));
            // Reached only when translate returns instead of throwing, which turns a silent
            // acceptance into a failure that names the statement.
            ADD_FAILURE() << "accepted: " << s;
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::Error::Kind::Unsupported);
            // The error must carry the statement exactly as it was given, not a partly rewritten
            // text.
            EXPECT_EQ(e.statement(), QString::fromUtf8(s));
        }
    }
}

// What one server would run and another would not, or what no statement of the windows
// contains, is refused on every backend before it reaches a server.
TEST(Dialect, RefusesUnknownFunctionsTableHintsAndASecondStatement)
{
    struct Case
    {
        const char* statement;
        // Checked against serverText(), so the refusal's message points to the very word or part
        // that caused it.
        const char* named; // the part the refusal names
    } cases[] = {
        {"Select Convert(varchar(10), 单据日期, 120) From t", "Convert"},
        {"Select * From t Where DateDiff(day, 单据日期, GetDate()) > 3", "DateDiff"},
        {"Select dbo.fn_余额(客户编号) From t", "fn_余额"},
        {"Select * From Bas_物料信息表 With (NoLock) Where 物料编号='x'", "NoLock"},
        {"Select * From Bas_物料信息表 With(Index(IX_1))", "WITH"},
        {"Select * From Bas_物料信息表 (nolock)", "nolock"},
        {"Select * From t Where a='1'; Delete From t", "第二条语句"},
        {"Select * From t Where a='1';Drop Table t;", "第二条语句"},
    };
    // SQL Server is included on purpose: although it otherwise gets its statements back untouched,
    // these forms must still be refused there.
    for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL, Backend::SqlServer})
        for (const Case& c : cases) {
            const QString statement = QString::fromUtf8(c.statement);
            try {
                Dialect(backend).translate(statement);
                ADD_FAILURE() << "accepted on " << db::backendName(backend).toStdString() << ": "
                              << c.statement;
            } catch (const db::Error& e) {
                EXPECT_EQ(e.kind(), db::Error::Kind::Unsupported) << c.statement;
                EXPECT_EQ(e.statement(), statement);
                // e.what() is streamed on failure so the whole message can be read when the named
                // part is missing.
                EXPECT_TRUE(e.serverText().contains(QString::fromUtf8(c.named))) << e.what();
            }
        }
    // a ';' that only ends the statement, the functions the windows use, a table's column
    // list and a type in CAST are all accepted
    for (const char* s :
         {"Select * From t Where a='x;y';", "Insert Into dbo.t(a, b) Values (Left('ab',1), 2)",
          "Select Count(*), Sum(IsNull(a,0)), Max(Len(RTrim(b))), Upper(c) From t",
          "Select Cast(a As varchar(20)) From t"})
        EXPECT_NO_THROW(Dialect(Backend::PostgreSQL).translate(QString::fromUtf8(s))) << s;
}

TEST(Dialect, LiteralsAreBoundAndEachShapeIsCompiledOnce)
{
    Dialect pg(Backend::PostgreSQL);
    QVariantList first, second;
    // The out list is filled with the literals that were taken out of the text, in the order they
    // appear.
    const auto a = pg.compile(QStringLiteral("Select * From t Where a='x' And b=1 And c=2.5"), {}, &first);
    const auto b =
        pg.compile(QStringLiteral("Select * From t Where a='O''Neil' And b=7 And c=1e5"), {}, &second);
    // Both statements have the same shape once their literals are replaced, so compile must hand
    // back the very same compiled object, not an equal copy.
    EXPECT_EQ(a.get(), b.get()) << "the same shape was compiled twice";
    // a number keeps the type its literal had, also where nothing else gives it one
    EXPECT_EQ(a->sql,
              QStringLiteral("Select * From t Where a=? And b=CAST(? AS integer) And c=CAST(? AS numeric)"));
    // Literals are unquoted and typed: 'x' becomes a string, 1 an int, 2.5 a double. In the second
    // statement 'O''Neil' loses its doubled quote and 1e5 becomes 100000.0.
    EXPECT_EQ(first, (QVariantList{QStringLiteral("x"), 1, 2.5}));
    EXPECT_EQ(second, (QVariantList{QStringLiteral("O'Neil"), 7, 100000.0}));

    // What belongs to the statement's shape stays in its text: TOP's count, ORDER BY
    // positions, a type's length, the ESCAPE character.
    Dialect lite(Backend::SQLite);
    QVariantList values;
    auto c =
        lite.compile(QStringLiteral("Select TOP 5 Cast(a As varchar(20)), b From t Where c Like '%x\\%%' "
                                    "ESCAPE '\\' Order By 2"),
                     {}, &values);
    // Only the LIKE pattern becomes a placeholder. TOP's 5 turns into LIMIT 5, and varchar(20),
    // the ESCAPE character and the position in Order By 2 stay as text, because binding them would
    // change the statement's meaning.
    EXPECT_EQ(c->sql,
              QStringLiteral("Select Cast(a As varchar(20)), b From t Where c Like ? ESCAPE '\\' Order By 2 "
                             "LIMIT 5"));
    EXPECT_EQ(values, QVariantList{QStringLiteral("%x\\%%")});

    // the caller's values and the literals, in the order they stand
    c = lite.compile(QStringLiteral("Update t Set a=?, b='q' Where c=?"),
                     {QStringLiteral("p1"), QStringLiteral("p3")}, &values);
    // The caller's placeholders and the extracted literal share one ordering. The values come out
    // as p1, then 'q', then p3, matching the ? marks from left to right.
    EXPECT_EQ(c->sql, QStringLiteral("Update t Set a=?, b=? Where c=?"));
    EXPECT_EQ(values, (QVariantList{QStringLiteral("p1"), QStringLiteral("q"), QStringLiteral("p3")}));
    // Two ? marks with one value given is a mismatch, and compile reports it with a db::Error.
    EXPECT_THROW(lite.compile(QStringLiteral("Update t Set a=? Where c=?"), {1}, &values), db::Error);

    // a value compared with a date-time column is marked to mean midnight
    lite.setHints({{QStringLiteral("单据日期")}, {}});
    c = lite.compile(QStringLiteral("Select * From t Where 单据日期>='2026-1-5' And 备注='2026-1-5'"), {},
                     &values);
    // Both quoted dates are bound, which gives two values. Only the one next to the hinted 单据日期 is
    // flagged as a date, so the server side can treat it as midnight.
    ASSERT_EQ(c->values.size(), 2u);
    EXPECT_TRUE(c->values[0].dateContext);
    EXPECT_FALSE(c->values[1].dateContext);
}

// A statement of a shape seen before with other literals takes its compiled form from that
// one: whatever came before, each compiles as it would on its own, with its own values, and a
// literal that belongs to the shape (an ESCAPE character, a column's alias) is never taken
// for another one's.
TEST(Dialect, AStatementCompilesAsOnItsOwnWhateverWasSentBefore)
{
    // The statements come in pairs that differ only in their literals. The ESCAPE character, the
    // column alias 'x' versus 'y', a doubled quote inside a value, and an apostrophe inside a --
    // comment are the cases where part of the text could wrongly be taken as a literal that
    // another statement of the same shape can replace.
    const char* sequence[] = {
        "Select TOP 1 * From Bas_物料信息表 Where 物料编号='M1'",
        "Select TOP 1 * From Bas_物料信息表 Where 物料编号='O''Neil'",
        "Select TOP 1 * From Bas_物料信息表 Where 物料编号=''",
        "Select TOP 1 * From Bas_物料信息表 Where 物料编号=N'铝塑板'",
        "Select * From t Where c Like '%x%' ESCAPE '\\'",
        "Select * From t Where c Like '%y%' ESCAPE '!'",
        "Select a 'x', b From t Where c='1'",
        "Select a 'y', b From t Where c='2'",
        "Update t Set a=?, b='q' Where c=?",
        "Update t Set a=?, b='r' Where c=?",
        "Select * From t Where 单据日期>='2026-1-5' And 备注='2026-1-5'",
        "Select * From t Where 单据日期>='2026-2-6' And 备注='x'",
        "Select * From t Where a='x' And b=1",
        "Select * From t Where a='y' And b=2",
        "Select [a b] From t Where c='it''s'",
        "Select [a b] From t Where c='its'",
        "Select a From t Where c='x' -- it's",
        "Select a From t Where c='y' -- it's",
        "Update t Set a=a+?, b=1 Where c=? And d=2.5",
        "Update t Set a=?, b='q' Where c=? And d=2.5",
    };
    // SQL Server is left out of this loop, since its statements are passed through rather than
    // compiled from a shape.
    for (const Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        // warm keeps its cache across all rounds and statements. A new fresh dialect per statement
        // gives the result with nothing cached to compare against.
        Dialect warm(backend);
        warm.setHints({{QStringLiteral("单据日期")}, {}});
        // four rounds: a text is found by its shape the second time, by its text the third
        // (the fourth with a literal of its own)
        for (int round = 0; round < 4; ++round)
            for (const char* text : sequence) {
                const QString statement = QString::fromUtf8(text);
                // Every statement with ? marks here has exactly two of them, so the fixed pair p1,
                // 2 always matches the count compile checks.
                const QVariantList params =
                    statement.contains(u'?') ? QVariantList{QStringLiteral("p1"), 2} : QVariantList{};
                Dialect fresh(backend);
                fresh.setHints({{QStringLiteral("单据日期")}, {}});
                QVariantList got, expected;
                const auto c = warm.compile(statement, params, &got);
                const auto e = fresh.compile(statement, params, &expected);
                EXPECT_EQ(c->sql, e->sql) << text;
                EXPECT_EQ(got, expected) << text;
                // ASSERT rather than EXPECT, so the loop below never indexes past the end of the
                // shorter list.
                ASSERT_EQ(c->values.size(), e->values.size()) << text;
                for (size_t i = 0; i < c->values.size(); ++i) {
                    // Beyond the final SQL and values, each bound value's source and date flag
                    // must match, so a cached form cannot reuse another statement's classification
                    // of its literals.
                    EXPECT_EQ(c->values[i].source, e->values[i].source) << text;
                    EXPECT_EQ(c->values[i].dateContext, e->values[i].dateContext) << text;
                }
            }
    }
}

// Each backend's own statements for a transaction with a savepoint in it. SQL Server's
// savepoints are SAVE/ROLLBACK TRANSACTION, and it has no RELEASE.
TEST(BackendRules, AnAppendReturnsItsIdentityTheBackendsOwnWay)
{
    const QString insert = QStringLiteral("INSERT INTO t (a,b) VALUES (?,?)");
    // Each backend reports the new row's identity in its own way: SQLite leaves the statement as
    // it is, PostgreSQL appends RETURNING, and SQL Server puts OUTPUT INSERTED before VALUES.
    const std::pair<Backend, const char*> cases[] = {
        {Backend::SQLite, "INSERT INTO t (a,b) VALUES (?,?)"}, // the connection knows its last rowid
        {Backend::PostgreSQL, "INSERT INTO t (a,b) VALUES (?,?) RETURNING 序号"},
        {Backend::SqlServer, "INSERT INTO t (a,b) OUTPUT INSERTED.序号 VALUES (?,?)"},
    };
    for (const auto& [backend, expected] : cases)
        EXPECT_EQ(
            db::BackendRules::of(backend).returningIdentity(insert, QStringLiteral("序号")).toStdString(),
            expected)
            << db::backendName(backend).toStdString();
    // Only SQLite holds the whole database for an open transaction.
    EXPECT_TRUE(db::BackendRules::of(Backend::SQLite).transactionsWriteAlone());
    EXPECT_FALSE(db::BackendRules::of(Backend::PostgreSQL).transactionsWriteAlone());
    EXPECT_FALSE(db::BackendRules::of(Backend::SqlServer).transactionsWriteAlone());
}

TEST(BackendRules, TransactionStatementsOfEachBackend)
{
    using db::TransactionStep;
    struct Case
    {
        Backend backend;
        // release is empty for SQL Server because its list for committing a savepoint has no
        // statements, and joining an empty list gives "".
        const char *begin, *savepoint, *release, *undoSavepoint, *commit, *rollback;
    } cases[] = {
        {Backend::SQLite, "BEGIN IMMEDIATE", "SAVEPOINT erp_sp1", "RELEASE SAVEPOINT erp_sp1",
         "ROLLBACK TO SAVEPOINT erp_sp1;RELEASE SAVEPOINT erp_sp1", "COMMIT", "ROLLBACK"},
        {Backend::PostgreSQL, "BEGIN", "SAVEPOINT erp_sp1", "RELEASE SAVEPOINT erp_sp1",
         "ROLLBACK TO SAVEPOINT erp_sp1;RELEASE SAVEPOINT erp_sp1", "COMMIT", "ROLLBACK"},
        {Backend::SqlServer, "BEGIN TRANSACTION", "SAVE TRANSACTION erp_sp1", "",
         "ROLLBACK TRANSACTION erp_sp1", "COMMIT TRANSACTION", "ROLLBACK TRANSACTION"},
    };
    for (const Case& c : cases) {
        const Dialect d(c.backend);
        const std::string name = db::backendName(c.backend).toStdString();
        // Each step may yield several statements. They are joined with ';' only to compare them as
        // one string.
        auto text = [&](TransactionStep step, int depth) {
            return d.transactionStatements(step, depth).join(u';').toStdString();
        };
        // Depth 0 is the outer transaction and depth 1 a nested one, done as a savepoint named
        // erp_sp1 after its depth.
        EXPECT_EQ(text(TransactionStep::Begin, 0), c.begin) << name;
        EXPECT_EQ(text(TransactionStep::Begin, 1), c.savepoint) << name;
        EXPECT_EQ(text(TransactionStep::Commit, 1), c.release) << name;
        // On SQLite and PostgreSQL, undoing a savepoint takes two statements: it rolls back to it
        // and then releases it, so it is not left open.
        EXPECT_EQ(text(TransactionStep::Rollback, 1), c.undoSavepoint) << name;
        EXPECT_EQ(text(TransactionStep::Commit, 0), c.commit) << name;
        EXPECT_EQ(text(TransactionStep::Rollback, 0), c.rollback) << name;
    }
}

// A transaction the server gave up for another's sake is told apart from a duplicate and
// from any other failure, by each server's own codes.
TEST(BackendRules, TellsConflictsAndDuplicatesApartByTheServersCodes)
{
    using K = db::Error::Kind;
    struct Case
    {
        Backend backend;
        const char* code;
        const char* text;
        K kind;
    } cases[] = {
        {Backend::PostgreSQL, "40001", "could not serialize access due to concurrent update", K::Conflict},
        {Backend::PostgreSQL, "40P01", "deadlock detected", K::Conflict},
        {Backend::PostgreSQL, "23505", "duplicate key value violates unique constraint", K::UniqueViolation},
        {Backend::PostgreSQL, "57P01", "terminating connection due to administrator command", K::Connection},
        {Backend::PostgreSQL, "42P01", "relation \"t\" does not exist", K::Statement},
        {Backend::SQLite, "5", "database is locked", K::Conflict},
        {Backend::SQLite, "6", "database table is locked", K::Conflict},
        {Backend::SQLite, "517", "database is locked", K::Conflict},
        {Backend::SQLite, "2067", "UNIQUE constraint failed: t.a", K::UniqueViolation},
        {Backend::SQLite, "19", "UNIQUE constraint failed: t.a", K::UniqueViolation},
        {Backend::SQLite, "1", "no such table: t", K::Statement},
        {Backend::SqlServer, "1205", "Transaction was deadlocked on lock resources", K::Conflict},
        {Backend::SqlServer, "2627", "Violation of PRIMARY KEY constraint", K::UniqueViolation},
    };
    for (const Case& c : cases) {
        // The fourth constructor argument is the driver's native error code, which classify reads
        // together with the text.
        const QSqlError error(QStringLiteral("driver"), QString::fromUtf8(c.text), QSqlError::StatementError,
                              QString::fromUtf8(c.code));
        // For example, PostgreSQL 40P01 and SQL Server 1205 are both Conflict. PostgreSQL 57P01 is
        // Connection, and SQLite's plain 19 with a UNIQUE text counts as UniqueViolation, the same
        // as its extended 2067.
        EXPECT_EQ(db::BackendRules::of(c.backend).classify(error), c.kind)
            << db::backendName(c.backend).toStdString() << " " << c.code;
    }
}

TEST(Dialect, RecognisesMaintenanceStatements)
{
    using M = db::MaintenanceStatement;
    // Keywords are matched regardless of case, and the quoted path has its doubled quote undone,
    // so it reads it's.BAK.
    const M backup = Dialect::maintenance(
        QStringLiteral("backup database Lumra_EAP_DB to disk='D:\\Backup\\it''s.BAK' with init"));
    EXPECT_EQ(backup.kind, M::BackupDatabase);
    EXPECT_EQ(backup.database, QStringLiteral("Lumra_EAP_DB"));
    EXPECT_EQ(backup.path, QStringLiteral("D:\\Backup\\it's.BAK"));
    const M restore =
        Dialect::maintenance(QStringLiteral("RESTORE DATABASE Lumra_EAP_DB  FROM DISK = '/x/Data.BAK'"));
    EXPECT_EQ(restore.kind, M::RestoreDatabase);
    EXPECT_EQ(restore.path, QStringLiteral("/x/Data.BAK"));
    EXPECT_EQ(Dialect::maintenance(QStringLiteral("dbcc shrinkdatabase(Lumra_EAP_DB)")).kind,
              M::ShrinkDatabase);
    EXPECT_EQ(Dialect::maintenance(QStringLiteral("backup log Lumra_EAP_DB with no_log")).kind, M::BackupLog);
    // The word backup as a table name does not make a statement count as maintenance. Only the
    // command forms above do.
    EXPECT_EQ(Dialect::maintenance(QStringLiteral("Select * From backup")).kind, M::None);
}

} // namespace
