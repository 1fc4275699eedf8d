/*
 * Reads the first worksheet of an .xlsx archive into a map from (row, column) to cell text.
 * readWorkbook opens the zip, pulls the sheet XML and the shared-strings XML through entry, and
 * closes the archive before any parsing. The shared strings are collected in order, so that a cell
 * of type "s" can look up its text by index. position turns each cell reference into numbers. A
 * missing entry reads as empty, so inline and numeric cells still come through without shared
 * strings.
 */
#include "tests/test_print_workbook.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <unzip.h>

namespace test {

namespace {

// Returns an empty array when the entry is absent or cannot be opened; otherwise it reads in 64
// KiB chunks until unzReadCurrentFile returns zero or less.
QByteArray entry(unzFile zip, const char* name)
{
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    QByteArray data;
    char buffer[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    unzCloseCurrentFile(zip);
    return data;
}

// "BC12" -> (12, 55)
std::pair<int, int> position(const QString& ref)
{
    // The letters are read as base 26 with A=1, so "BC12" gives column 2*26+3 = 55 and row 12 from
    // the digits that follow.
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        column = column * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), column};
}

} // namespace

Cells readWorkbook(const QString& path)
{
    Cells cells;
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return cells;
    const QByteArray sheet = entry(zip, "xl/worksheets/sheet1.xml");
    const QByteArray shared = entry(zip, "xl/sharedStrings.xml");
    unzClose(zip);

    QStringList strings;
    QXmlStreamReader s(shared);
    while (!s.atEnd())
        if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"si")
            strings << s.readElementText(QXmlStreamReader::IncludeChildElements);

    QXmlStreamReader x(sheet);
    // These hold the reference and type of the last <c> seen, so its <v> or <is> child is stored
    // under that cell.
    std::pair<int, int> at;
    QString type;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"c") {
            at = position(x.attributes().value(QLatin1String("r")).toString());
            type = x.attributes().value(QLatin1String("t")).toString();
        } else if (x.name() == u"v") {
            const QString v = x.readElementText();
            // A shared-string index out of range gives an empty text, because QList::value returns
            // a default-constructed value.
            cells[at] = type == u"s" ? strings.value(v.toInt()) : v;
        } else if (x.name() == u"is") {
            cells[at] = x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    return cells;
}

} // namespace test
