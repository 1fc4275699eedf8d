#pragma once

#include "db/RowSet.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace print {

// A printed report: a template of bands (title, page header, master rows, detail rows, sums,
// page footer) filled from the datasets "MainDB" and "SubDB" and from the text objects the
// program sets. The template format is described in TEMPLATES.md beside this file.
//
// A window clears the report, loads its template, binds the datasets, sets its text objects
// and hands the report to the preview. A template that is missing or unreadable leaves the
// report empty: the preview then shows no page, and nothing fails.
class Report
{
public:
    // What a band is for; the order in which they are laid out follows the data.
    enum class BandKind
    {
        Title,        // once, at the top of the first page
        PageHeader,   // at the top of every page
        Master,       // once per row of its dataset (MainDB)
        DetailHeader, // before the detail rows of a master row, again on every page they continue
        Detail,       // once per row of its dataset (SubDB) that belongs to the master row
        DetailFooter, // after the detail rows of a master row (sums of those rows)
        Summary,      // once, after everything (sums of all rows)
        PageFooter    // at the bottom of every page
    };

    enum class ObjectType
    {
        Text,
        CheckBox,
        Line,
        Rect
    };

    struct Object
    {
        QString name;
        ObjectType type = ObjectType::Text;
        QRectF rect; // millimetres, relative to the band
        QString text;
        bool literal = false; // set by the program: shown as it stands, no fields read
        QFont font;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        bool wrap = false;
        // Frame lines to draw around the object: any of "l", "t", "r", "b".
        QString frame;
        bool visible = true;
        bool checked = false;
        // Spread over this many equal boxes, the last character in the last box: the
        // voucher's 元/角/分 columns take an amount in whole fen this way.
        int cells = 0;
    };

    struct Band
    {
        BandKind kind = BandKind::Master;
        QString dataset;
        double height = 0; // millimetres
        // Detail rows that belong to the master row: the detail column equals the master column.
        QString masterField;
        QString detailField;
        // A master row none of whose detail rows is bound prints nothing (a material that did not
        // move in a flow report's range): the rows are groups, not a list.
        bool skipEmptyGroups = false;
        QList<Object> objects;
    };

    // One thing placed on a page, in millimetres from the paper's top-left corner.
    struct Item
    {
        ObjectType type = ObjectType::Text;
        QRectF rect;
        QString text;
        QFont font;
        Qt::Alignment align;
        bool wrap = false;
        QString frame;
        bool checked = false;
        int cells = 0;
        QImage picture; // drawn over rect: a chart on a page of its own
    };
    using Page = std::vector<Item>;

    Report();

    // Forgets the template, the datasets and the texts set.
    void clear();
    // Loads a template; false (and an empty report) when the file is missing or not a template.
    bool loadFromFile(const QString& path);
    bool loadFromData(const QByteArray& json);
    bool isEmpty() const { return m_bands.isEmpty(); }
    QString fileName() const { return m_fileName; }

    void setDataset(const QString& name, db::RowSet rows);
    const db::RowSet* dataset(const QString& name) const;

    // Sets a named text object; the text is printed as it stands. A name the template does
    // not know is ignored, so a site's template may leave out what it does not print.
    void setText(const QString& objectName, const QString& text);
    // A page after the report's own pages holding a picture (a report's chart), as large as
    // the margins allow.
    void appendPicturePage(const QImage& picture);
    void setVisible(const QString& objectName, bool visible);
    bool hasObject(const QString& objectName) const;
    // The text of a named object as the template or the program left it.
    QString objectText(const QString& objectName) const;

    QSizeF pageSize() const { return m_pageSize; } // millimetres
    // Lays the bands out over as many pages as the data needs.
    std::vector<Page> layout() const;

    // Paints one laid-out page; the painter's device gives the resolution.
    static void paintPage(QPainter& painter, const Page& page, int pageNumber, int pageCount);
    // The pages at a resolution, for the preview.
    QImage renderPage(const Page& page, int pageNumber, int pageCount, double dotsPerInch) const;
    // Prints every page on a printer or a PDF writer set to the template's paper. False when
    // the device could not be painted on.
    bool print(QPagedPaintDevice& device) const;
    bool writePdf(const QString& path) const;

    // The family used where a template names none: one that holds the Chinese characters,
    // so that printed and saved documents keep their text.
    static QString defaultFontFamily();

private:
    Object* findObject(const QString& name);
    const Object* findObject(const QString& name) const;

    QString m_fileName;
    QSizeF m_pageSize{210, 297};
    QMarginsF m_margins{10, 10, 10, 10};
    QFont m_font;
    QList<Band> m_bands;
    QHash<QString, db::RowSet> m_datasets;
    QList<QImage> m_pictures;
};

} // namespace print
