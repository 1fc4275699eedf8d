/*
 * Loads a band template from JSON, fills it from named row sets and lays it out into pages of
 * items positioned in millimetres, which are then painted onto images, printers or PDF files.
 * loadFromData builds the Band and Object lists; the program then binds datasets with setDataset
 * and overrides objects by name. layout walks the bands in a fixed master/detail order, using a
 * Scope that records the current row of each dataset and an Expander that turns bracketed
 * expressions into text. Page-number tokens survive layout and are substituted by paintPage, since
 * the page count is known only once every page exists.
 */
#include "core/print/Report.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

namespace print {

namespace {

// Left in the laid-out text by the Expander and replaced per page in paintPage, because the total
// is unknown until layout finishes.
const QString kPageToken = QStringLiteral("[Page#]");
const QString kPagesToken = QStringLiteral("[TotalPages#]");

// Maps a template's band kind name to its enum, case-sensitively; an unknown name yields nullopt,
// which makes loadFromData reject the whole template.
std::optional<Report::BandKind> bandKind(const QString& name)
{
    static const QHash<QString, Report::BandKind> kinds = {
        {QStringLiteral("title"), Report::BandKind::Title},
        {QStringLiteral("pageHeader"), Report::BandKind::PageHeader},
        {QStringLiteral("master"), Report::BandKind::Master},
        {QStringLiteral("detailHeader"), Report::BandKind::DetailHeader},
        {QStringLiteral("detail"), Report::BandKind::Detail},
        {QStringLiteral("detailFooter"), Report::BandKind::DetailFooter},
        {QStringLiteral("summary"), Report::BandKind::Summary},
        {QStringLiteral("pageFooter"), Report::BandKind::PageFooter},
    };
    const auto it = kinds.find(name);
    if (it == kinds.end())
        return std::nullopt;
    return *it;
}

// Starts from base and overrides only the keys present, so an object inherits the report's font
// and the report inherits the default family; a size that is not a number keeps the base size.
QFont fontFrom(const QJsonObject& o, const QFont& base)
{
    QFont font = base;
    if (o.contains(QLatin1String("family")))
        font.setFamily(o.value(QLatin1String("family")).toString());
    if (o.contains(QLatin1String("size")))
        font.setPointSizeF(o.value(QLatin1String("size")).toDouble(base.pointSizeF()));
    if (o.contains(QLatin1String("bold")))
        font.setBold(o.value(QLatin1String("bold")).toBool());
    if (o.contains(QLatin1String("underline")))
        font.setUnderline(o.value(QLatin1String("underline")).toBool());
    return font;
}

// Absent or unknown values fall back to left and vertically centred, e.g. {"align":"right"} gives
// AlignRight | AlignVCenter.
Qt::Alignment alignmentFrom(const QJsonObject& o)
{
    Qt::Alignment align;
    const QString h = o.value(QLatin1String("align")).toString();
    if (h == u"center")
        align |= Qt::AlignHCenter;
    else if (h == u"right")
        align |= Qt::AlignRight;
    else
        align |= Qt::AlignLeft;
    const QString v = o.value(QLatin1String("valign")).toString();
    if (v == u"top")
        align |= Qt::AlignTop;
    else if (v == u"bottom")
        align |= Qt::AlignBottom;
    else
        align |= Qt::AlignVCenter;
    return align;
}

// Missing coordinates read as 0, so an object with no w or h has an empty rectangle.
QRectF rectFrom(const QJsonObject& o)
{
    return QRectF(o.value(QLatin1String("x")).toDouble(), o.value(QLatin1String("y")).toDouble(),
                  o.value(QLatin1String("w")).toDouble(), o.value(QLatin1String("h")).toDouble());
}

// Null values print as empty text whatever the format. A format holding y, d or M is a date
// pattern; anything else is a number pattern whose only meaning is the count of digits after its
// point and whether it holds a comma.
QString formatValue(const QVariant& value, const QString& format)
{
    const db::Field field(value);
    if (field.isNull())
        return QString();
    if (format.isEmpty())
        return field.asString();
    if (format.contains(u'y') || format.contains(u'd') || format.contains(u'M'))
        return field.asDateTime().toString(format);
    // A number format: the decimals after the point, with thousands grouping when it has a comma.
    const int point = format.indexOf(u'.');
    // E.g. "#,##0.00": the point is at index 5 of 8 characters, so 2 decimals, and the comma turns
    // grouping on, so 1234.5 prints as 1,234.50; "0" has no point and gives no decimals.
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    // The C locale keeps the decimal point and the group separator fixed whatever the system
    // locale is.
    QLocale locale = QLocale::c();
    locale.setNumberOptions(format.contains(u',') ? QLocale::DefaultNumberOptions
                                                  : QLocale::OmitGroupSeparator);
    return locale.toString(field.asFloat(), 'f', decimals);
}

// Where the layout stands: the current row of each dataset and the rows a sum adds up.
struct Scope
{
    // Current row per dataset name; a dataset absent here reads its row 0.
    QHash<QString, int> rows;
    QHash<QString, std::vector<int>> sumRows; // absent: every row of the dataset
    // 1-based index of the detail row within its group, 0 outside a detail loop; [Line#] prints
    // it.
    int line = 0;
};

// Evaluates template expressions against the bound datasets at the position the Scope gives. It
// holds references to both, so it sees the Scope as layout changes it and must not outlive either.
class Expander
{
public:
    Expander(const QHash<QString, db::RowSet>& datasets, const Scope& scope)
        : m_datasets(datasets), m_scope(scope)
    {
    }

    // Replaces the [...] expressions of a template text. What is not an expression stays as
    // typed; the page numbers stay as tokens until the pages are counted.
    QString expand(const QString& text) const
    {
        QString out;
        int i = 0;
        while (i < text.size()) {
            const int open = text.indexOf(u'[', i);
            if (open < 0) {
                out += QStringView(text).mid(i);
                break;
            }
            // A '[' with no later ']' ends expansion: the rest is copied as typed.
            const int close = text.indexOf(u']', open + 1);
            if (close < 0) {
                out += QStringView(text).mid(i);
                break;
            }
            out += QStringView(text).mid(i, open - i);
            const QString inner = text.mid(open + 1, close - open - 1);
            std::optional<QString> value = evaluate(inner);
            // An expression that cannot be evaluated is copied back with its brackets, e.g.
            // "[note]" has no dot and stays "[note]". The inner text runs to the first ']', so
            // "[a[b]" is evaluated as "a[b".
            out += value ? *value : text.mid(open, close - open + 1);
            i = close + 1;
        }
        return out;
    }

private:
    std::optional<QString> evaluate(const QString& expression) const
    {
        const QString e = expression.trimmed();
        // Returned with brackets so the tokens reach paintPage unchanged.
        if (e == u"Page#" || e == u"TotalPages#")
            return QLatin1Char('[') + e + QLatin1Char(']');
        if (e == u"Line#")
            return QString::number(m_scope.line);
        QString body = e;
        QString format;
        // The last colon outside double quotes starts the format, e.g.
        // MainDB."Due:Date":yyyy-MM-dd gives column Due:Date and format yyyy-MM-dd.
        const int colon = lastColonOutsideQuotes(body);
        if (colon >= 0) {
            format = body.mid(colon + 1).trimmed();
            body = body.left(colon).trimmed();
        }
        bool sum = false;
        // SUM( is matched without regard to case; what it encloses must still be dataset.column.
        if (body.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) && body.endsWith(u')')) {
            sum = true;
            body = body.mid(4, body.size() - 5).trimmed();
        }
        const int dot = body.indexOf(u'.');
        // No dot, or a dot at position 0, means no dataset name, so the text is not an expression.
        if (dot <= 0)
            return std::nullopt;
        const QString datasetName = body.left(dot);
        QString column = body.mid(dot + 1).trimmed();
        if (column.size() >= 2 && column.startsWith(u'"') && column.endsWith(u'"'))
            column = column.mid(1, column.size() - 2);
        const auto ds = m_datasets.constFind(datasetName);
        if (ds == m_datasets.constEnd())
            return m_knownDatasets.contains(datasetName) ? std::optional<QString>(QString()) : std::nullopt;
        const int index = ds->columnIndex(column);
        // An unknown column prints blank rather than the expression.
        if (index < 0)
            return QString();
        // Inside a detail group sumRows lists only that group's rows, so a detail footer sums its
        // group, while the summary, laid out after the group entries are removed, sums all rows.
        if (sum) {
            double total = 0;
            const auto rows = m_scope.sumRows.constFind(datasetName);
            if (rows != m_scope.sumRows.constEnd()) {
                for (int r : *rows)
                    total += db::Field(ds->value(r, index)).asFloat();
            } else {
                for (int r = 0; r < ds->rowCount(); ++r)
                    total += db::Field(ds->value(r, index)).asFloat();
            }
            // Sums default to two decimals without grouping.
            return formatValue(total, format.isEmpty() ? QStringLiteral("0.00") : format);
        }
        // Outside its loop a dataset reads row 0, so a summary or page header shows the first
        // row's fields; an empty dataset gives blank.
        const int row = m_scope.rows.value(datasetName, 0);
        if (row < 0 || row >= ds->rowCount())
            return QString();
        return formatValue(ds->value(row, index), format);
    }

    // Each '"' toggles the quoted state, so a colon inside quotes belongs to a quoted column name;
    // -1 when no colon lies outside quotes.
    static int lastColonOutsideQuotes(const QString& s)
    {
        bool quoted = false;
        int found = -1;
        for (int i = 0; i < s.size(); ++i) {
            if (s[i] == u'"')
                quoted = !quoted;
            else if (s[i] == u':' && !quoted)
                found = i;
        }
        return found;
    }

    const QHash<QString, db::RowSet>& m_datasets;
    const Scope& m_scope;
    // A dataset the template names but the window did not bind prints as blank.
    const QStringList m_knownDatasets{QStringLiteral("MainDB"), QStringLiteral("SubDB")};
};

} // namespace

// Starts from clear() so the font family is the Chinese-capable default rather than plain QFont's.
Report::Report()
{
    clear();
}

QString Report::defaultFontFamily()
{
    // Computed once per process from the installed families; fonts installed later do not change
    // it.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        // WenQuanYi first: Noto CJK gives the Kangxi radicals and the ideographs one glyph, and
        // the PDF writer then maps e.g. 入 back to the radical ⼊, so text copied or searched
        // in a saved PDF would not match what was printed.
        for (const char* preferred : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Serif CJK SC"})
            if (families.contains(QLatin1String(preferred)))
                return QString::fromLatin1(preferred);
        // Without the preferred families, the first Simplified Chinese family, else the
        // application's default family.
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        return chinese.isEmpty() ? QFont().family() : chinese.first();
    }();
    return family;
}

// Restores A4 in millimetres with 10 mm margins and a 10-point font in the default family.
void Report::clear()
{
    m_fileName.clear();
    m_pageSize = QSizeF(210, 297);
    m_margins = QMarginsF(10, 10, 10, 10);
    m_font = QFont(defaultFontFamily());
    m_font.setPointSizeF(10);
    m_bands.clear();
    m_datasets.clear();
    m_pictures.clear();
}

// The file name is recorded only when the template loads.
bool Report::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (!loadFromData(file.readAll()))
        return false;
    m_fileName = path;
    return true;
}

bool Report::loadFromData(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Malformed JSON, a root that is not an object or a template without bands is rejected before
    // anything in the report changes.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    const QJsonArray bands = root.value(QLatin1String("bands")).toArray();
    if (bands.isEmpty())
        return false;

    // Width and height in millimetres default to A4, and each margin to 10.
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    m_pageSize = QSizeF(page.value(QLatin1String("width")).toDouble(210),
                        page.value(QLatin1String("height")).toDouble(297));
    const QJsonObject margins = page.value(QLatin1String("margins")).toObject();
    m_margins = QMarginsF(margins.value(QLatin1String("left")).toDouble(10),
                          margins.value(QLatin1String("top")).toDouble(10),
                          margins.value(QLatin1String("right")).toDouble(10),
                          margins.value(QLatin1String("bottom")).toDouble(10));
    m_font = fontFrom(root.value(QLatin1String("font")).toObject(), m_font);

    // Bands collect in a local list and replace m_bands only after all parse, so an unknown kind
    // keeps the previous bands; the page size, margins and font read above have already been
    // replaced by then.
    QList<Band> loaded;
    for (const QJsonValue& b : bands) {
        const QJsonObject bo = b.toObject();
        const auto kind = bandKind(bo.value(QLatin1String("kind")).toString());
        if (!kind)
            return false;
        Band band;
        band.kind = *kind;
        band.height = bo.value(QLatin1String("height")).toDouble();
        // Without a dataset key, detail bands read SubDB and every other kind MainDB.
        band.dataset =
            bo.value(QLatin1String("dataset"))
                .toString(band.kind == BandKind::Detail ? QStringLiteral("SubDB") : QStringLiteral("MainDB"));
        const QJsonObject link = bo.value(QLatin1String("link")).toObject();
        band.masterField = link.value(QLatin1String("master")).toString();
        band.detailField = link.value(QLatin1String("detail")).toString();
        band.skipEmptyGroups = link.value(QLatin1String("skipEmpty")).toBool();
        for (const QJsonValue& o : bo.value(QLatin1String("objects")).toArray()) {
            const QJsonObject oo = o.toObject();
            Object object;
            object.name = oo.value(QLatin1String("name")).toString();
            const QString type = oo.value(QLatin1String("type")).toString();
            // A missing or unknown type becomes a text object.
            object.type = type == u"checkbox" ? ObjectType::CheckBox
                          : type == u"line"   ? ObjectType::Line
                          : type == u"rect"   ? ObjectType::Rect
                                              : ObjectType::Text;
            object.rect = rectFrom(oo);
            object.text = oo.value(QLatin1String("text")).toString();
            // Font keys sit on the object itself and override the report font.
            object.font = fontFrom(oo, m_font);
            object.align = alignmentFrom(oo);
            object.wrap = oo.value(QLatin1String("wrap")).toBool();
            object.frame = oo.value(QLatin1String("frame")).toString();
            object.visible = oo.value(QLatin1String("visible")).toBool(true);
            object.checked = oo.value(QLatin1String("checked")).toBool();
            // Negative cell counts are clamped to 0, which paints as ordinary text.
            object.cells = std::max(0, oo.value(QLatin1String("cells")).toInt());
            band.objects << object;
        }
        loaded << band;
    }
    m_bands = loaded;
    return true;
}

void Report::setDataset(const QString& name, db::RowSet rows)
{
    // Binding a name again replaces the earlier rows.
    m_datasets.insert(name, std::move(rows));
}

const db::RowSet* Report::dataset(const QString& name) const
{
    const auto it = m_datasets.constFind(name);
    // The pointer points into the hash and lasts only until the next setDataset or clear.
    return it == m_datasets.constEnd() ? nullptr : &*it;
}

Report::Object* Report::findObject(const QString& name)
{
    // Searches bands in template order and returns the first object with that name, so with
    // duplicate names only the first is changed or read.
    for (Band& band : m_bands)
        for (Object& object : band.objects)
            if (object.name == name)
                return &object;
    return nullptr;
}

const Report::Object* Report::findObject(const QString& name) const
{
    // Shares the non-const search; nothing is modified through it.
    return const_cast<Report*>(this)->findObject(name);
}

void Report::setText(const QString& objectName, const QString& text)
{
    if (Object* object = findObject(objectName)) {
        object->text = text;
        // Literal text is not expanded in layout, so brackets in text the program sets print as
        // typed; page tokens are still replaced when painting.
        object->literal = true;
    }
}

void Report::setVisible(const QString& objectName, bool visible)
{
    if (Object* object = findObject(objectName))
        object->visible = visible;
}

bool Report::hasObject(const QString& objectName) const
{
    return findObject(objectName) != nullptr;
}

QString Report::objectText(const QString& objectName) const
{
    const Object* object = findObject(objectName);
    return object ? object->text : QString();
}

std::vector<Report::Page> Report::layout() const
{
    std::vector<Page> pages;
    if (m_bands.isEmpty())
        return pages;

    // Only the first band of each kind is used; later bands of the same kind are ignored.
    auto band = [this](BandKind kind) -> const Band* {
        for (const Band& b : m_bands)
            if (b.kind == kind)
                return &b;
        return nullptr;
    };
    const Band* title = band(BandKind::Title);
    const Band* pageHeader = band(BandKind::PageHeader);
    const Band* master = band(BandKind::Master);
    const Band* detailHeader = band(BandKind::DetailHeader);
    const Band* detail = band(BandKind::Detail);
    const Band* detailFooter = band(BandKind::DetailFooter);
    const Band* summary = band(BandKind::Summary);
    const Band* pageFooter = band(BandKind::PageFooter);

    // Lowest y a body band may reach: the page footer's height is kept free on every page.
    const double bottom = m_pageSize.height() - m_margins.bottom() - (pageFooter ? pageFooter->height : 0.0);
    Scope scope;
    Page page;
    double y = 0;
    double contentTop = 0;

    // Objects are placed at the left margin and current y, with text expanded against the scope as
    // it stands now; y then moves down by the band height. Hidden objects yield no item, but the
    // band keeps its height.
    auto place = [&](const Band& b) {
        const Expander expander(m_datasets, scope);
        for (const Object& object : b.objects) {
            if (!object.visible)
                continue;
            Item item;
            item.type = object.type;
            item.rect = object.rect.translated(m_margins.left(), y);
            item.text = object.literal ? object.text : expander.expand(object.text);
            item.font = object.font;
            item.align = object.align;
            item.wrap = object.wrap;
            item.frame = object.frame;
            item.checked = object.checked;
            item.cells = object.cells;
            page.push_back(std::move(item));
        }
        y += b.height;
    };
    // The page footer is pinned to the bottom whatever y had reached, then the page is stored and
    // a fresh one started.
    auto finishPage = [&] {
        if (pageFooter) {
            y = m_pageSize.height() - m_margins.bottom() - pageFooter->height;
            place(*pageFooter);
        }
        pages.push_back(std::move(page));
        page = Page();
    };
    auto startPage = [&] {
        y = m_margins.top();
        // The title goes only on the first page; contentTop marks where body bands begin so
        // makeRoom can tell an empty page.
        if (pages.empty() && title)
            place(*title);
        if (pageHeader)
            place(*pageHeader);
        contentTop = y;
    };
    // A band that does not fit goes to a new page, unless the page holds nothing yet (a band
    // taller than the page then overflows rather than pushing pages forever).
    auto makeRoom = [&](double height, bool inDetails) {
        // E.g. bottom 277 and y 270: a 10 mm band moves to a new page, but with y at contentTop it
        // stays even when taller than the space left. The 1e-6 tolerance absorbs rounding in
        // summed heights.
        if (y + height <= bottom + 1e-6 || y <= contentTop + 1e-6)
            return;
        finishPage();
        startPage();
        // Only detail rows repeat the detail header on the new page.
        if (inDetails && detailHeader)
            place(*detailHeader);
    };

    startPage();
    const db::RowSet* masterRows = master ? dataset(master->dataset) : nullptr;
    // Without a master band the loop runs once, so the details print as one group; with a master
    // band whose dataset is unbound it runs zero times.
    const int masterCount = master ? (masterRows ? masterRows->rowCount() : 0) : 1;
    for (int m = 0; m < masterCount; ++m) {
        const db::RowSet* detailRows = detail ? dataset(detail->dataset) : nullptr;
        std::vector<int> rows;
        bool linked = false;
        if (detailRows) {
            const int masterColumn =
                masterRows && !detail->masterField.isEmpty() ? masterRows->columnIndex(detail->masterField) : -1;
            const int detailColumn =
                detail->detailField.isEmpty() ? -1 : detailRows->columnIndex(detail->detailField);
            // Linking needs a master band and both link columns found; otherwise every master row
            // gets all detail rows.
            linked = master && masterColumn >= 0 && detailColumn >= 0;
            // Keys compare as strings, so a number and its text form match.
            const QString key = linked ? db::Field(masterRows->value(m, masterColumn)).asString() : QString();
            for (int r = 0; r < detailRows->rowCount(); ++r)
                if (!linked || db::Field(detailRows->value(r, detailColumn)).asString() == key)
                    rows.push_back(r);
        }
        // Only linked groups are skipped; when unlinked, an empty detail dataset still prints each
        // master row.
        if (linked && rows.empty() && detail->skipEmptyGroups)
            continue;
        if (master) {
            // Set before makeRoom so a page header placed on a new page already reads this master
            // row.
            scope.rows[master->dataset] = m;
            makeRoom(master->height, false);
            place(*master);
        }
        // With no detail rows, neither the detail header nor the detail footer prints for this
        // master row.
        if (rows.empty())
            continue;
        scope.sumRows[detail->dataset] = rows;
        if (detailHeader) {
            // The header reserves room for one detail row as well, so it never stands alone at a
            // page bottom.
            makeRoom(detailHeader->height + detail->height, false);
            place(*detailHeader);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            scope.rows[detail->dataset] = rows[i];
            scope.line = int(i) + 1;
            // A page break here repeats the detail header before the row.
            makeRoom(detail->height, true);
            place(*detail);
        }
        if (detailFooter) {
            makeRoom(detailFooter->height, false);
            place(*detailFooter);
        }
        // Dropping the group's rows and line lets the next group and the summary see whole
        // datasets again.
        scope.sumRows.remove(detail->dataset);
        scope.rows.remove(detail->dataset);
        scope.line = 0;
    }
    // The summary then reads row 0 of the master dataset.
    if (master)
        scope.rows.remove(master->dataset);
    if (summary) {
        makeRoom(summary->height, false);
        place(*summary);
    }
    // The last page is always finished, so a report with bands yields at least one page even
    // without rows.
    finishPage();
    // Each picture gets a page of its own after the report, without header or footer, scaled into
    // the content area with its aspect ratio kept and placed at its top-left.
    for (const QImage& picture : m_pictures) {
        const QRectF area(m_margins.left(), m_margins.top(),
                          m_pageSize.width() - m_margins.left() - m_margins.right(),
                          m_pageSize.height() - m_margins.top() - m_margins.bottom());
        QSizeF size = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatio);
        Item item;
        item.rect = QRectF(area.topLeft(), size);
        item.picture = picture;
        pages.push_back({std::move(item)});
    }
    return pages;
}

void Report::appendPicturePage(const QImage& picture)
{
    if (!picture.isNull())
        m_pictures << picture;
}

void Report::paintPage(QPainter& painter, const Page& page, int pageNumber, int pageCount)
{
    // Pixels per millimetre from the device's logical resolution, e.g. 300 dpi gives about 11.81;
    // every item rect is in millimetres.
    const double scale = painter.device()->logicalDpiX() / 25.4;
    auto px = [scale](const QRectF& mm) {
        return QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale);
    };
    QPen pen(Qt::black);
    // Lines are 0.25 mm wide at any resolution.
    pen.setWidthF(0.25 * scale);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const Item& item : page) {
        const QRectF r = px(item.rect);
        // Picture items ignore their type and draw only the image.
        if (!item.picture.isNull()) {
            painter.drawImage(r, item.picture);
            continue;
        }
        switch (item.type) {
        case ObjectType::Line:
            // A line runs from the rect's top-left to its bottom-right, so a zero-height rect
            // gives a horizontal line.
            painter.drawLine(r.topLeft(), r.bottomRight());
            continue;
        case ObjectType::Rect:
            painter.drawRect(r);
            continue;
        case ObjectType::CheckBox: {
            // The box is a square of the smaller side at the rect's left, vertically centred; the
            // tick is two strokes at fixed fractions of the side.
            const double side = std::min(r.width(), r.height());
            const QRectF box(r.x(), r.y() + (r.height() - side) / 2, side, side);
            painter.drawRect(box);
            if (item.checked) {
                painter.drawLine(QPointF(box.left() + side * 0.2, box.top() + side * 0.5),
                                 QPointF(box.left() + side * 0.42, box.top() + side * 0.78));
                painter.drawLine(QPointF(box.left() + side * 0.42, box.top() + side * 0.78),
                                 QPointF(box.left() + side * 0.82, box.top() + side * 0.22));
            }
            continue;
        }
        case ObjectType::Text:
            break;
        }
        // Frame letters may come in any order or combination, and only text objects draw them.
        if (item.frame.contains(u'l'))
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (item.frame.contains(u't'))
            painter.drawLine(r.topLeft(), r.topRight());
        if (item.frame.contains(u'r'))
            painter.drawLine(r.topRight(), r.bottomRight());
        if (item.frame.contains(u'b'))
            painter.drawLine(r.bottomLeft(), r.bottomRight());
        if (item.cells > 0) {
            const double cell = r.width() / item.cells;
            for (int c = 1; c < item.cells; ++c)
                painter.drawLine(QPointF(r.left() + c * cell, r.top()),
                                 QPointF(r.left() + c * cell, r.bottom()));
            painter.setFont(item.font);
            // Text is right-aligned over the boxes, one character each: 5 cells with "1234" gives
            // first 1 and leaves box 0 empty; 3 cells with "12345" gives first -2 and shows only
            // "345".
            const int first = item.cells - int(item.text.size());
            for (int c = std::max(first, 0); c < item.cells; ++c)
                painter.drawText(QRectF(r.left() + c * cell, r.top(), cell, r.height()), Qt::AlignCenter,
                                 QString(item.text[c - first]));
            // Cell objects skip page-token replacement and the object's alignment.
            continue;
        }
        if (item.text.isEmpty())
            continue;
        QString text = item.text;
        // Tokens become numbers here, the first point where the page count is known.
        text.replace(kPageToken, QString::number(pageNumber));
        text.replace(kPagesToken, QString::number(pageCount));
        painter.setFont(item.font);
        // 0.6 mm of horizontal padding keeps text off frame lines.
        const double pad = 0.6 * scale;
        const QRectF inner = r.adjusted(pad, 0, -pad, 0);
        const int flags = int(item.align) | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        painter.drawText(inner, flags, text);
    }
}

// A4 at 150 dpi renders as 1240 by 1754 pixels.
QImage Report::renderPage(const Page& page, int pageNumber, int pageCount, double dotsPerInch) const
{
    const double scale = dotsPerInch / 25.4;
    QImage image(QSize(qRound(m_pageSize.width() * scale), qRound(m_pageSize.height() * scale)),
                 QImage::Format_RGB32);
    // The image's resolution must match, since paintPage takes its scale from the device's logical
    // dpi.
    const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, page, pageNumber, pageCount);
    return image;
}

bool Report::print(QPagedPaintDevice& device) const
{
    // The pages are laid out anew on every call; a report without bands prints nothing and returns
    // false.
    const std::vector<Page> pages = layout();
    if (pages.empty())
        return false;
    // Wide paper (voucher forms) is given as landscape of the turned size, as printers expect.
    const bool wide = m_pageSize.width() > m_pageSize.height();
    const QSizeF portrait = wide ? m_pageSize.transposed() : m_pageSize;
    // Zero device margins, since layout already places everything from the paper's edge; e.g. 240
    // by 140 mm paper is set as 140 by 240 landscape.
    device.setPageLayout(QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                                     wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        // newPage comes before every page but the first, so no blank page follows the last.
        if (i > 0)
            device.newPage();
        paintPage(painter, pages[i], int(i) + 1, int(pages.size()));
    }
    return painter.end();
}

bool Report::writePdf(const QString& path) const
{
    QPdfWriter writer(path);
    // paintPage scales by this resolution, so items come out at 300 dpi.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("澄舟ERP"));
    return print(writer);
}

} // namespace print
