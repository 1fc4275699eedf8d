/*
 * Imports materials, clients or providers from CSV text or from the first sheet of an .xlsx
 * workbook. The path goes previewFile, then readWorkbook or parseCsv, then previewRows, then
 * write. Both readers turn the file into rows of strings. previewRows checks the header against
 * the kind's columns and each row against the schema and the organisation's existing rows,
 * recording problems in an ImportPreview instead of throwing. write refuses any preview that is
 * not acceptable; it inserts every row with a drawn number in one transaction and writes the
 * operation log afterwards. Workbook parts are read through minizip with a size cap and parsed
 * with QXmlStreamReader.
 */
#include "admin/MasterDataImport.h"

#include "core/services/DiagnosticsLog.h"
#include "core/services/DocumentNumbers.h"
#include "core/services/Materials.h"
#include "core/services/OperationLog.h"
#include "core/services/Refusal.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include <unzip.h>

namespace admin {

namespace {

struct KindRules
{
    const char* table;
    const char* numberColumn;
    const char* what; // in the log and the messages
    QStringList required;
    QStringList optional;
};

// The three rule sets are function statics, built on the first call. Providers, and any value
// outside the enum, fall through to the provider rules.
const KindRules& rulesOf(ImportKind kind)
{
    // The fields of the record windows; the required ones first, in the windows' order.
    static const KindRules materials{"Bas_物料信息表",
                                     "物料编号",
                                     "物料",
                                     {QStringLiteral("类别编号"), QStringLiteral("物料描述"),
                                      QStringLiteral("库存单位"), QStringLiteral("仓库编号")},
                                     {QStringLiteral("规格"), QStringLiteral("客户编号"),
                                      QStringLiteral("最高存量"), QStringLiteral("最低存量"),
                                      QStringLiteral("参考销价"), QStringLiteral("最低销价"),
                                      QStringLiteral("条形码"), QStringLiteral("备注")}};
    static const KindRules clients{
        "Bas_客户信息表",
        "客户编号",
        "客户",
        {QStringLiteral("客户名称"), QStringLiteral("联系人")},
        {QStringLiteral("店名"), QStringLiteral("联系电话"), QStringLiteral("手机号码"),
         QStringLiteral("传真号码"), QStringLiteral("电子邮箱"), QStringLiteral("联系地址"),
         QStringLiteral("备注"), QStringLiteral("账号"), QStringLiteral("户名"), QStringLiteral("开户银行")}};
    static const KindRules providers{"Bas_供应商信息表",
                                     "供应商编号",
                                     "供应商",
                                     {QStringLiteral("供应商名称"), QStringLiteral("联系人")},
                                     {QStringLiteral("联系电话"), QStringLiteral("手机号码"),
                                      QStringLiteral("数期"), QStringLiteral("帐号"), QStringLiteral("户名"),
                                      QStringLiteral("开户银行"), QStringLiteral("联系地址"),
                                      QStringLiteral("传真号码"), QStringLiteral("电子邮箱"),
                                      QStringLiteral("备注")}};
    switch (kind) {
    case ImportKind::Materials:
        return materials;
    case ImportKind::Clients:
        return clients;
    case ImportKind::Providers:
        break;
    }
    return providers;
}

// The statement must select the key first and take the organisation as its only parameter. Keys
// are trimmed, because import values are trimmed before they are compared.
QSet<QString> keysOf(db::Connection& connection, const QString& statement, const QString& organisation)
{
    QSet<QString> keys;
    const db::RowSet rows = connection.query(statement, {organisation});
    for (int r = 0; r < rows.rowCount(); ++r)
        keys.insert(rows.value(r, 0).toString().trimmed());
    return keys;
}

// A column the schema does not know (null) is never a figure.
bool isFigure(const db::SchemaColumn* column)
{
    return column && (column->kind == db::ColumnKind::Single || column->kind == db::ColumnKind::Double);
}

// A workbook is a zip of XML parts; a part larger than this is no sheet of master data but a
// file made to exhaust the workstation's memory.
constexpr qint64 kLargestPart = 64 * 1024 * 1024;

class Workbook
{
public:
    // m_zip stays null when the file is not a zip archive; readWorkbook checks isOpen before any
    // other call.
    explicit Workbook(const QString& path) : m_zip(unzOpen64(QFile::encodeName(path).constData())) {}
    ~Workbook()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    // A successful locate also makes the entry current, and read relies on this: the info, open
    // and read calls that follow act on the current entry.
    bool has(const QString& name) { return unzLocateFile(m_zip, name.toUtf8().constData(), 0) == UNZ_OK; }

    // The part's bytes; false when it is missing, damaged or too large.
    bool read(const QString& name, QByteArray* out)
    {
        out->clear();
        if (!has(name))
            return false;
        // The size in the zip directory is checked before anything is decompressed. The loop below
        // caps the bytes actually produced as well, because the directory can understate the size.
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > quint64(kLargestPart) || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        char buffer[65536];
        int n = 0;
        // unzReadCurrentFile returns the byte count, 0 at the end of the entry and a negative
        // value on error. So only a loop that ended with 0 has read the whole part.
        while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            out->append(buffer, n);
            if (out->size() > kLargestPart)
                break;
        }
        // a size the directory understated, or a damaged stream, ends here
        const bool whole = n == 0 && out->size() <= kLargestPart;
        // Closing the entry is checked too: after a full read, minizip reports a CRC mismatch
        // here.
        return unzCloseCurrentFile(m_zip) == UNZ_OK && whole;
    }

private:
    unzFile m_zip;
};

// The text of a shared or inline string: its <t> runs, without the phonetic guides (<rPh>).
QString stringItem(QXmlStreamReader& xml)
{
    // The reader stands on the <si> or <is> start element when this is called. Its name is kept so
    // the loop stops at the matching end element.
    const QString endName = xml.name().toString();
    QString text;
    // phonetic counts the <rPh> elements still open, so the <t> runs inside them are skipped.
    // readElementText consumes each kept <t> up to its end tag.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh")
                ++phonetic;
            else if (xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh")
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return text;
}

// The column of a reference such as "C7", counted from 0; -1 when it names none.
int columnOf(QStringView reference)
{
    // Letters are read as bijective base 26 with A = 1: "C7" gives 3, then stops at '7' and
    // returns 2; "AA1" gives 26 + 1 = 27 and returns 26. A letter outside A–Z, or no letter at
    // all, gives -1.
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i) {
        const char16_t c = reference[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        column = column * 26 + (c - u'A' + 1);
        if (column > 16384) // the widest sheet a spreadsheet makes
            return -1;
    }
    return i == 0 ? -1 : column - 1;
}

int rowOf(QStringView reference)
{
    // Skips the letters and parses the rest: "C7" gives 7. "C", "7x" or any tail that is not a
    // plain number gives 0.
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter())
        ++i;
    bool ok = false;
    const int row = reference.mid(i).toInt(&ok);
    return ok ? row : 0;
}

// A number as the sheet stores it ("0.10000000000000001" for 0.1 in some writers), shown as
// the spreadsheet showed it.
QString numberText(const QString& stored)
{
    // Text that is not a number is returned unchanged.
    bool ok = false;
    const double value = stored.toDouble(&ok);
    if (!ok)
        return stored;
    // Fifteen significant digits turn "0.10000000000000001" into "0.1". When that form would be in
    // exponent notation (1e+20), the stored text is kept instead.
    const QString shown = QString::number(value, 'g', 15);
    return shown.contains(u'e') ? stored : shown;
}

// The part a relationship's target names, relative to xl/ unless it starts at the root.
QString partOf(const QString& target)
{
    // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
    // "./worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString part = target;
    while (part.startsWith(QStringLiteral("./")))
        part.remove(0, 2);
    return QStringLiteral("xl/") + part;
}

} // namespace

bool importKindFromName(const QString& name, ImportKind* kind)
{
    // The match ignores case and surrounding spaces, so "Materials ", "BAS_物料信息表" and "物料" all
    // select materials. *kind is left unchanged when false is returned.
    const QString n = name.trimmed().toLower();
    if (n == u"materials" || n == u"material" || n == u"bas_物料信息表" || n == u"物料") {
        *kind = ImportKind::Materials;
        return true;
    }
    if (n == u"clients" || n == u"client" || n == u"bas_客户信息表" || n == u"客户") {
        *kind = ImportKind::Clients;
        return true;
    }
    if (n == u"providers" || n == u"provider" || n == u"bas_供应商信息表" || n == u"供应商") {
        *kind = ImportKind::Providers;
        return true;
    }
    return false;
}

bool ImportPreview::acceptable() const
{
    // Acceptable means no file error, at least one data row, and no row with an error.
    if (!fileError.isEmpty() || rows.isEmpty())
        return false;
    for (const ImportRow& row : rows)
        if (!row.error.isEmpty())
            return false;
    return true;
}

QStringList ImportPreview::errors() const
{
    // A file error stands alone. Otherwise each row error is prefixed with its line, and the
    // message about no data rows is given only when there is nothing else to report.
    if (!fileError.isEmpty())
        return {fileError};
    QStringList out;
    for (const ImportRow& row : rows)
        if (!row.error.isEmpty())
            out << QStringLiteral("第 %1 行: %2").arg(row.line).arg(row.error);
    if (out.isEmpty() && rows.isEmpty())
        out << QStringLiteral("文件中没有数据行");
    return out;
}

QStringList MasterDataImport::columns(ImportKind kind)
{
    // Required columns come first, then optional ones. Messages list the columns in this order.
    return rulesOf(kind).required + rulesOf(kind).optional;
}

QStringList MasterDataImport::requiredColumns(ImportKind kind)
{
    return rulesOf(kind).required;
}

QList<QStringList> MasterDataImport::parseCsv(const QString& input)
{
    QString text = input;
    // A leading byte-order mark is dropped; otherwise it would stick to the first column name and
    // that name would fail the header check.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false; // the record holds something, even an empty quoted field
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote is one literal quote and a single quote ends the
            // quoting. Commas and line breaks inside quotes are kept as text.
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // A quote anywhere in an unquoted field opens quoting; no check is made that it starts the
        // field.
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            // CR LF ends one record, and a lone CR or LF also ends one.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row << field;
            rows << (any || !field.isEmpty() ? row : QStringList());
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    // This adds a last record that has no line break after it. A trailing line break leaves
    // nothing here, so "a,b\n" is one record.
    if (any || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QList<QStringList> MasterDataImport::readWorkbook(const QString& path, QString* error)
{
    error->clear();
    const QString notWorkbook = QStringLiteral("文件 %1 不是可以读取的 Excel 工作簿 (.xlsx)").arg(path);
    // A missing file gets its own message, separate from a file that is not a workbook.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("不能打开文件 %1: 文件不存在").arg(path);
        return {};
    }
    Workbook book(path);
    QByteArray bytes;
    if (!book.isOpen() || !book.read(QStringLiteral("xl/workbook.xml"), &bytes)) {
        *error = notWorkbook;
        return {};
    }

    // The first worksheet is the first <sheet> of the workbook, found through its relationship.
    QString firstSheetId;
    {
        // The relationship id of the first <sheet> is matched by any attribute namespace
        // containing "relationships". When no namespace resolves, the literal qualified name
        // "r:id" is used instead.
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd() && firstSheetId.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == u"id" && a.namespaceUri().toString().contains(u"relationships"))
                        firstSheetId = a.value().toString();
                if (firstSheetId.isEmpty())
                    firstSheetId = xml.attributes().value(QStringLiteral("r:id")).toString();
            }
        }
    }
    QString sheetPart;
    // bytes is reused for each part read. The relationship whose Id matches gives the sheet's part
    // path.
    if (!firstSheetId.isEmpty() && book.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &bytes)) {
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd() && sheetPart.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship" &&
                xml.attributes().value(QStringLiteral("Id")) == firstSheetId)
                sheetPart = partOf(xml.attributes().value(QStringLiteral("Target")).toString());
        }
    }
    // When the relationships lead nowhere, xl/worksheets/sheet1.xml is used if the archive has it.
    if (sheetPart.isEmpty() && book.has(QStringLiteral("xl/worksheets/sheet1.xml")))
        sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    if (sheetPart.isEmpty()) {
        *error = QStringLiteral("工作簿 %1 中没有工作表").arg(path);
        return {};
    }

    QStringList shared;
    // A workbook may have no shared strings. A part that exists but cannot be read or parsed makes
    // the whole file unreadable.
    if (book.has(QStringLiteral("xl/sharedStrings.xml"))) {
        if (!book.read(QStringLiteral("xl/sharedStrings.xml"), &bytes)) {
            *error = notWorkbook;
            return {};
        }
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                shared << stringItem(xml);
        }
        if (xml.hasError()) {
            *error = notWorkbook;
            return {};
        }
    }

    if (!book.read(sheetPart, &bytes)) {
        *error = notWorkbook;
        return {};
    }
    // Rows and cells are placed by their references: a sheet leaves empty cells and rows out.
    // A row's index in the result is its row number less one, so the preview's line numbers
    // are the sheet's.
    QList<QStringList> rows;
    QXmlStreamReader xml(bytes);
    // rowNumber is the 1-based sheet row in progress, and 0 before the first <row>. column is the
    // last cell's 0-based column, reset by each row.
    int rowNumber = 0;
    int column = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const int r = xml.attributes().value(QStringLiteral("r")).toInt();
            // A row's r is taken only when it lies beyond the current row. Otherwise the row is
            // the next one, so a missing r after row 3 gives 4, and r="2" after row 5 gives 6.
            // Rows never go back.
            rowNumber = r > rowNumber ? r : rowNumber + 1;
            column = -1;
            continue;
        }
        // Cells outside any <row> are ignored.
        if (xml.name() != u"c" || rowNumber == 0)
            continue;
        const QString reference = xml.attributes().value(QStringLiteral("r")).toString();
        const QString type = xml.attributes().value(QStringLiteral("t")).toString();
        const int named = reference.isEmpty() ? -1 : columnOf(reference);
        // A cell with no reference, or with one naming no column, takes the column after the
        // previous cell.
        column = named >= 0 ? named : column + 1;
        // A cell reference whose row lies beyond the current row moves the row forward.
        if (!reference.isEmpty() && rowOf(reference) > rowNumber)
            rowNumber = rowOf(reference);
        QString value;
        bool hasValue = false;
        // Only <v> and inline <is> give a value; a formula's <f> and other children are skipped up
        // to </c>.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
                hasValue = true;
            } else if (xml.name() == u"is") {
                value = stringItem(xml);
                hasValue = true;
            }
        }
        // A cell with no value, such as an empty styled cell, adds nothing to the rows.
        if (!hasValue)
            continue;
        if (type == u"s") {
            bool ok = false;
            const int index = value.toInt(&ok);
            // A shared-string index that is not a number or lies outside the list makes the
            // workbook damaged, and the message names the cell.
            if (!ok || index < 0 || index >= shared.size()) {
                *error =
                    QStringLiteral("工作簿 %1 已损坏: 单元格 %2 指向不存在的字符串").arg(path, reference);
                return {};
            }
            value = shared.at(index);
        } else if (type == u"b") {
            // A boolean 1 becomes TRUE; any other stored value becomes FALSE.
            value = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type.isEmpty() || type == u"n") {
            value = numberText(value);
        } // str (a formula's text), inlineStr and e (an error such as #N/A) stay as written
        // Row numbers beyond a sheet's 1048576 rows are refused before the list below is grown to
        // that size.
        if (rowNumber > 1048576) {
            *error = notWorkbook;
            return {};
        }
        // Missing rows and cells are filled with empty strings. A first cell at B3 gives three
        // rows, and the third is ["", value].
        while (rows.size() < rowNumber)
            rows << QStringList();
        QStringList& row = rows[rowNumber - 1];
        while (row.size() <= column)
            row << QString();
        row[column] = value;
    }
    // An XML error that ended the loop early refuses the whole file rather than returning the rows
    // read so far.
    if (xml.hasError()) {
        *error = notWorkbook;
        return {};
    }
    return rows;
}

ImportPreview MasterDataImport::preview(db::Connection& connection, ImportKind kind,
                                        const QString& organisation, const QString& text)
{
    return previewRows(connection, kind, organisation, parseCsv(text));
}

ImportPreview MasterDataImport::previewRows(db::Connection& connection, ImportKind kind,
                                            const QString& organisation, const QList<QStringList>& records)
{
    const KindRules& rules = rulesOf(kind);
    const QString table = QString::fromUtf8(rules.table);
    const db::Schema& schema = db::Schema::standard();
    ImportPreview preview;
    preview.kind = kind;
    preview.organisation = organisation;

    // The first record must be a header. An empty first record, such as a blank first line, is a
    // file error.
    if (records.isEmpty() || records.first().join(QString()).trimmed().isEmpty()) {
        preview.fileError = QStringLiteral("文件的第一行应当是列名 (%1)").arg(columns(kind).join(u','));
        return preview;
    }
    const QStringList allowed = columns(kind);
    // A single unknown or repeated header name refuses the whole file. The order of
    // preview.columns is the file's order.
    for (const QString& name : records.first()) {
        const QString column = name.trimmed();
        if (!allowed.contains(column)) {
            preview.fileError =
                QStringLiteral("不能导入的列 \"%1\"; 可以导入的列: %2").arg(column, allowed.join(u','));
            return preview;
        }
        if (preview.columns.contains(column)) {
            preview.fileError = QStringLiteral("列 %1 出现了两次").arg(column);
            return preview;
        }
        preview.columns << column;
    }
    for (const QString& column : rules.required)
        if (!preview.columns.contains(column)) {
            preview.fileError = QStringLiteral("缺少必填的列 %1").arg(column);
            return preview;
        }

    // The lookup sets are read once per preview. For clients, names starts with the organisation's
    // existing names and grows with each row.
    QSet<QString> categories, warehouses, names;
    if (kind == ImportKind::Materials) {
        categories =
            keysOf(connection, QStringLiteral("SELECT 类别编号 FROM Bas_物料类别表 WHERE 机构编号 = ?"),
                   organisation);
        warehouses =
            keysOf(connection, QStringLiteral("SELECT 仓库编号 FROM Bas_仓库信息表 WHERE 机构编号 = ?"),
                   organisation);
    } else if (kind == ImportKind::Clients) {
        names = keysOf(connection, QStringLiteral("SELECT 客户名称 FROM Bas_客户信息表 WHERE 机构编号 = ?"),
                       organisation);
    }

    // Record index i is reported as line i + 1: the CSV line, provided no quoted field spans
    // lines, or the sheet row number, since readWorkbook puts row n at index n - 1.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& record = records[i];
        if (record.join(QString()).trimmed().isEmpty())
            continue; // an empty line
        ImportRow row;
        row.line = int(i + 1);
        QStringList problems;
        // Extra values are reported, but the row's declared columns are still checked.
        if (record.size() > preview.columns.size())
            problems << QStringLiteral("比标题行多出 %1 个值").arg(record.size() - preview.columns.size());
        for (qsizetype c = 0; c < preview.columns.size(); ++c) {
            const QString& column = preview.columns[c];
            // Values missing at the end of a record count as empty.
            const QString value = c < record.size() ? record[c].trimmed() : QString();
            row.values << value;
            // A column absent from the schema gets no number or width check.
            const db::SchemaColumn* definition = schema.column(table, column);
            if (value.isEmpty()) {
                if (rules.required.contains(column))
                    problems << QStringLiteral("%1 是必填项").arg(column);
                continue;
            }
            if (isFigure(definition)) {
                bool ok = false;
                value.toDouble(&ok);
                if (!ok)
                    problems << QStringLiteral("%1 \"%2\" 不是数字").arg(column, value);
            } else if (definition && definition->width > 0 && value.size() > definition->width) {
                problems << QStringLiteral("%1 超过 %2 个字").arg(column).arg(definition->width);
            }
        }
        // A column the file does not have reads as an empty value, and empty values skip the
        // lookups below.
        const auto valueOf = [&](const char* column) {
            const qsizetype c = preview.columns.indexOf(QString::fromUtf8(column));
            return c < 0 ? QString() : row.values[c];
        };
        if (kind == ImportKind::Materials) {
            const QString category = valueOf("类别编号");
            if (!category.isEmpty() && !categories.contains(category))
                problems << QStringLiteral("本机构没有物料类别 %1").arg(category);
            const QString warehouse = valueOf("仓库编号");
            if (!warehouse.isEmpty() && !warehouses.contains(warehouse))
                problems << QStringLiteral("本机构没有仓库 %1").arg(warehouse);
            // the window's description box takes 100 characters
            if (valueOf("物料描述").size() > 100)
                problems << QStringLiteral("物料描述 超过 100 个字");
        } else if (kind == ImportKind::Clients) {
            const QString name = valueOf("客户名称");
            if (!name.isEmpty()) {
                if (names.contains(name))
                    problems << QStringLiteral("该客户名称的资料已经存在，不能重复输入！");
                names.insert(name);
            }
        }
        row.error = problems.join(QStringLiteral("; "));
        preview.rows << row;
    }
    return preview;
}

ImportPreview MasterDataImport::previewFile(db::Connection& connection, ImportKind kind,
                                            const QString& organisation, const QString& path)
{
    const auto refused = [&](const QString& error) {
        ImportPreview preview;
        preview.kind = kind;
        preview.organisation = organisation;
        preview.fileError = error;
        return preview;
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    // .xls is refused, .xlsx and .xlsm are read as workbooks, and any other file is read as UTF-8
    // CSV text.
    if (suffix == u"xls")
        return refused(
            QStringLiteral("不能读取旧格式的工作簿 %1, 请在电子表格中另存为 .xlsx 或 CSV").arg(path));
    if (suffix == u"xlsx" || suffix == u"xlsm") {
        QString error;
        const QList<QStringList> records = readWorkbook(path, &error);
        if (!error.isEmpty())
            return refused(error);
        return previewRows(connection, kind, organisation, records);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("不能打开文件 %1: %2").arg(path, file.errorString()));
    return preview(connection, kind, organisation, QString::fromUtf8(file.readAll()));
}

QStringList MasterDataImport::write(db::Connection& connection, const ImportPreview& preview,
                                    QString* logError)
{
    // The Refusal carries only the first error, and nothing is written.
    if (!preview.acceptable())
        throw core::Refusal(preview.errors().value(0) + QStringLiteral(" (没有导入任何记录)"));
    const KindRules& rules = rulesOf(preview.kind);
    const QString table = QString::fromUtf8(rules.table);
    const QString numberColumn = QString::fromUtf8(rules.numberColumn);
    const QString organisation = preview.organisation;
    const db::Schema& schema = db::Schema::standard();

    QStringList numbers;
    db::runTransaction(connection, [&] {
        // The list is cleared at each entry into the body, so it holds only the numbers from the
        // run of the body that committed.
        numbers.clear();
        for (const ImportRow& row : preview.rows) {
            // 机构编号 comes first and the file's columns follow in the preview's order.
            db::Values values{{QStringLiteral("机构编号"), organisation}};
            QString category;
            for (qsizetype c = 0; c < preview.columns.size(); ++c) {
                const QString& column = preview.columns[c];
                const QString& value = row.values[c];
                if (column == u"类别编号")
                    category = value;
                // Figure columns are bound as doubles, and an empty figure is stored as 0.0.
                if (isFigure(schema.column(table, column)))
                    values.append({column, value.isEmpty() ? 0.0 : value.toDouble()});
                else
                    values.append({column, value});
            }
            if (preview.kind == ImportKind::Materials) {
                // as the material window keeps them: every unit the stock unit, conversions 1
                const QString unit = row.values[preview.columns.indexOf(QStringLiteral("库存单位"))];
                values.append({QStringLiteral("单位"), unit});
                values.append({QStringLiteral("采购单位"), unit});
                values.append({QStringLiteral("采购换算"), 1.0});
                values.append({QStringLiteral("销售单位"), unit});
                values.append({QStringLiteral("销售换算"), 1.0});
                values.append({QStringLiteral("物料类型"), QStringLiteral("材料纸")});
            }
            // The draw is a callable handed to saveWithDrawnNumber rather than a number: material
            // numbers are drawn within the row's category, client and provider numbers within the
            // organisation.
            const core::NumberDraw draw = [&]() -> QString {
                switch (preview.kind) {
                case ImportKind::Materials:
                    return core::newMaterialNumber(connection, category);
                case ImportKind::Clients:
                    return core::newMasterNumber(connection, table, numberColumn, organisation, 6, 200000);
                case ImportKind::Providers:
                    break;
                }
                return core::newMasterNumber(connection, table, numberColumn, organisation, 4, 3000);
            };
            // The drawn number is prepended to a copy of the row's values, so values itself stays
            // free of any number.
            numbers << core::saveWithDrawnNumber(connection, table, numberColumn, draw,
                                                 [&](const QString& number) {
                                                     db::Values withNumber = values;
                                                     withNumber.prepend({numberColumn, number});
                                                     connection.insert(table, withNumber);
                                                 });
        }
    });
    // The log is written after the transaction has committed. A db::Error there is only reported
    // through logError, and any other exception still propagates.
    if (logError)
        logError->clear();
    try {
        core::appendOperationLog(connection, logText(preview.kind, numbers));
    } catch (const db::Error& e) {
        // the records are committed: a missing log row must not make them look unwritten
        if (logError)
            *logError = core::databaseErrorMessage(e, QStringLiteral("写操作流水"));
    }
    return numbers;
}

QString MasterDataImport::logText(ImportKind kind, const QStringList& numbers)
{
    // Names the first and last drawn numbers. QStringList::value gives an empty string for an
    // index out of range, so an empty list yields empty numbers.
    return QStringLiteral("导入%1信息 %2 条, 编号 %3 至 %4")
        .arg(QString::fromUtf8(rulesOf(kind).what))
        .arg(numbers.size())
        .arg(numbers.value(0), numbers.value(numbers.size() - 1));
}

} // namespace admin
