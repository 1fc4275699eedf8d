// Eight workstations at once on one PostgreSQL database: each a process of its own signed in
// as its own user, saving goods in and out, pick plans, send-to-warehouse notes, deliveries and
// receipts on the same materials, notes, orders and accounts, and approving and generating the
// same documents. Afterwards every stock row and balance is its start plus what the processes
// report they committed, no number was given twice, each approval and generation happened
// once, and no save failed on a deadlock or a serialization conflict the layer should retry.
#include "app/scenario/JobSteps.h"
#include "tests/test_scenario_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <memory>

namespace {

using namespace scenario;
using test::s;

class WorkstationsTest : public test::ScenarioTest
{
protected:
    struct Commit
    {
        QString op;
        QJsonObject line;
    };
    QList<Commit> m_commits;
    QStringList m_problems; // errors, and refusals no window should give here
};

TEST_P(WorkstationsTest, EightWorkstationsOnTheSameDocumentsAndStock)
{
    if (backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "several workstations run against the PostgreSQL server";
    const int workers = 8;
    const int rounds = qEnvironmentVariableIsSet("ERP_SCENARIO_ROUNDS")
                           ? qEnvironmentVariableIntValue("ERP_SCENARIO_ROUNDS")
                           : 15;

    // Each workstation's user holds the administrator's rights.
    for (int w = 1; w <= workers; ++w)
        conn().exec(s("Insert Into Sys_用户权限表 (用户编号, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查) "
                      "Select ?, 功能名称, 新建, 修改, 删除, 打印, 导出, 全查 From Sys_用户权限表 "
                      "Where 用户编号='180001'"),
                    {QStringLiteral("1801%1").arg(w, 2, 10, QLatin1Char('0'))});
    setProcessControl(conn(), s("18"), true);
    openingStock();
    enterInLibNote({.type = s("其他入库"),
                    .source = s("期初"),
                    .party = s("宏达材料"),
                    .payment = s("即结"),
                    .lines = {{s("R1"), 450, 20}, {s("R2"), 800, 6}}});
    // Two orders of two light-box lines each, 300.00 paid ahead into the bank; the
    // workstations approve them.
    QStringList orders;
    for (int i = 0; i < 2; ++i)
        orders << enterOrder({.client = s("C001"),
                              .lines = {{s("P1"), 1000, 450}, {s("P1"), 1000, 450}},
                              .prepayment = 300,
                              .account = s("6222")});
    const QStringList stockBefore =
        rowsOf(s("Select 物料编号, 实有库存 From Lib_库存信息表 Order By 物料编号"));
    ASSERT_EQ(stockBefore, (QStringList{"R1|500", "R2|1000", "R3|10"}));

    // The workstations, all at once.
    std::vector<std::unique_ptr<QProcess>> processes;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(s("QT_QPA_PLATFORM"), s("offscreen"));
    for (int w = 1; w <= workers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(environment);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(s(ERP_SCENARIO_WORKER), {s("--database"), database().settings().database, s("--user"),
                                          QStringLiteral("1801%1").arg(w, 2, 10, QLatin1Char('0')),
                                          s("--rounds"), QString::number(rounds)});
        ASSERT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        processes.push_back(std::move(p));
    }
    for (auto& p : processes) {
        ASSERT_TRUE(p->waitForFinished(15 * 60 * 1000)) << "a workstation did not finish";
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        for (const QByteArray& text : lines) {
            if (text.trimmed().isEmpty())
                continue;
            const QJsonObject line = QJsonDocument::fromJson(text).object();
            const QString op = line.value(s("op")).toString();
            if (op == u"error") {
                m_problems << QString::fromUtf8(text);
            } else if (op == u"refused") {
                const QString step = line.value(s("step")).toString();
                const QString said = line.value(s("said")).toVariant().toStringList().join(u' ');
                // Approving or generating what another workstation did first, and taking
                // stock another one took, are refused as the windows say; nothing else is.
                const bool raced = step == u"approve-order" || step == u"generate" || step == u"approve-note";
                const bool shortStock = (step == u"pick-plan" || step == u"delivery") &&
                                        (said.contains(s("库存")) || said.contains(s("不足")));
                if (said.contains(s("通讯质量")) || said.contains(s("deadlock"), Qt::CaseInsensitive) ||
                    said.contains(s("serializ"), Qt::CaseInsensitive) || !(raced || shortStock))
                    m_problems << QString::fromUtf8(text);
            } else {
                m_commits << Commit{op, line};
            }
        }
    }
    EXPECT_TRUE(m_problems.isEmpty()) << m_problems.join(u'\n').toStdString();

    // Each approval and generation once.
    QHash<QString, int> once;
    for (const Commit& c : m_commits)
        if (c.op == u"approve-order" || c.op == u"generate" || c.op == u"approve-note")
            ++once[c.op + u':' + c.line.value(s("number")).toString()];
    const QStringList notes = rowsOf(s("Select 生产单号 From Pro_生产单主表 Order By 生产单号"));
    ASSERT_EQ(notes.size(), 4);
    for (const QString& order : orders) {
        EXPECT_EQ(once.value(s("approve-order:") + order), 1) << order.toStdString();
        EXPECT_EQ(once.value(s("generate:") + order), 1) << order.toStdString();
    }
    for (const QString& note : notes)
        EXPECT_EQ(once.value(s("approve-note:") + note), 1) << note.toStdString();
    expectRows("Select Count(*) From Cas_收款单主表 Where 收款类型='预收货款'", {"2"});
    expectRows("Select Count(*) From Cas_应收款信息表", {"2"});

    // No number given twice.
    QSet<QString> numbers;
    for (const Commit& c : m_commits) {
        if (c.op == u"approve-order" || c.op == u"generate" || c.op == u"approve-note")
            continue;
        for (const char* key : {"number", "out"}) {
            const QString number = c.line.value(s(key)).toString();
            if (number.isEmpty())
                continue;
            EXPECT_FALSE(numbers.contains(number)) << number.toStdString() << " given twice";
            numbers.insert(number);
        }
    }

    // Stock and money: the start and what was committed.
    QHash<QString, double> moved;
    QHash<QString, double> received;
    QHash<QString, double> sent, delivered;
    int receipts = 0;
    for (const Commit& c : m_commits) {
        for (const char* material : {"R1", "R2", "P1"})
            moved[s(material)] += c.line.value(s(material)).toDouble();
        if (c.op == u"receipt") {
            received[c.line.value(s("order")).toString()] += c.line.value(s("amount")).toDouble();
            ++receipts;
        }
        if (c.op == u"send-to-warehouse")
            sent[c.line.value(s("note")).toString()] += 1;
        if (c.op == u"delivery")
            delivered[c.line.value(s("note")).toString()] += 1;
    }
    auto figure = [](double v) { return QString::number(v, 'g', 12); };
    QStringList stock;
    if (!sent.isEmpty()) // the light boxes have a stock row once one came in
        stock << s("P1|02|%1|%2").arg(figure(moved[s("P1")]), figure(moved[s("P1")] * 450));
    stock << s("R1|01|%1|%2").arg(figure(500 + moved[s("R1")]), figure((500 + moved[s("R1")]) * 20))
          << s("R2|01|%1|%2").arg(figure(1000 + moved[s("R2")]), figure((1000 + moved[s("R2")]) * 6))
          << s("R3|01|10|800");
    expectStock(stock);
    expectBalances({s("1001|%1").arg(figure(1000 + 10.0 * receipts)), s("6222|5600")});
    for (const QString& order : orders)
        EXPECT_EQ(rowsOf(s("Select 已收金额 From Cas_应收款信息表 Where 对应单号='%1'").arg(order)),
                  QStringList{figure(300 + received.value(order))})
            << order.toStdString();
    for (const QString& note : notes)
        EXPECT_EQ(rowsOf(s("Select 入库数量, 已送数量 From Pro_生产单主表 Where 生产单号='%1'").arg(note)),
                  QStringList{figure(sent.value(note)) + u'|' + figure(delivered.value(note))})
            << note.toStdString();
    expectConsistent();
}

ERP_ON_EVERY_BACKEND(WorkstationsTest);

} // namespace
