#include "core/services/StockLedger.h"

#include "core/services/Clock.h"
#include "core/services/Rounding.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace stock {

namespace {

enum class Direction
{
    In, // 入库数量/入库单价 of the movement row; the quantity and amount are added
    Out // 出库数量/出库单价; they are taken off
};

// Which stock row a writer looks for. The warehouse is kept in step with the material, so
// all three find the same row; the stock take looks across organisations.
enum class Search
{
    OrganisationMaterial,
    OrganisationMaterialWarehouse,
    WarehouseMaterial
};

// The warehouse a writer searches with and writes on the movement row.
enum class WarehouseFrom
{
    Line,
    Material // the material's own warehouse (Bas_物料信息表), read at save time
};

enum class MissingRow
{
    Create,      // a first receipt creates the row from the material's warehouse and levels
    BookNothing, // the movement row is still written, with 当时库存 and 库存金额 0
    Refuse       // the whole save is refused
};

enum class PriceFrom
{
    Line,
    AverageCost // the stock row's 平均成本 when the line is booked, 0 without a row
};

enum class Average
{
    RecomputeOrZero, // V / Q, 0 when nothing is left
    RecomputeOrKeep, // V / Q, unchanged when nothing is left
    Keep
};

constexpr int kUnrounded = -1;

// How one writer books. Stored data and the reports depend on these differences, so they are
// kept as the writers have always booked.
struct Rules
{
    Direction direction;
    const char16_t* type; // 类型编号 the writer always writes, nullptr: the document's type
    const char16_t* documentKind;
    Search search;
    WarehouseFrom warehouse;
    MissingRow missingRow;
    PriceFrom price;
    int amountDecimals;           // m = q × p rounded to these decimals
    int createdRowAmountDecimals; // ... on the line that creates the stock row
    Average average;
    bool skipsLineWithoutWarehouse;
    const char16_t* refusal; // outbound: stock too low; stock take: the stock row has gone
};

const Rules& rulesOf(Writer writer)
{
    static const Rules inLibrary{.direction = Direction::In,
                                 .type = nullptr,
                                 .documentKind = u"入库单",
                                 .search = Search::OrganisationMaterial,
                                 .warehouse = WarehouseFrom::Line,
                                 .missingRow = MissingRow::Create,
                                 .price = PriceFrom::Line,
                                 .amountDecimals = 4,
                                 .createdRowAmountDecimals = 4,
                                 .average = Average::RecomputeOrZero,
                                 .skipsLineWithoutWarehouse = false,
                                 .refusal = nullptr};
    static const Rules sendToWarehouse{.direction = Direction::In,
                                       .type = u"102",
                                       .documentKind = u"入库单",
                                       .search = Search::OrganisationMaterialWarehouse,
                                       .warehouse = WarehouseFrom::Material,
                                       .missingRow = MissingRow::Create,
                                       .price = PriceFrom::Line,
                                       .amountDecimals = 2,
                                       .createdRowAmountDecimals = kUnrounded,
                                       .average = Average::RecomputeOrZero,
                                       .skipsLineWithoutWarehouse = false,
                                       .refusal = nullptr};
    static const Rules outLibrary{.direction = Direction::Out,
                                  .type = nullptr,
                                  .documentKind = u"出库单",
                                  .search = Search::OrganisationMaterial,
                                  .warehouse = WarehouseFrom::Line,
                                  .missingRow = MissingRow::BookNothing,
                                  .price = PriceFrom::Line,
                                  .amountDecimals = 4,
                                  .createdRowAmountDecimals = 4,
                                  .average = Average::RecomputeOrKeep,
                                  .skipsLineWithoutWarehouse = true,
                                  .refusal = u"所需要的物料最少有一种是库存不足, 不能保存出库!"};
    static const Rules pickPlan{.direction = Direction::Out,
                                .type = u"201",
                                .documentKind = u"出库单",
                                .search = Search::OrganisationMaterial,
                                .warehouse = WarehouseFrom::Line,
                                .missingRow = MissingRow::BookNothing,
                                .price = PriceFrom::Line,
                                .amountDecimals = 2,
                                .createdRowAmountDecimals = 2,
                                .average = Average::Keep,
                                .skipsLineWithoutWarehouse = false,
                                .refusal = u"所需要的物料最少有一种是库存不足的, 不能领料出库!"};
    static const Rules delivery{.direction = Direction::Out,
                                .type = u"202",
                                .documentKind = u"出库单",
                                .search = Search::OrganisationMaterialWarehouse,
                                .warehouse = WarehouseFrom::Line,
                                .missingRow = MissingRow::BookNothing,
                                .price = PriceFrom::AverageCost,
                                .amountDecimals = kUnrounded,
                                .createdRowAmountDecimals = kUnrounded,
                                .average = Average::RecomputeOrKeep,
                                .skipsLineWithoutWarehouse = false,
                                .refusal = u"所需要出库的物料最少有一种是库存不足, 不能同时出库!"};
    static const Rules stockTake{.direction = Direction::In,
                                 .type = u"301",
                                 .documentKind = u"盘点单",
                                 .search = Search::WarehouseMaterial,
                                 .warehouse = WarehouseFrom::Line,
                                 .missingRow = MissingRow::Refuse,
                                 .price = PriceFrom::Line,
                                 .amountDecimals = 4,
                                 .createdRowAmountDecimals = 4,
                                 .average = Average::Keep,
                                 .skipsLineWithoutWarehouse = false,
                                 .refusal = u"物料 %1 在仓库 %2 中已经没有库存记录, 不能保存盘点差异单!"};
    switch (writer) {
    case Writer::InLibraryNote:
        return inLibrary;
    case Writer::SendToWarehouseNote:
        return sendToWarehouse;
    case Writer::OutLibraryNote:
        return outLibrary;
    case Writer::PickPlanIssue:
        return pickPlan;
    case Writer::DeliveryNoteIssue:
        return delivery;
    case Writer::StockTakeNote:
        return stockTake;
    }
    return inLibrary;
}

QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// What the database keeps of a figure: every number of the ledger is single precision.
double stored(double value)
{
    return double(float(value));
}

// A stored quantity is off by up to half a step of its last single-precision place: 3.3 is
// kept as 3.2999999523. Issuing the 3.3 on hand would leave 0.0000000477, and 平均成本 would
// become the value divided by that dust. A quantity left within half such a step of the
// figures it came from is what is left of two equal figures, and it is zero. Values are
// never snapped: a remainder of 0.02 beside 100,000.00 is money the stock still holds.
double settleQuantity(double result, double a, double b)
{
    const double largest = std::max(std::fabs(a), std::fabs(b));
    if (largest == 0.0 || !std::isfinite(largest))
        return result;
    const double halfStep = std::ldexp(1.0, std::ilogb(largest) - 24);
    return std::fabs(result) <= halfStep ? 0.0 : result;
}

double amountOf(double quantity, double price, int decimals)
{
    const double m = quantity * price;
    return decimals == kUnrounded ? m : core::roundTo(m, decimals);
}

bool isBooked(const Rules& rules, const Line& line)
{
    return !line.material.isEmpty() && line.quantity != 0.0 &&
           !(rules.skipsLineWithoutWarehouse && line.warehouse.isEmpty());
}

// Every line is compared with the stock shown when it was loaded, booked or not; equal
// figures pass. Both are compared as the stock is kept (single precision), so that issuing
// the 3.3 shown is not refused because the stored 3.3 is 3.2999999523.
void checkShownStock(const Rules& rules, const Document& document)
{
    if (rules.direction != Direction::Out)
        return;
    for (size_t i = 0; i < document.lines.size(); ++i) {
        const Line& line = document.lines[i];
        if (float(line.quantity) > float(line.shownStock))
            throw Refusal(text(rules.refusal), int(i));
    }
}

// The material lists are read in slices of this size, the last one padded, so that the
// statement is always the same text and a connection that keeps its prepared statements
// prepares it once.
constexpr int kSlice = 20;

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

template <typename Each>
void inSlices(db::Connection& connection, bool locking, const QString& statement, const QVariantList& leading,
              const QStringList& values, Each each)
{
    for (qsizetype from = 0; from < values.size(); from += kSlice) {
        QVariantList params = leading;
        for (qsizetype i = from; i < from + kSlice; ++i)
            params << values[std::min(i, values.size() - 1)];
        const db::RowSet rows =
            locking ? connection.queryLocking(statement, params) : connection.query(statement, params);
        for (int r = 0; r < rows.rowCount(); ++r)
            each(rows, r);
    }
}

struct Material
{
    QString warehouse;
    double minimum = 0;
    double maximum = 0;
};

// The stock row a key stands for, as this booking sees it.
struct StockRow
{
    bool exists = false;
    bool created = false; // created by this booking
    qint64 id = 0;        // 序号
    double stock = 0;
    double value = 0;
    double average = 0;
    int firstWrite = -1; // a created row: the write of its first line
};

struct Key
{
    QString material;
    QString warehouse; // empty when the search has no warehouse
    bool operator<(const Key& other) const
    {
        const int c = QString::compare(material, other.material);
        return c != 0 ? c < 0 : warehouse < other.warehouse;
    }
    bool operator==(const Key& other) const = default;
};

// Thrown when another workstation created a stock row that this booking found missing.
struct RowCreatedMeanwhile
{
    QString material;
    QString warehouse;
};

struct LineWrite
{
    Key key;
    QString warehouse; // 仓库编号 of the movement row
    double quantity = 0;
    double price = 0;
    double amount = 0;
    double stock = 0; // the row after the line; 0 without a row
    double value = 0;
    double average = 0;
    bool writesRow = false;        // an existing row gets its new figures from this line
    const StockRow* row = nullptr; // ... that row (its 序号 is known once a new row is appended)
};

class Booking
{
public:
    Booking(db::Connection& connection, const Rules& rules, const Document& document)
        : m_connection(connection), m_rules(rules), m_document(document),
          m_organisation(core::Session::current().organisation)
    {
    }

    // Finds the stock row of every booked line, locking them first in the order of their
    // material numbers when lock is set. Refuses a stock take whose row has gone.
    void read(bool lock);
    std::vector<BookedLine> write();

private:
    Key keyOf(const Line& line) const;
    QString lockStatement() const;
    QVariantList keyParams(const Key& key) const;
    void readMaterials(const QStringList& materials);
    void readStockRows(bool locking);
    void insertRow(db::RowInserter& rows, const Key& key, StockRow& row, const LineWrite& first);

    db::Connection& m_connection;
    const Rules& m_rules;
    const Document& m_document;
    const QString m_organisation;
    QHash<QString, Material> m_materials;
    std::map<Key, StockRow> m_rows;
    // per line of the document: its key and stock row in m_rows (end for a line not booked),
    // found once by read for the write not to search again
    std::vector<std::map<Key, StockRow>::iterator> m_lineRows;
};

Key Booking::keyOf(const Line& line) const
{
    if (m_rules.search == Search::OrganisationMaterial)
        return {line.material, QString()};
    if (m_rules.warehouse == WarehouseFrom::Material)
        return {line.material, m_materials.value(line.material).warehouse};
    return {line.material, line.warehouse};
}

QString Booking::lockStatement() const
{
    // A write that changes nothing takes the row's write lock (PostgreSQL, SQL Server).
    switch (m_rules.search) {
    case Search::OrganisationMaterial:
        return QStringLiteral(
            "UPDATE Lib_库存信息表 SET 备注 = 备注 WHERE (机构编号 = ?) AND (物料编号 = ?)");
    case Search::OrganisationMaterialWarehouse:
        return QStringLiteral("UPDATE Lib_库存信息表 SET 备注 = 备注 WHERE (机构编号 = ?) AND (物料编号 = ?) "
                              "AND (仓库编号 = ?)");
    case Search::WarehouseMaterial:
        break;
    }
    return QStringLiteral("UPDATE Lib_库存信息表 SET 备注 = 备注 WHERE (仓库编号 = ?) AND (物料编号 = ?)");
}

QVariantList Booking::keyParams(const Key& key) const
{
    switch (m_rules.search) {
    case Search::OrganisationMaterial:
        return {m_organisation, key.material};
    case Search::OrganisationMaterialWarehouse:
        return {m_organisation, key.material, key.warehouse};
    case Search::WarehouseMaterial:
        break;
    }
    return {key.warehouse, key.material};
}

void Booking::readMaterials(const QStringList& materials)
{
    // Found by the primary key alone, the organisation compared here: with the organisation in
    // the condition, SQLite walks every material of the organisation through its index instead.
    static const QString statement =
        QStringLiteral("SELECT 物料编号, 仓库编号, 最低存量, 最高存量, 机构编号 FROM Bas_物料信息表 "
                       "WHERE 物料编号 IN (%1)")
            .arg(placeholders(kSlice));
    // the columns by their place in the statement above: a note reads hundreds of rows
    inSlices(m_connection, false, statement, {}, materials, [this](const db::RowSet& rows, int r) {
        const db::Field organisation(rows.value(r, 4));
        if (organisation.isNull() || organisation.asString() != m_organisation)
            return;
        Material& m = m_materials[db::Field(rows.value(r, 0)).asString()];
        m.warehouse = db::Field(rows.value(r, 1)).asString();
        m.minimum = db::Field(rows.value(r, 2)).asFloat();
        m.maximum = db::Field(rows.value(r, 3)).asFloat();
    });
}

void Booking::readStockRows(bool locking)
{
    static const QString columns =
        QStringLiteral("SELECT 序号, 仓库编号, 物料编号, 实有库存, 库存成本, 平均成本 "
                       "FROM Lib_库存信息表 WHERE ");
    static const QString byOrganisation =
        columns + QStringLiteral("(机构编号 = ?) AND 物料编号 IN (%1) ORDER BY 物料编号, 序号")
                      .arg(placeholders(kSlice));
    static const QString anyOrganisation =
        columns + QStringLiteral("物料编号 IN (%1) ORDER BY 物料编号, 序号").arg(placeholders(kSlice));

    QStringList materials;
    for (const auto& [key, row] : m_rows)
        if (materials.isEmpty() || materials.back() != key.material)
            materials << key.material;
    const bool withOrganisation = m_rules.search != Search::WarehouseMaterial;
    const bool withWarehouse = m_rules.search != Search::OrganisationMaterial;
    inSlices(m_connection, locking, withOrganisation ? byOrganisation : anyOrganisation,
             withOrganisation ? QVariantList{m_organisation} : QVariantList{}, materials,
             [&](const db::RowSet& rows, int r) {
                 // the columns by their place in the statements above
                 const db::Field warehouse(rows.value(r, 1));
                 Key key{db::Field(rows.value(r, 2)).asString(), QString()};
                 if (withWarehouse) {
                     // a row without a warehouse is found by no warehouse condition
                     if (warehouse.isNull())
                         return;
                     key.warehouse = warehouse.asString();
                 }
                 const auto it = m_rows.find(key);
                 if (it == m_rows.end() || it->second.exists)
                     return; // not asked for, or a later row of the same search
                 StockRow& row = it->second;
                 row.exists = true;
                 row.id = rows.value(r, 0).toLongLong();
                 row.stock = db::Field(rows.value(r, 3)).asFloat();
                 row.value = db::Field(rows.value(r, 4)).asFloat();
                 row.average = db::Field(rows.value(r, 5)).asFloat();
             });
}

void Booking::read(bool lock)
{
    // each material once, in the order of the lines (a set tells which were seen: a note of
    // several hundred lines would otherwise compare every line with every earlier one)
    m_lineRows.assign(m_document.lines.size(), m_rows.end());
    QStringList materials;
    QSet<QString> seen;
    seen.reserve(qsizetype(m_document.lines.size()));
    m_materials.reserve(qsizetype(m_document.lines.size()));
    for (const Line& line : m_document.lines)
        if (isBooked(m_rules, line) && !seen.contains(line.material)) {
            seen.insert(line.material);
            materials << line.material;
        }
    if (materials.isEmpty())
        return;
    if (m_rules.warehouse == WarehouseFrom::Material)
        readMaterials(materials);
    for (size_t i = 0; i < m_document.lines.size(); ++i)
        if (const Line& line = m_document.lines[i]; isBooked(m_rules, line))
            m_lineRows[i] = m_rows.try_emplace(keyOf(line)).first;

    // Two saves that lock the same rows lock them in the same order (by material number)
    // and so never wait for each other in a circle. SQLite needs no row lock: the
    // transaction took the database's write lock when it began.
    // Where the server locks the rows a SELECT returns, the read below takes the locks itself,
    // in material order.
    const bool lockingRead = lock && m_connection.lockingReads();
    if (lock && !lockingRead && m_connection.backend() != db::Backend::SQLite) {
        const QString statement = lockStatement();
        for (const auto& [key, row] : m_rows)
            m_connection.exec(statement, keyParams(key));
    }
    readStockRows(lockingRead);

    QStringList withoutRow;
    for (const auto& [key, row] : m_rows) {
        if (row.exists)
            continue;
        if (m_rules.missingRow == MissingRow::Refuse) {
            int line = 0;
            while (m_lineRows[size_t(line)] == m_rows.end() || &m_lineRows[size_t(line)]->second != &row)
                ++line;
            throw Refusal(text(m_rules.refusal).arg(key.material, key.warehouse), line);
        }
        if (m_rules.missingRow == MissingRow::Create && !m_materials.contains(key.material))
            withoutRow << key.material;
    }
    if (!withoutRow.isEmpty())
        readMaterials(withoutRow);
}

void Booking::insertRow(db::RowInserter& rows, const Key& key, StockRow& row, const LineWrite& first)
{
    const Material material = m_materials.value(key.material);
    try {
        // its number, for the later lines of the same material
        row.id = rows.insert({m_organisation, material.warehouse, key.material, first.stock, material.minimum,
                              material.maximum, first.average, first.value});
    } catch (const db::Error& e) {
        // One row per organisation and material: another workstation's first receipt of
        // the same material got there first.
        if (e.isUniqueViolation())
            throw RowCreatedMeanwhile{key.material, material.warehouse};
        throw;
    }
}

std::vector<BookedLine> Booking::write()
{
    const QString type = m_rules.type ? text(m_rules.type) : m_document.type;
    const QString kind = text(m_rules.documentKind);
    const core::Session& session = core::Session::current();
    const QDate today = core::Clock::today();
    const QDate date = m_document.date.isValid() ? m_document.date : today;
    const double sign = m_rules.direction == Direction::In ? 1.0 : -1.0;

    // Every figure is worked out first, in grid order, from the rows as read: the rows are
    // locked, so nothing else changes them until the save commits.
    std::vector<BookedLine> booked(m_document.lines.size());
    std::vector<LineWrite> writes;
    for (size_t i = 0; i < m_document.lines.size(); ++i) {
        const Line& line = m_document.lines[i];
        if (m_lineRows[i] == m_rows.end())
            continue;
        auto& [key, row] = *m_lineRows[i];
        LineWrite w{.key = key,
                    .warehouse =
                        m_rules.warehouse == WarehouseFrom::Material ? key.warehouse : line.warehouse,
                    .quantity = line.quantity};
        const bool found = row.exists;
        w.price = m_rules.price == PriceFrom::AverageCost ? row.average : line.unitPrice;
        if (!row.exists && m_rules.missingRow == MissingRow::Create) {
            w.amount = amountOf(line.quantity, w.price, m_rules.createdRowAmountDecimals);
            row.exists = row.created = true;
            row.stock = stored(line.quantity);
            row.value = stored(w.amount);
            row.average = stored(w.price);
        } else if (row.exists) {
            w.amount = amountOf(line.quantity, w.price, m_rules.amountDecimals);
            const double q = settleQuantity(row.stock + sign * line.quantity, row.stock, line.quantity);
            const double v = row.value + sign * w.amount;
            switch (m_rules.average) {
            case Average::RecomputeOrZero:
                row.average = stored(q != 0.0 ? v / q : 0.0);
                break;
            case Average::RecomputeOrKeep:
                if (q != 0.0)
                    row.average = stored(v / q);
                break;
            case Average::Keep:
                break;
            }
            row.stock = stored(q);
            row.value = stored(v);
            w.writesRow = true;
            w.row = &row;
        } else {
            w.amount = amountOf(line.quantity, w.price, m_rules.amountDecimals);
        }
        if (row.exists) {
            w.stock = row.stock;
            w.value = row.value;
            w.average = row.average;
        }
        booked[i] = {true, found, w.price, w.amount, w.stock, w.value};
        if (row.created && row.firstWrite < 0)
            row.firstWrite = int(writes.size());
        writes.push_back(std::move(w));
    }

    // New rows first, in the order of their material numbers, then line by line. Only the new
    // rows need a savepoint: another workstation's first receipt may beat one of them, and
    // the booking then starts again from the read. Nothing else is written before them.
    // Where the transaction writes alone (SQLite holds the database's write lock from its
    // start), nobody can create a row between the read and the append, so there is nothing to
    // start again from and no savepoint is taken: it would copy every page the appends touch
    // into a statement journal that spills into a file past 64 KiB.
    if (std::any_of(m_rows.begin(), m_rows.end(), [](const auto& entry) { return entry.second.created; })) {
        static const QStringList columns = {QStringLiteral("机构编号"),   QStringLiteral("仓库编号"),
                                            QStringLiteral("物料编号"),   QStringLiteral("实有库存"),
                                            QStringLiteral("最低库存量"), QStringLiteral("最高库存量"),
                                            QStringLiteral("平均成本"),   QStringLiteral("库存成本")};
        std::optional<db::Transaction> newRows;
        if (!m_connection.transactionsWriteAlone())
            newRows.emplace(m_connection);
        // a new row starts from the first line of its key
        db::RowInserter rows(m_connection, QStringLiteral("Lib_库存信息表"), columns, QStringLiteral("序号"));
        for (auto& [key, row] : m_rows)
            if (row.created)
                insertRow(rows, key, row, writes[size_t(row.firstWrite)]);
        if (newRows)
            newRows->commit();
    }

    static const QString updateRow =
        QStringLiteral("UPDATE Lib_库存信息表 SET 实有库存 = ?, 库存成本 = ?, 平均成本 = ? WHERE 序号 = ?");
    // one movement row per line: the append is written once and each row binds its values
    static const QStringList movementColumns = {
        QStringLiteral("机构编号"), QStringLiteral("仓库编号"), QStringLiteral("物料编号"),
        QStringLiteral("单据日期"), QStringLiteral("创建日期"), QStringLiteral("入库数量"),
        QStringLiteral("入库单价"), QStringLiteral("出库数量"), QStringLiteral("出库单价"),
        QStringLiteral("类型编号"), QStringLiteral("对应单号"), QStringLiteral("单据类型"),
        QStringLiteral("当时库存"), QStringLiteral("库存金额"), QStringLiteral("创建人")};
    db::RowInserter movements(m_connection, QStringLiteral("Lib_库存变动表"), movementColumns);
    const QVariant dateValue = m_connection.bindable(date), todayValue = m_connection.bindable(today);
    for (const LineWrite& w : writes) {
        if (w.writesRow)
            m_connection.exec(updateRow, {w.stock, w.value, w.average, w.row->id});
        const bool in = m_rules.direction == Direction::In;
        movements.insert({m_organisation, w.warehouse, w.key.material, dateValue, todayValue,
                          in ? w.quantity : 0.0, in ? w.price : 0.0, in ? 0.0 : w.quantity,
                          in ? 0.0 : w.price, type, m_document.number, kind, w.stock, w.value,
                          session.userName});
    }
    return booked;
}

} // namespace

double initialStockValue(double onHand, double inTransit, double averageCost)
{
    return core::roundTo((onHand + inTransit) * averageCost, 4);
}

void holdAgainstStoredStock(const Document& document, const std::vector<BookedLine>& booked)
{
    const Rules& rules = rulesOf(document.writer);
    if (rules.direction != Direction::Out)
        return;
    for (size_t i = 0; i < booked.size() && i < document.lines.size(); ++i) {
        if (!booked[i].booked)
            continue;
        const double quantity = document.lines[i].quantity;
        const double before = booked[i].stockRowFound ? booked[i].stock + quantity : 0.0;
        if (quantity > 0 && float(quantity) > float(before))
            throw Refusal(text(rules.refusal), int(i));
    }
}

void StockLedger::check(const Document& document)
{
    const Rules& rules = rulesOf(document.writer);
    checkShownStock(rules, document);
    if (rules.missingRow == MissingRow::Refuse)
        Booking(m_connection, rules, document).read(false);
}

std::vector<BookedLine> StockLedger::book(const Document& document)
{
    const Rules& rules = rulesOf(document.writer);
    checkShownStock(rules, document);
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        try {
            // The caller's transaction when it has one, else one of its own. A savepoint around
            // the whole booking would cost every page it writes a second copy on SQLite.
            std::optional<db::Transaction> own;
            if (m_connection.transactionDepth() == 0)
                own.emplace(m_connection);
            Booking booking(m_connection, rules, document);
            booking.read(true);
            std::vector<BookedLine> booked = booking.write();
            if (own)
                own->commit();
            return booked;
        } catch (const RowCreatedMeanwhile& meanwhile) {
            // The booking is undone and read again: the row is there now. A row that stays
            // in the way lies in another warehouse than its material. Inside a transaction that
            // writes alone nobody else created it, it took no savepoint, and its failed append
            // spoils the caller's transaction: reading again would change nothing.
            if (attempt == kAttempts ||
                (m_connection.transactionDepth() > 0 && m_connection.transactionsWriteAlone()))
                throw Refusal(QStringLiteral("物料 %1 的库存记录与物料信息中的仓库 %2 不一致, "
                                             "请先在物料信息中重新保存该物料!")
                                  .arg(meanwhile.material, meanwhile.warehouse),
                              -1);
        }
    }
}

void StockLedger::setInitialStock(const InitialStock& s)
{
    static const QString update =
        QStringLiteral("UPDATE Lib_库存信息表 SET 实有库存 = ?, 在途库存 = ?, 平均成本 = ?, 库存成本 = ?, "
                       "最低库存量 = ?, 最高库存量 = ? WHERE (仓库编号 = ?) AND (物料编号 = ?)");
    static const QString insert = QStringLiteral(
        "INSERT INTO Lib_库存信息表 (物料编号, 仓库编号, 实有库存, 在途库存, 平均成本, 库存成本, "
        "最低库存量, 最高库存量, 机构编号) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariantList figures{s.onHand, s.inTransit, s.averageCost, s.value, s.minimum, s.maximum};
    db::Transaction transaction(m_connection);
    if (m_connection.exec(update, figures + QVariantList{s.warehouse, s.material}) == 0) {
        try {
            db::Transaction row(m_connection);
            m_connection.exec(insert, QVariantList{s.material, s.warehouse} + figures +
                                          QVariantList{core::Session::current().organisation});
            row.commit();
        } catch (const db::Error& e) {
            if (!e.isUniqueViolation())
                throw;
            // Created meanwhile by another workstation: the figures typed here replace its.
            // Still nothing: the material's stock row lies in another warehouse.
            if (m_connection.exec(update, figures + QVariantList{s.warehouse, s.material}) == 0)
                throw Refusal(
                    QStringLiteral("物料 %1 的库存记录不在仓库 %2 中, 请先在物料信息中重新保存该物料!")
                        .arg(s.material, s.warehouse),
                    -1);
        }
    }
    transaction.commit();
}

} // namespace stock
