#include "admin/MasterDataImport.h"

#include "core/services/DocumentNumbers.h"
#include "core/services/Materials.h"
#include "core/services/OperationLog.h"
#include "core/services/Refusal.h"
#include "db/Connection.h"
#include "db/Schema.h"

#include <QFile>
#include <QSet>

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

QSet<QString> keysOf(db::Connection& connection, const QString& statement, const QString& organisation)
{
    QSet<QString> keys;
    const db::RowSet rows = connection.query(statement, {organisation});
    for (int r = 0; r < rows.rowCount(); ++r)
        keys.insert(rows.value(r, 0).toString().trimmed());
    return keys;
}

bool isFigure(const db::SchemaColumn* column)
{
    return column && (column->kind == db::ColumnKind::Single || column->kind == db::ColumnKind::Double);
}

} // namespace

bool importKindFromName(const QString& name, ImportKind* kind)
{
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
    if (!fileError.isEmpty() || rows.isEmpty())
        return false;
    for (const ImportRow& row : rows)
        if (!row.error.isEmpty())
            return false;
    return true;
}

QStringList ImportPreview::errors() const
{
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
    return rulesOf(kind).required + rulesOf(kind).optional;
}

QStringList MasterDataImport::requiredColumns(ImportKind kind)
{
    return rulesOf(kind).required;
}

QList<QStringList> MasterDataImport::parseCsv(const QString& input)
{
    QString text = input;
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
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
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
    if (any || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

ImportPreview MasterDataImport::preview(db::Connection& connection, ImportKind kind,
                                        const QString& organisation, const QString& text)
{
    const KindRules& rules = rulesOf(kind);
    const QString table = QString::fromUtf8(rules.table);
    const db::Schema& schema = db::Schema::standard();
    ImportPreview preview;
    preview.kind = kind;
    preview.organisation = organisation;

    const QList<QStringList> records = parseCsv(text);
    if (records.isEmpty() || records.first().join(QString()).trimmed().isEmpty()) {
        preview.fileError = QStringLiteral("文件的第一行应当是列名 (%1)").arg(columns(kind).join(u','));
        return preview;
    }
    const QStringList allowed = columns(kind);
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

    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& record = records[i];
        if (record.join(QString()).trimmed().isEmpty())
            continue; // an empty line
        ImportRow row;
        row.line = int(i + 1);
        QStringList problems;
        if (record.size() > preview.columns.size())
            problems << QStringLiteral("比标题行多出 %1 个值").arg(record.size() - preview.columns.size());
        for (qsizetype c = 0; c < preview.columns.size(); ++c) {
            const QString& column = preview.columns[c];
            const QString value = c < record.size() ? record[c].trimmed() : QString();
            row.values << value;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ImportPreview preview;
        preview.kind = kind;
        preview.organisation = organisation;
        preview.fileError = QStringLiteral("不能打开文件 %1: %2").arg(path, file.errorString());
        return preview;
    }
    return preview(connection, kind, organisation, QString::fromUtf8(file.readAll()));
}

QStringList MasterDataImport::write(db::Connection& connection, const ImportPreview& preview)
{
    if (!preview.acceptable())
        throw core::Refusal(preview.errors().value(0) + QStringLiteral(" (没有导入任何记录)"));
    const KindRules& rules = rulesOf(preview.kind);
    const QString table = QString::fromUtf8(rules.table);
    const QString numberColumn = QString::fromUtf8(rules.numberColumn);
    const QString organisation = preview.organisation;
    const db::Schema& schema = db::Schema::standard();

    QStringList numbers;
    db::runTransaction(connection, [&] {
        numbers.clear();
        for (const ImportRow& row : preview.rows) {
            db::Values values{{QStringLiteral("机构编号"), organisation}};
            QString category;
            for (qsizetype c = 0; c < preview.columns.size(); ++c) {
                const QString& column = preview.columns[c];
                const QString& value = row.values[c];
                if (column == u"类别编号")
                    category = value;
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
            numbers << core::saveWithDrawnNumber(connection, table, numberColumn, draw,
                                                 [&](const QString& number) {
                                                     db::Values withNumber = values;
                                                     withNumber.prepend({numberColumn, number});
                                                     connection.insert(table, withNumber);
                                                 });
        }
    });
    core::appendOperationLog(connection, QStringLiteral("导入%1信息 %2 条, 编号 %3 至 %4")
                                             .arg(QString::fromUtf8(rules.what))
                                             .arg(numbers.size())
                                             .arg(numbers.first(), numbers.last()));
    return numbers;
}

} // namespace admin
