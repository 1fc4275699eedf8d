// 基础资料导入: the preview with each refused row marked and 导入 withheld, the import with
// its numbers, and a failing write that leaves nothing written and the preview in place.
#include "admin/Sys_ImportForm.h"
#include "core/services/Rights.h"
#include "tests/FailingWrites.h"
#include "tests/WindowTest.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace test {
namespace {

class ImportWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        conn().insert(QStringLiteral("Bas_物料类别表"),
                      {{QStringLiteral("机构编号"), QStringLiteral("18")},
                       {QStringLiteral("类别编号"), QStringLiteral("001")},
                       {QStringLiteral("类别名称"), QStringLiteral("纸张")}});
        addWarehouse(QStringLiteral("1899"), QStringLiteral("纸库"));
    }

    QString file(const char* name, const char* text)
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    // Opens the window with the kind and the file chosen, previewed.
    admin::Sys_ImportForm* previewed(int kind, const QString& path)
    {
        auto* w = open<admin::Sys_ImportForm>();
        w->kindBox()->setCurrentIndex(kind);
        messages().chooseFile(path);
        QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        settle();
        return w;
    }

    static QString cell(const admin::Sys_ImportForm* w, int row, const QString& title)
    {
        for (int c = 0; c < w->rows()->columnCount(); ++c)
            if (w->rows()->horizontalHeaderItem(c)->text() == title)
                return w->rows()->item(row, c)->text();
        return QStringLiteral("<no column %1>").arg(title);
    }

    QTemporaryDir m_dir;
};

TEST_P(ImportWindowTest, thePreviewMarksEachRefusedRowAndNothingIsWritten)
{
    auto* w = previewed(0, file("materials.csv", "类别编号,物料描述,库存单位,仓库编号,最低存量\n"
                                                 "001,铜版纸,张,1899,10\n"
                                                 "001,写真布,张,1801,五\n"
                                                 "001,哑粉纸,张,1899,\n"));
    // every input is named by its caption
    for (QWidget* box : {static_cast<QWidget*>(w->kindBox()), static_cast<QWidget*>(w->fileBox())}) {
        bool labelled = false;
        for (const QLabel* label : w->findChildren<QLabel*>())
            labelled = labelled || label->buddy() == box;
        EXPECT_TRUE(labelled) << box->objectName().toStdString();
    }
    ASSERT_EQ(w->rows()->rowCount(), 3);
    EXPECT_EQ(cell(w, 0, QStringLiteral("错误")), QString());
    EXPECT_EQ(cell(w, 1, QStringLiteral("行")), QStringLiteral("3"));
    EXPECT_EQ(cell(w, 1, QStringLiteral("物料描述")), QStringLiteral("写真布"));
    EXPECT_EQ(cell(w, 1, QStringLiteral("错误")),
              QStringLiteral("最低存量 \"五\" 不是数字; 本机构没有仓库 1801"));
    EXPECT_NE(w->rows()->item(1, 0)->background(), w->rows()->item(0, 0)->background());
    EXPECT_TRUE(w->summary()->text().contains(QStringLiteral("其中 1 行不能导入")))
        << w->summary()->text().toStdString();
    EXPECT_FALSE(w->command(QStringLiteral("ToolButton2"))->isEnabled());
    // the window as the user sees it, only when ERP_SCREENSHOT_DIR names a folder
    if (const QString shots = qEnvironmentVariable("ERP_SCREENSHOT_DIR"); !shots.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QDir(shots).filePath(QStringLiteral("Sys_ImportForm.png"))));
    }

    w->importRows(); // even when asked directly
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), 0);

    // a file that is no workbook is the file's error, with no rows
    w->fileBox()->setText(file("bad.xlsx", "类别编号\n001\n"));
    click(w, "ToolButton1");
    EXPECT_EQ(w->rows()->rowCount(), 0);
    EXPECT_TRUE(w->summary()->text().contains(QStringLiteral("不是可以读取的 Excel 工作簿")));
    EXPECT_FALSE(w->command(QStringLiteral("ToolButton2"))->isEnabled());
}

TEST_P(ImportWindowTest, aGoodFileIsWrittenOnceAndShowsTheNumbersGiven)
{
    EXPECT_TRUE(core::holdsRight(conn(), QStringLiteral("180001"), QStringLiteral("基础资料导入"),
                                 QStringLiteral("新建")));
    auto* w =
        previewed(1, file("clients.csv", "客户名称,联系人,联系电话\n新客户甲,张三,0755-1\n新客户乙,李四,\n"));
    ASSERT_TRUE(w->command(QStringLiteral("ToolButton2"))->isEnabled()) << w->summary()->text().toStdString();
    EXPECT_EQ(count(QStringLiteral("Bas_客户信息表")), 0);

    click(w, "ToolButton2");
    EXPECT_EQ(count(QStringLiteral("Bas_客户信息表")), 2);
    EXPECT_EQ(cell(w, 0, QStringLiteral("编号")), QStringLiteral("18200001"));
    EXPECT_EQ(cell(w, 1, QStringLiteral("编号")), QStringLiteral("18200002"));
    EXPECT_EQ(value(QStringLiteral("Select 客户名称 From Bas_客户信息表 Where 客户编号='18200002'")),
              QStringLiteral("新客户乙"));
    EXPECT_TRUE(messages().lastText().contains(QStringLiteral("编号 18200001 至 18200002")))
        << messages().lastText().toStdString();
    EXPECT_TRUE(logTexts().contains(QStringLiteral("导入客户信息 2 条, 编号 18200001 至 18200002")));
    // written once: 导入 is off until the next preview, which now refuses the names taken
    EXPECT_FALSE(w->command(QStringLiteral("ToolButton2"))->isEnabled());
    click(w, "ToolButton1");
    EXPECT_TRUE(cell(w, 0, QStringLiteral("错误")).startsWith(QStringLiteral("该客户名称的资料已经存在")));
    EXPECT_EQ(count(QStringLiteral("Bas_客户信息表")), 2);
}

TEST_P(ImportWindowTest, aFailingWriteWritesNothingAndKeepsThePreview)
{
    auto* w = previewed(2, file("providers.csv", "供应商名称,联系人\n纸业公司,王五\n布业公司,赵六\n"));
    ASSERT_TRUE(w->command(QStringLiteral("ToolButton2"))->isEnabled());
    {
        // the second provider's row fails after the first is inserted
        FailingWrites fail(conn(), QStringLiteral("INSERT"), QStringLiteral("Bas_供应商信息表"),
                           QStringLiteral("供应商名称"), QStringLiteral("布业公司"));
        click(w, "ToolButton2");
    }
    EXPECT_EQ(messages().lastText(),
              QStringLiteral("因为通讯质量问题刚才的保存操作没有完成, 待通讯正常后再进行保存!"));
    EXPECT_EQ(count(QStringLiteral("Bas_供应商信息表")), 0);
    EXPECT_EQ(w->rows()->rowCount(), 2);
    EXPECT_EQ(cell(w, 0, QStringLiteral("编号")), QString());
    ASSERT_TRUE(w->command(QStringLiteral("ToolButton2"))->isEnabled());

    click(w, "ToolButton2"); // the line is back
    EXPECT_EQ(count(QStringLiteral("Bas_供应商信息表")), 2);
    EXPECT_EQ(cell(w, 0, QStringLiteral("编号")), QStringLiteral("183001"));
}

// What a file holds reaches the records exactly, however much it looks like a statement.
TEST_P(ImportWindowTest, hostileTextInTheFileIsWrittenExactly)
{
    auto* w = previewed(1, file("clients.csv", "客户名称,联系人,联系电话\n"
                                               "\"O'Neil, \"\"大\"\" 公司\",a\\b %_,1\n"
                                               "x'); DROP TABLE Bas_客户信息表;--,\\',2\n"));
    ASSERT_TRUE(w->command(QStringLiteral("ToolButton2"))->isEnabled()) << w->summary()->text().toStdString();
    click(w, "ToolButton2");
    const QStringList expected[] = {
        {QStringLiteral("18200001"), QStringLiteral("O'Neil, \"大\" 公司"), QStringLiteral("a\\b %_")},
        {QStringLiteral("18200002"), QStringLiteral("x'); DROP TABLE Bas_客户信息表;--"),
         QStringLiteral("\\'")}};
    for (const QStringList& e : expected) {
        SCOPED_TRACE(e[0].toStdString());
        const QString where = QStringLiteral(" From Bas_客户信息表 Where 客户编号='%1'").arg(e[0]);
        EXPECT_EQ(value(QStringLiteral("Select 客户名称") + where), e[1]);
        EXPECT_EQ(value(QStringLiteral("Select 联系人") + where), e[2]);
    }
}

// The log row comes after the commit: the records it cannot describe are written all the same,
// and the import is reported as done, with the log's failure in the error box.
TEST_P(ImportWindowTest, aLogRowThatCannotBeWrittenLeavesTheRecordsWrittenAndSaysSo)
{
    auto* w = previewed(2, file("providers.csv", "供应商名称,联系人\n纸业公司,王五\n"));
    {
        FailingWrites fail(conn(), QStringLiteral("INSERT"), QStringLiteral("Sys_操作流水表"));
        click(w, "ToolButton2");
    }
    EXPECT_EQ(count(QStringLiteral("Bas_供应商信息表")), 1);
    EXPECT_EQ(cell(w, 0, QStringLiteral("编号")), QStringLiteral("183001"));
    bool errorShown = false;
    for (const MessageRecorder::Entry& e : messages().entries())
        errorShown = errorShown || e.kind == core::MessageService::Kind::Error;
    EXPECT_TRUE(errorShown);
    EXPECT_TRUE(messages().lastText().startsWith(QStringLiteral("已导入供应商资料 1 条")))
        << messages().lastText().toStdString();
    EXPECT_FALSE(w->command(QStringLiteral("ToolButton2"))->isEnabled());
}

ERP_ON_EVERY_BACKEND(ImportWindowTest);

} // namespace
} // namespace test
