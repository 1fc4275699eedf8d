// A database error in a box: the server's message and what was being done, never the
// statement or its values; those go to the diagnostics log, which the box names and which
// is rotated by size and kept from other users of the machine.
#include "core/services/DiagnosticsLog.h"
#include "core/services/Session.h"
#include "db/Error.h"
#include "masterdata/Bas_InitDeptInfoFrom.h"
#include "masterdata/Bas_InitLibBoxInfoForm.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using core::DiagnosticsLog;

QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What no box may show: a statement's words, the table it went to, a value it carried.
void expectNoStatement(const QString& box, const QStringList& statementParts)
{
    static const QRegularExpression keyword(QStringLiteral("\\b(SELECT|INSERT|UPDATE|DELETE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(keyword.match(box).hasMatch()) << box.toStdString();
    for (const QString& part : statementParts)
        EXPECT_FALSE(box.contains(part)) << part.toStdString() << " in " << box.toStdString();
}

// Each test writes its log into a folder of its own.
class LogFolder
{
public:
    LogFolder() { DiagnosticsLog::setFolder(m_dir.path()); }
    ~LogFolder()
    {
        DiagnosticsLog::setFolder(QString());
        DiagnosticsLog::resetLimits();
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

TEST(DiagnosticsLog, TheBoxShowsTheServersFirstLineAndTheLogHoldsTheRest)
{
    LogFolder folder;
    struct Case
    {
        const char* name;
        db::Error error;
        QString shown;         // what the box says of the server
        QStringList notShown;  // in the log only
        QStringList notLogged; // nowhere
    } cases[] = {
        {"a PostgreSQL refusal quotes the row's key and the statement after its first line",
         db::Error(db::Error::Kind::UniqueViolation,
                   QStringLiteral("INSERT INTO Bas_部门信息表 (部门编号, 部门名称) VALUES (?, ?)"),
                   QStringLiteral("ERROR:  duplicate key value violates unique constraint \"pk\"\n"
                                  "DETAIL:  Key (部门编号)=(1801) already exists.\n"
                                  "LINE 1: INSERT INTO Bas_部门信息表\n        ^\n(23505)")),
         QStringLiteral("ERROR:  duplicate key value violates unique constraint \"pk\""),
         {QStringLiteral("DETAIL"), QStringLiteral("1801"), QStringLiteral("Bas_部门信息表"),
          QStringLiteral("生产部")},
         {}},
        {"the password of a sign-in is neither shown nor written",
         db::Error(db::Error::Kind::Statement,
                   QStringLiteral("Select TOP 1 * From Sys_用户信息表 where (用户编号=?) And (用户密码=?)"),
                   QStringLiteral("no such table: Sys_用户信息表")),
         QStringLiteral("no such table: Sys_用户信息表"),
         {},
         {QStringLiteral("秘密口令")}},
    };
    cases[0].error.setValues({QStringLiteral("1801"), QStringLiteral("生产部")});
    cases[1].error.setValues({QStringLiteral("180001"), QStringLiteral("秘密口令")});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DiagnosticsLog::path());
        const QString box = core::databaseErrorMessage(c.error, QStringLiteral("保存部门"));
        EXPECT_TRUE(box.startsWith(QStringLiteral("保存部门时数据库出错: ") + c.shown)) << box.toStdString();
        EXPECT_TRUE(box.contains(QDir::toNativeSeparators(DiagnosticsLog::path()))) << box.toStdString();
        for (const QString& hidden : c.notShown + c.notLogged)
            EXPECT_FALSE(box.contains(hidden)) << hidden.toStdString();

        const QString log = readAll(DiagnosticsLog::path());
        EXPECT_TRUE(log.contains(QStringLiteral("保存部门")));
        EXPECT_TRUE(log.contains(c.error.statement()));
        for (const QString& kept : c.notShown)
            EXPECT_TRUE(log.contains(kept)) << kept.toStdString() << "\n" << log.toStdString();
        for (const QString& hidden : c.notLogged)
            EXPECT_FALSE(log.contains(hidden)) << hidden.toStdString();
    }
}

TEST(DiagnosticsLog, IsRotatedBySizeAndReadableByOwnerAndGroupOnly)
{
    LogFolder folder;
    DiagnosticsLog::setLimits(1000, 2);
    for (int i = 0; i < 20; ++i) {
        const db::Error e(db::Error::Kind::Statement,
                          QStringLiteral("Update Bas_物料信息表 Set 物料描述=? Where 物料编号='%1'")
                              .arg(i, 4, 10, QChar(u'0')),
                          QStringLiteral("通讯中断"));
        ASSERT_TRUE(DiagnosticsLog::write(QStringLiteral("第%1次").arg(i), e));
    }
    const QString current = folder.file(QStringLiteral("diagnostics.log"));
    EXPECT_EQ(DiagnosticsLog::path(), QFileInfo(current).absoluteFilePath());
    // The newest entry is in the current file, the one before the rotation in the first
    // older file; the third older file is never made.
    EXPECT_TRUE(readAll(current).contains(QStringLiteral("'0019'")));
    EXPECT_FALSE(readAll(current).contains(QStringLiteral("'0000'")));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("diagnostics.1.log"))));
    EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("diagnostics.2.log"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("diagnostics.3.log"))));
    for (const char* name : {"diagnostics.log", "diagnostics.1.log", "diagnostics.2.log"})
        EXPECT_LE(QFileInfo(folder.file(QLatin1String(name))).size(), 1000) << name;
    const int newestOlder =
        readAll(folder.file(QStringLiteral("diagnostics.1.log"))).count(QStringLiteral("===="));
    EXPECT_GT(newestOlder, 0);

    const QFile::Permissions mode = QFile::permissions(current);
    EXPECT_TRUE(mode & QFile::ReadOwner);
    EXPECT_TRUE(mode & QFile::ReadGroup);
    EXPECT_FALSE(mode & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));

    // An entry larger than the limit still goes in whole, to a file of its own.
    DiagnosticsLog::setLimits(100, 2);
    ASSERT_TRUE(
        DiagnosticsLog::write(QStringLiteral("大"), db::Error(db::Error::Kind::Statement, QString(300, u'x'),
                                                              QStringLiteral("通讯中断"))));
    EXPECT_TRUE(readAll(current).contains(QString(300, u'x')));
}

TEST(DiagnosticsLog, ABoxSaysSoWhenTheLogCannotBeWritten)
{
    QTemporaryDir dir;
    // a file where the folder should be
    const QString blocked = dir.filePath(QStringLiteral("Data"));
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    DiagnosticsLog::setFolder(blocked);
    const QString box = core::databaseErrorMessage(
        db::Error(db::Error::Kind::Statement, QStringLiteral("Select 1"), QStringLiteral("通讯中断")));
    DiagnosticsLog::setFolder(QString());
    EXPECT_TRUE(box.startsWith(QStringLiteral("数据库出错: 通讯中断"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("无法写入"))) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("已记入"))) << box.toStdString();
}

// A window's statement that the server refuses, as a dropped line would make it.
class DatabaseErrorBoxTest : public test::WindowTest
{
protected:
    void TearDown() override
    {
        test::WindowTest::TearDown();
        m_folder.reset();
    }

    // The one error box the action showed.
    QString errorBox()
    {
        QStringList boxes;
        for (const auto& e : messages().entries())
            if (e.kind == core::MessageService::Kind::Error)
                boxes << e.text;
        EXPECT_EQ(boxes.size(), 1) << messages().texts().join(u'|').toStdString();
        return boxes.value(0);
    }

    void expectLogged(const QString& doing, const QStringList& statementParts)
    {
        const QString log = readAll(DiagnosticsLog::path());
        EXPECT_TRUE(log.contains(doing)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("通讯中断"))) << log.toStdString();
        for (const QString& part : statementParts)
            EXPECT_TRUE(log.contains(part)) << part.toStdString() << " not in\n" << log.toStdString();
        if (core::Session::current().signedIn()) {
            EXPECT_TRUE(log.contains(core::Session::current().userNumber));
        }
    }

    std::unique_ptr<LogFolder> m_folder = std::make_unique<LogFolder>();
};

TEST_P(DatabaseErrorBoxTest, AFailedDepartmentSaveShowsTheServersMessageAndLogsTheStatement)
{
    auto* w = open<masterdata::Bas_InitDeptInfoFrom>();
    click(w, "ToolButton1");
    edit(w, "Edit2")->setText(QStringLiteral("生产部"));
    test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Bas_部门信息表"));
    messages().clear();
    click(w, "ToolButton4");

    const QString box = errorBox();
    EXPECT_TRUE(box.startsWith(QStringLiteral("保存时数据库出错: "))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("通讯中断"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(DiagnosticsLog::path()))) << box.toStdString();
    // PostgreSQL names the trigger's function on a line of its own: the log's business.
    expectNoStatement(
        box, {QStringLiteral("Bas_部门信息表"), QStringLiteral("生产部"), QStringLiteral("CONTEXT")});
    expectLogged(QStringLiteral("保存"), {QStringLiteral("Bas_部门信息表"), QStringLiteral("'生产部'")});
}

TEST_P(DatabaseErrorBoxTest, AFailedLogRowAfterAWarehouseSaveNamesTheLogInsteadOfTheStatement)
{
    auto* w = open<masterdata::Bas_InitLibBoxInfoForm>();
    click(w, "ToolButton1");
    edit(w, "Edit1")->setText(QStringLiteral("成品一仓"));
    test::FailingWrites failing(conn(), QStringLiteral("INSERT"), QStringLiteral("Sys_操作流水表"));
    messages().clear();
    click(w, "ToolButton4");

    // The warehouse is saved; only the log row failed.
    EXPECT_EQ(count(QStringLiteral("Bas_仓库信息表")), 1);
    const QString box = errorBox();
    EXPECT_TRUE(box.startsWith(QStringLiteral("写操作流水时数据库出错: "))) << box.toStdString();
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(DiagnosticsLog::path()))) << box.toStdString();
    expectNoStatement(box, {QStringLiteral("Sys_操作流水表"), QStringLiteral("成品一仓")});
    expectLogged(QStringLiteral("写操作流水"),
                 {QStringLiteral("Sys_操作流水表"), QStringLiteral("成品一仓")});
}

ERP_ON_EVERY_BACKEND(DatabaseErrorBoxTest);

// A box made from a caught database error by hand would show the statement again: every
// catch of db::Error in the program hands the error to the one function that shows it.
// Only the administrator's command line, the autopilot and warnings print the whole text, on a
// terminal.
TEST(DiagnosticsLog, NoWindowShowsTheStatementOfADatabaseError)
{
    const QDir root(QStringLiteral(ERP_SOURCE_DIR));
    static const QRegularExpression catchError(QStringLiteral("catch \\(const db::Error& (\\w+)\\)"));
    QStringList found;
    int catches = 0;
    for (const char* folder : {"admin", "app", "core", "finance", "masterdata", "orders", "personnel",
                               "production", "purchasing", "reports", "warehouse"}) {
        QDirIterator it(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = root.relativeFilePath(path);
            if (relative == QStringLiteral("app/erp_admin_main.cpp") ||
                relative.startsWith(QStringLiteral("app/scenario/")))
                continue;
            const QString source = readAll(path);
            for (auto m = catchError.globalMatch(source); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                ++catches;
                // the catch's block, its braces matched
                qsizetype at = source.indexOf(u'{', hit.capturedEnd());
                const qsizetype begin = at;
                for (int depth = 0; at < source.size(); ++at) {
                    if (source[at] == u'{')
                        ++depth;
                    else if (source[at] == u'}' && --depth == 0)
                        break;
                }
                // a warning on the program's terminal is for whoever started it, not a box
                static const QRegularExpression terminal(
                    QStringLiteral("\\bq(Warning|Info|Debug|Critical)\\([^;]*;"));
                const QString block = source.mid(begin, at - begin).remove(terminal);
                const QRegularExpression whole(
                    QStringLiteral("\\b%1\\.(text|what|statement|values)\\(\\)").arg(hit.captured(1)));
                if (whole.match(block).hasMatch())
                    found << relative + u':' +
                                 QString::number(source.left(hit.capturedStart()).count(u'\n') + 1);
            }
        }
    }
    EXPECT_GT(catches, 50); // the walk found the program's sources
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

} // namespace
