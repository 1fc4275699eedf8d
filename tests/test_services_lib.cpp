// The widget-free services on the connection they are given.

#include "core/services/Lookups.h"
#include "core/services/Organisations.h"
#include "core/services/Rights.h"
#include "core/services/Rounding.h"
#include "core/services/TextTemplate.h"
#include "db/Error.h"
#include "tests/TestDatabase.h"

#include <cmath>

namespace {

// Fixture for the services that take their connection as an argument; ERP_ON_EVERY_BACKEND below
// runs each of its tests once per database backend.
class ServicesTest : public test::InstalledServiceTest
{
};

TEST_P(ServicesTest, organisationRowsGoWithTheCallersTransaction)
{
    // Counts the rows of the named table that belong to organisation 27. The table name is spliced
    // in through %1, and the count is read as field n of row 0.
    const auto count = [this](const char* table) {
        return conn()
            .query(QStringLiteral("Select Count(*) AS n From %1 Where 机构编号='27'")
                       .arg(QString::fromUtf8(table)))
            .field(0, QStringLiteral("n"))
            .asInteger();
    };
    {
        // The transaction t is never committed. The checks after the block expect every row
        // written inside it, the organisation row included, to be gone once t leaves scope.
        db::Transaction t(conn());
        conn().insert(QStringLiteral("Bas_机构信息表"),
                      {{QStringLiteral("机构编号"), QStringLiteral("27")},
                       {QStringLiteral("机构名称"), QStringLiteral("分厂")}});
        // Runs on conn(), the connection that owns t, so the rows it writes belong to t. The count
        // of 1 that follows shows it wrote one Sys_业务流程控制表 row for 27.
        core::addOrganisationRows(conn(), QStringLiteral("27"));
        EXPECT_EQ(count("Sys_业务流程控制表"), 1);
        EXPECT_EQ(core::organisationName(conn(), QStringLiteral("27")), QStringLiteral("分厂"));
        // not committed: the organisation and its rows go together
    }
    // Once t is gone, both the count and the name lookup find nothing. organisationName answers an
    // empty QString for a number it cannot find.
    EXPECT_EQ(count("Sys_业务流程控制表"), 0);
    EXPECT_EQ(core::organisationName(conn(), QStringLiteral("27")), QString());
}

TEST_P(ServicesTest, rightsAreReadOnTheConnectionGivenAndUnknownColumnsAreNeverHeld)
{
    // A second connection is passed on purpose: the rights must be found through the connection
    // handed in, not through conn().
    auto other = secondConnection();
    const QString admin = QStringLiteral("180001");
    EXPECT_TRUE(core::holdsRight(*other, admin, QStringLiteral("采购单录入")));
    EXPECT_TRUE(core::holdsRight(*other, admin, QStringLiteral("采购单录入"), QStringLiteral("新建")));
    // A flag name that is not a rights column, here one carrying SQL text, must be answered false
    // rather than becoming part of the statement.
    EXPECT_FALSE(
        core::holdsRight(*other, admin, QStringLiteral("采购单录入"), QStringLiteral("新建=1) OR (1")));
    // A user number with no rights rows holds nothing.
    EXPECT_FALSE(core::holdsRight(*other, QStringLiteral("189999"), QStringLiteral("采购单录入")));
}

ERP_ON_EVERY_BACKEND(ServicesTest);

TEST(TextTemplate, FillsColumnsAndLeavesAnUnclosedBrace)
{
    // Supplies a value only for column 编号, and that value itself looks like a placeholder. Every
    // other column gets an empty string.
    const auto value = [](const QString& column) {
        return column == u"编号" ? QStringLiteral("{18}") : QString();
    };
    // The inserted "{18}" is not expanded a second time, and the column 名称 with no value becomes
    // empty text.
    EXPECT_EQ(core::fillTemplate(QStringLiteral("新建；编号：{编号} 名称：{名称}"), value),
              QStringLiteral("新建；编号：{18} 名称："));
    // After {编号} is filled, the "{" has no closing brace, so it and the rest of the text are kept
    // as they stand.
    EXPECT_EQ(core::fillTemplate(QStringLiteral("{编号}{ 未完"), value), QStringLiteral("{18}{ 未完"));
}

} // namespace

namespace {

TEST(Rounding, tiesGoToTheEvenIntegerAndSumsCompareEqual)
{
    const struct
    {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-2.5, 0, -2.0},
        {1.0, 2, 1.0},
        {0.9999, 2, 1.0},
        {-0.001, 2, 0},
        {1234.5678, 3, 1234.568},
        {12.5, -1, 10},
        {125.0, -1, 120},
        {-7.0, 3, -7.0},
        {16777218.0, 2, 16777218.0},
        {99.995, 2, 100},
        {0.005, 2, 0},
        // the shown text decides, not its binary neighbour: 0.545·100 is 54.500000000000007
        // and 1.055/0.01 is 105.49999999999999
        {0.545, 2, 0.54},
        {1.055, 2, 1.06},
        {0.235, 2, 0.24},
        {2.675, 2, 2.68},
        {-0.545, 2, -0.54},
        {0.5451, 2, 0.55},
        // a figure read from a single-precision column rounds as it is shown
        {double(0.545f), 2, 0.54},
        {double(2.675f), 2, 2.68},
        {double(0.1f), 3, 0.1},
    };
    // Negative decimals round to tens. For example, 12.5 at -1 is 1.25 tens, rounded to 1 and
    // giving 10. 125 at -1 is a tie at 12.5 tens, which goes to the even 12 and gives 120.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(core::roundTo(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    // In binary, the sum 300.02 + 300.03 need not equal the literal 600.05. Rounded to four
    // places, the two must compare equal.
    EXPECT_EQ(core::roundTo(300.02 + 300.03, 4), core::roundTo(600.05, 4));
    // A small negative that rounds away must give zero without its sign bit, so it never shows as
    // -0.
    EXPECT_FALSE(std::signbit(core::roundTo(-0.001, 2)));
    // a single-precision figure is shown as its own shortest text; a double keeps its digits
    EXPECT_EQ(core::shownText(double(0.545f)), QStringLiteral("0.545"));
    // The float's widened double is turned back into the double nearest its shortest text, so it
    // equals the literal 0.545 exactly.
    EXPECT_EQ(core::shownValue(double(0.545f)), 0.545);
    EXPECT_EQ(core::shownText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
}

} // namespace
