// Import of materials, clients and providers from CSV and workbooks: the preview, each row's
// refusal with nothing written, and the numbers drawn as the record windows draw them.

#include "admin/MasterDataImport.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Materials.h"
#include "core/services/Refusal.h"
#include "tests/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {

using admin::ImportKind;
using admin::MasterDataImport;

// The organisation every import here runs under; the fixture seeds one category under it and
// another under "19", so a file that names the latter is refused as another organisation's.
const QString kOrganisation = QStringLiteral("18");

// A workbook of materials as a spreadsheet saves it: a gap row, an empty cell in the middle of
// a row, a warehouse typed as a number, a text with quotes, and a second sheet that is not
// read. With constantMemory the writer keeps its strings inline instead of shared.
QString writeMaterialsWorkbook(const QTemporaryDir& dir, bool constantMemory)
{
    // Each mode writes its own file name, so both workbooks can sit in the one temporary directory
    // the test loops over.
    const QString path =
        dir.filePath(constantMemory ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
    // Zero-initialised, so any option not set below keeps the library's default.
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = nullptr;
    // QFile::encodeName gives the path in the local 8-bit encoding the C library opens files with.
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "物料");
    // Row 0 is the header; the reader is expected to hand these six titles back unchanged as the
    // first row.
    const char* header[] = {"类别编号", "物料描述", "库存单位", "仓库编号", "最高存量", "备注"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    worksheet_write_string(sheet, 1, 0, "001", nullptr);
    worksheet_write_string(sheet, 1, 1, "铜版纸 \"特价\" <157克> & 哑光", nullptr);
    worksheet_write_string(sheet, 1, 2, "张", nullptr);
    // Numbers are stored as numbers, yet the reader must give them back as the text "1899" and
    // "0.1", the same as a CSV file would.
    worksheet_write_number(sheet, 1, 3, 1899, nullptr);
    worksheet_write_number(sheet, 1, 4, 0.1, nullptr);
    worksheet_write_string(sheet, 1, 5, "备", nullptr);
    // row 3 left out; row 4 has no 最高存量 between its neighbours
    worksheet_write_string(sheet, 3, 0, "001", nullptr);
    worksheet_write_string(sheet, 3, 1, "写真布", nullptr);
    worksheet_write_string(sheet, 3, 2, "张", nullptr);
    // The same warehouse as row 1, but stored as text; the expected rows show both read as "1899".
    worksheet_write_string(sheet, 3, 3, "1899", nullptr);
    // Column 4 stays empty here, so this row reads back with an empty string in that slot, and
    // 12.5 still lands in column 5.
    worksheet_write_number(sheet, 3, 5, 12.5, nullptr);
    // A second sheet whose text must not appear in the rows, which shows that only the first sheet
    // is read.
    lxw_worksheet* other = workbook_add_worksheet(book, "说明");
    worksheet_write_string(other, 0, 0, "不是物料", nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can be used only in functions that
    // return void.
    EXPECT_EQ(workbook_close(book), LXW_NO_ERROR);
    return path;
}

// Both storage modes must read into identical rows, with no error: the gap row comes back as an
// empty list, and a missing cell as an empty string in its place.
TEST(WorkbookImport, theFirstSheetReadsIntoTheRowsACsvFileGives)
{
    QTemporaryDir dir;
    for (const bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        QString error;
        const QList<QStringList> rows =
            MasterDataImport::readWorkbook(writeMaterialsWorkbook(dir, constantMemory), &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const QList<QStringList> expected{
            {QStringLiteral("类别编号"), QStringLiteral("物料描述"), QStringLiteral("库存单位"),
             QStringLiteral("仓库编号"), QStringLiteral("最高存量"), QStringLiteral("备注")},
            {QStringLiteral("001"), QStringLiteral("铜版纸 \"特价\" <157克> & 哑光"), QStringLiteral("张"),
             QStringLiteral("1899"), QStringLiteral("0.1"), QStringLiteral("备")},
            {},
            {QStringLiteral("001"), QStringLiteral("写真布"), QStringLiteral("张"), QStringLiteral("1899"),
             QString(), QStringLiteral("12.5")},
        };
        // The whole list is compared at once, the empty third row included, so a skipped gap row
        // or a shifted cell fails here.
        EXPECT_EQ(rows, expected);
    }
}

class MasterDataImportTest : public test::InstalledServiceTest
{
protected:
    void SetUp() override
    {
        test::InstalledServiceTest::SetUp();
        // Category 001 of organisation 18 is the only one a material row may name.
        conn().insert(QStringLiteral("Bas_物料类别表"),
                      {{QStringLiteral("机构编号"), kOrganisation},
                       {QStringLiteral("类别编号"), QStringLiteral("001")},
                       {QStringLiteral("类别名称"), QStringLiteral("纸张")}});
        conn().insert(QStringLiteral("Bas_物料类别表"),
                      {{QStringLiteral("机构编号"), QStringLiteral("19")},
                       {QStringLiteral("类别编号"), QStringLiteral("002")}});
        // Warehouse 1899 is the only one known; the refusal cases name 1801 to hit the
        // unknown-warehouse error.
        conn().insert(QStringLiteral("Bas_仓库信息表"),
                      {{QStringLiteral("机构编号"), kOrganisation},
                       {QStringLiteral("仓库编号"), QStringLiteral("1899")}});
        // An existing client: its name makes "老客户" a duplicate, and its number is why the next
        // clients get 18200002 and 18200003.
        conn().insert(QStringLiteral("Bas_客户信息表"),
                      {{QStringLiteral("机构编号"), kOrganisation},
                       {QStringLiteral("客户编号"), QStringLiteral("18200001")},
                       {QStringLiteral("客户名称"), QStringLiteral("老客户")}});
    }

    // Row count of a table, used to show that a refused import leaves every table as it was.
    qint64 count(const QString& table)
    {
        return conn()
            .query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table)
            .field(0, QStringLiteral("n"))
            .value()
            .toLongLong();
    }
};

TEST_P(MasterDataImportTest, materialsGetTheirCategorysNextNumbers)
{
    // The file carries a byte-order mark, CRLF line ends, a quoted comma and doubled quotes; the
    // preview must still take the first title as 类别编号.
    const QString file = QString::fromUtf8("\xEF\xBB\xBF") + // a spreadsheet's byte-order mark
                         QStringLiteral("类别编号,物料描述,库存单位,仓库编号,最高存量,备注\r\n"
                                        "001,\"铜版纸, 157克\",张,1899,500,\"说 \"\"加急\"\"\"\r\n"
                                        "\r\n"
                                        "001,写真布,平方米,1899,,\r\n");
    const admin::ImportPreview preview =
        MasterDataImport::preview(conn(), ImportKind::Materials, kOrganisation, file);
    ASSERT_TRUE(preview.acceptable()) << preview.errors().join(u'\n').toStdString();
    // The blank line is skipped, so the two data rows become two preview rows.
    ASSERT_EQ(preview.rows.size(), 2);
    EXPECT_EQ(preview.rows[0].values[1], QStringLiteral("铜版纸, 157克"));
    // Lines are counted in the file with the blank line included: header 1, first row 2, blank 3,
    // second row 4.
    EXPECT_EQ(preview.rows[1].line, 4);

    // Asking for the next number here does not use it up, since the import's first number must
    // equal it.
    const QString first = core::newMaterialNumber(conn(), QStringLiteral("001"));
    const QStringList numbers = MasterDataImport::write(conn(), preview);
    ASSERT_EQ(numbers.size(), 2);
    EXPECT_EQ(numbers[0], first);
    // Both rows draw from category 001, so the second number keeps that prefix and sorts after the
    // first.
    EXPECT_TRUE(numbers[1].startsWith(QStringLiteral("001")) && numbers[1] > numbers[0]);

    const db::RowSet rows =
        conn().query(QStringLiteral("SELECT * FROM Bas_物料信息表 WHERE 物料编号 = ?"), {numbers[0]});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.field(0, QStringLiteral("机构编号")).asString(), kOrganisation);
    EXPECT_EQ(rows.field(0, QStringLiteral("备注")).asString(), QStringLiteral("说 \"加急\""));
    EXPECT_EQ(rows.field(0, QStringLiteral("最高存量")).asFloat(), 500.0);
    // The file's single 库存单位 column fills all three unit fields.
    for (const char* unit : {"单位", "采购单位", "销售单位"})
        EXPECT_EQ(rows.field(0, QString::fromUtf8(unit)).asString(), QStringLiteral("张")) << unit;
    // The whole import writes one log row, not one per material.
    EXPECT_EQ(
        conn()
            .query(QStringLiteral("SELECT COUNT(*) AS n FROM Sys_操作流水表 WHERE 操作内容 LIKE '导入物料%'"))
            .field(0, QStringLiteral("n"))
            .asInteger(),
        1);
}

TEST_P(MasterDataImportTest, aWorkbookIsPreviewedAndWrittenLikeCsvWithTheSheetsLineNumbers)
{
    QTemporaryDir dir;
    const admin::ImportPreview preview = MasterDataImport::previewFile(
        conn(), ImportKind::Materials, kOrganisation, writeMaterialsWorkbook(dir, false));
    ASSERT_TRUE(preview.acceptable()) << preview.errors().join(u'\n').toStdString();
    ASSERT_EQ(preview.rows.size(), 2);
    EXPECT_EQ(preview.rows[1].line, 4);
    const QStringList numbers = MasterDataImport::write(conn(), preview);
    ASSERT_EQ(numbers.size(), 2);
    const db::RowSet rows =
        conn().query(QStringLiteral("SELECT * FROM Bas_物料信息表 WHERE 物料编号 = ?"), {numbers[1]});
    ASSERT_EQ(rows.rowCount(), 1);
    // The warehouse was stored as text in this row, and it must match the known warehouse 1899.
    EXPECT_EQ(rows.field(0, QStringLiteral("仓库编号")).asString(), QStringLiteral("1899"));
    // The empty 最高存量 cell is stored as 0.
    EXPECT_EQ(rows.field(0, QStringLiteral("最高存量")).asFloat(), 0.0);

    // the file's error, not a row's, when the file is no workbook
    const QString text = dir.filePath(QStringLiteral("clients.xlsx"));
    // Plain CSV text under an .xlsx name, for the case of a file that cannot be read as a
    // workbook.
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("客户名称,联系人\n甲,乙\n");
    file.close();
    const struct
    {
        QString path;
        const char* error;
    } files[] = {
        {text, "不是可以读取的 Excel 工作簿"},
        {dir.filePath(QStringLiteral("missing.xlsx")), "不能打开文件"},
    };
    // Both a file that is no workbook and a file that is missing must refuse the preview through
    // fileError, not through a row error.
    for (const auto& f : files) {
        const admin::ImportPreview refused =
            MasterDataImport::previewFile(conn(), ImportKind::Clients, kOrganisation, f.path);
        EXPECT_FALSE(refused.acceptable());
        EXPECT_TRUE(refused.fileError.contains(QString::fromUtf8(f.error)))
            << refused.fileError.toStdString();
    }
}

// Client numbers continue after the seeded 18200001; providers have no seeded row and start at
// 183001. The provider header lists 联系人 first, so column order does not matter.
TEST_P(MasterDataImportTest, clientsAndProvidersFollowTheOrganisationsSequence)
{
    const admin::ImportPreview clients =
        MasterDataImport::preview(conn(), ImportKind::Clients, kOrganisation,
                                  QStringLiteral("客户名称,联系人\n新客户甲,张三\n新客户乙,李四"));
    EXPECT_EQ(MasterDataImport::write(conn(), clients),
              QStringList({QStringLiteral("18200002"), QStringLiteral("18200003")}));
    const admin::ImportPreview providers = MasterDataImport::preview(
        conn(), ImportKind::Providers, kOrganisation, QStringLiteral("联系人,供应商名称\n王五,纸业公司"));
    EXPECT_EQ(MasterDataImport::write(conn(), providers), QStringList({QStringLiteral("183001")}));
}

// One refusal case: the kind of import, the CSV text, and the prefix its first error must start
// with.
struct Refused
{
    const char* name;
    ImportKind kind;
    const char* file;
    const char* error; // the start of the first error
};

TEST_P(MasterDataImportTest, aRefusedRowRefusesTheFileAndNothingIsWritten)
{
    const Refused cases[] = {
        {"a column not to be imported", ImportKind::Materials, "类别编号,物料编号\n001,X",
         "不能导入的列 \"物料编号\""},
        {"a required column missing", ImportKind::Clients, "客户名称\n甲", "缺少必填的列 联系人"},
        {"no rows", ImportKind::Providers, "供应商名称,联系人\n\n", "文件中没有数据行"},
        {"a required field empty", ImportKind::Providers, "供应商名称,联系人\n甲,乙\n丙,",
         "第 3 行: 联系人 是必填项"},
        {"a figure that is no number", ImportKind::Materials,
         "类别编号,物料描述,库存单位,仓库编号,最低存量\n001,纸,张,1899,五",
         "第 2 行: 最低存量 \"五\" 不是数字"},
        {"a category of another organisation", ImportKind::Materials,
         "类别编号,物料描述,库存单位,仓库编号\n002,纸,张,1899", "第 2 行: 本机构没有物料类别 002"},
        {"an unknown warehouse", ImportKind::Materials,
         "类别编号,物料描述,库存单位,仓库编号\n001,纸,张,1801\n", "第 2 行: 本机构没有仓库 1801"},
        {"a client name already taken", ImportKind::Clients, "客户名称,联系人\n老客户,张三",
         "第 2 行: 该客户名称的资料已经存在"},
        {"a client name twice in the file", ImportKind::Clients, "客户名称,联系人\n甲,张三\n甲,李四",
         "第 3 行: 该客户名称的资料已经存在"},
        {"a text longer than its column", ImportKind::Clients,
         "客户名称,联系人,户名\n甲,张三,0123456789012345678901234567890", "第 2 行: 户名 超过 30 个字"},
        {"more values than columns", ImportKind::Providers, "供应商名称,联系人\n甲,乙,丙",
         "第 2 行: 比标题行多出 1 个值"},
    };
    // Counts taken before any case runs; every case must leave them unchanged.
    const qint64 materials = count(QStringLiteral("Bas_物料信息表"));
    const qint64 clients = count(QStringLiteral("Bas_客户信息表"));
    const qint64 providers = count(QStringLiteral("Bas_供应商信息表"));
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const admin::ImportPreview preview =
            MasterDataImport::preview(conn(), c.kind, kOrganisation, QString::fromUtf8(c.file));
        EXPECT_FALSE(preview.acceptable());
        ASSERT_FALSE(preview.errors().isEmpty());
        EXPECT_TRUE(preview.errors().first().startsWith(QString::fromUtf8(c.error)))
            << preview.errors().first().toStdString();
        // Writing a refused preview must throw a Refusal that carries the same first error; if
        // write returns at all, the test fails.
        try {
            MasterDataImport::write(conn(), preview);
            ADD_FAILURE() << "written";
        } catch (const core::Refusal& refusal) {
            EXPECT_TRUE(refusal.message().startsWith(QString::fromUtf8(c.error)))
                << refusal.message().toStdString();
        }
    }
    EXPECT_EQ(count(QStringLiteral("Bas_物料信息表")), materials);
    EXPECT_EQ(count(QStringLiteral("Bas_客户信息表")), clients);
    EXPECT_EQ(count(QStringLiteral("Bas_供应商信息表")), providers);
}

// TEST_P tests run only once they are instantiated; this macro does that for the fixture.
ERP_ON_EVERY_BACKEND(MasterDataImportTest);

} // namespace
