// Every writing action of the registry with a database error at each of its statements in
// turn, BEGIN and COMMIT included, each on a fresh copy of the database it starts from. Up to
// the commit nothing may stay written, the user hears once that the save did not go through
// and keeps the input to save again, and that second save writes what a clean one writes;
// after the commit the action is there whole.
//
// ERP_FAULT_STRIDE=n runs every n-th position only (and always the last three, where the
// commit and the log row are); unset, every position runs.
#include "tests/TestDatabase.h"
#include "tests/WritingActions.h"
#include "tests/WritingActionsGroups.h"

#include "app/AppModule.h"
#include "app/MenuTable.h"
#include "core/WindowRegistry.h"
#include "db/FaultHook.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Whether the input before a failed save is still there after it: every box and cell the
// same, except that an empty one may have taken the default the save fills in (a line's
// state, a unit) and writes again the next time.
bool inputKept(const QString& after, const QString& before)
{
    const QStringList a = after.split(u'\n'), b = before.split(u'\n');
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        const QStringList ca = a[i].split(u'|'), cb = b[i].split(u'|');
        if (ca.size() != cb.size())
            return false;
        for (qsizetype c = 0; c < ca.size(); ++c) {
            if (ca[c] == cb[c])
                continue;
            const qsizetype named = cb[c].indexOf(u'=');
            const bool wasEmpty =
                cb[c].isEmpty() || (named >= 0 && named == cb[c].size() - 1 && ca[c].startsWith(cb[c]));
            if (!wasEmpty)
                return false;
        }
    }
    return true;
}

// The lines of two texts that differ, for a failure's message.
std::string lineDifference(const QString& actual, const QString& expected)
{
    const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
    QStringList out;
    for (const QString& line : a)
        if (!e.contains(line))
            out << QStringLiteral("+ ") + line;
    for (const QString& line : e)
        if (!a.contains(line))
            out << QStringLiteral("- ") + line;
    return out.mid(0, 20).join(u'\n').toStdString();
}

using test::FaultRun;
using test::TableDump;

const QString kSaveFailed = QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!");

class FaultHarness : public ::testing::TestWithParam<std::tuple<db::Backend, int>>
{
};

TEST_P(FaultHarness, EveryStatementFailingLeavesAllOrNothingAndTheInputToSaveAgain)
{
    const auto [backend, index] = GetParam();
    const test::WritingAction& action = test::writingActions()[size_t(index)];
    SCOPED_TRACE(action.name.toStdString());
    FaultRun::Prepared prepared(backend, action);

    // The clean run: the statements it takes and what it writes.
    FaultRun clean(prepared);
    const TableDump before = clean.dump();
    clean.press(db::FaultHook::Strike::Count);
    const int n = clean.counted;
    ASSERT_GT(n, 0) << "the action sent no statement";
    ASSERT_FALSE(clean.messages().contains(kSaveFailed)) << clean.messages().join(u'\n').toStdString();
    const TableDump saved = clean.dump();
    ASSERT_FALSE(saved == before) << "the clean run wrote nothing";
    const QStringList statements = clean.statements;
    clean.finish();

    const int stride = qMax(1, qEnvironmentVariableIntValue("ERP_FAULT_STRIDE"));
    int untouched = 0, whole = 0;
    for (int k = 1; k <= n; ++k) {
        if (k % stride != 0 && k < n - 2 && k != 1)
            continue;
        SCOPED_TRACE(QStringLiteral("statement %1 of %2: %3")
                         .arg(k)
                         .arg(n)
                         .arg(statements.value(k - 1).left(300))
                         .toStdString());
        FaultRun run(prepared);
        const QString input = run.input();
        run.press(db::FaultHook::Strike::Fail, k);
        const TableDump after = run.dump();
        if (after == before) {
            ++untouched;
            if (action.databaseWords) {
                EXPECT_EQ(run.messages().filter(db::FaultHook::errorText()).size(), 1)
                    << run.messages().join(u'\n').toStdString();
            } else {
                EXPECT_EQ(run.messages().count(kSaveFailed), 1) << run.messages().join(u'\n').toStdString();
                EXPECT_FALSE(run.messages().join(u'\n').contains(db::FaultHook::errorText()))
                    << "no database error reaches the user: " << run.messages().join(u'\n').toStdString();
            }
            EXPECT_TRUE(inputKept(run.input(), input)) << "the input is kept to be saved again:\n"
                                                       << lineDifference(run.input(), input);
            if (action.entry) {
                EXPECT_TRUE(run.editing()) << "the window stays at the entry";
            }
            // The fault has cleared: the same window saves again and writes what a clean save
            // writes, so nothing of the failed attempt stayed behind in memory.
            run.press(db::FaultHook::Strike::Count);
            const TableDump again = run.dump();
            EXPECT_TRUE(test::withoutIdentities(again) == test::withoutIdentities(saved))
                << test::difference(again, saved).toStdString();
        } else {
            ++whole;
            // Committed: the action is there whole; only its log row may be missing.
            EXPECT_TRUE(test::withoutLog(after) == test::withoutLog(saved))
                << test::difference(after, saved).toStdString();
            EXPECT_FALSE(run.messages().contains(kSaveFailed))
                << "a save that was committed is not reported as failed: it would be saved twice\n"
                << run.messages().join(u'\n').toStdString();
        }
        run.finish();
        if (::testing::Test::HasFailure())
            break;
    }
    RecordProperty("positions", n);
    std::printf("[ harness  ] %s: %d statements, %d left nothing, %d left it whole\n",
                action.name.toUtf8().constData(), n, untouched, whole);
}

INSTANTIATE_TEST_SUITE_P(Db, FaultHarness,
                         ::testing::Combine(::testing::ValuesIn(test::testBackends()),
                                            ::testing::Range(0, int(test::writingActions().size()))),
                         test::faultRunName);

} // namespace

namespace {

// Windows that write but whose rows are still to be written; a row added takes its window off.
QStringList windowsWaiting()
{
    return test::productionWindowsWaiting() + test::stockWindowsWaiting() + test::moneyWindowsWaiting();
}

// Every window of the menu and of the modules either has a row, or is named as writing
// nothing, or waits for its row; pick lists only hand a choice back.
TEST(WritingActionRegistry, EveryWindowThatWritesHasARow)
{
    app::registerModules();
    QSet<QString> windows;
    for (const QString& name : core::registeredWindows())
        windows.insert(name);
    for (const app::MenuEntry& e : app::mainMenu())
        if (!e.component.isEmpty())
            windows.insert(e.component);
    const QStringList kNotYetInTheRegistry = windowsWaiting();
    QSet<QString> covered;
    for (const test::WritingAction& a : test::writingActions())
        covered.insert(a.component);
    QStringList missing;
    for (const QString& name : std::as_const(windows)) {
        if (covered.contains(name) || test::windowsThatDoNotWrite().contains(name) ||
            kNotYetInTheRegistry.contains(name) || name.startsWith(QStringLiteral("Pub_List")))
            continue;
        missing << name;
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "windows without a row: " << missing.join(u' ').toStdString();
    for (const QString& name : kNotYetInTheRegistry) {
        EXPECT_FALSE(covered.contains(name)) << name.toStdString() << " has a row now";
        EXPECT_TRUE(windows.contains(name)) << name.toStdString() << " is no window";
    }
    for (const QString& name : test::windowsThatDoNotWrite())
        EXPECT_FALSE(covered.contains(name)) << name.toStdString() << " writes after all";
    std::printf("[ registry ] %lld windows with rows, %lld waiting for theirs\n", (long long)covered.size(),
                (long long)kNotYetInTheRegistry.size());
}

} // namespace
