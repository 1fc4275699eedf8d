/*
 * Reads and rewrites an INI text file the way the Windows profile functions see it. readText loads
 * the bytes, picks UTF-8 or GBK and keeps that choice in m_gbk, which write uses to encode the
 * text back. load takes each known key out with lookUp. write reads the file afresh, changes one
 * line with withValue and saves through QSaveFile. lookUp and withValue share the same line
 * splitting and parsing, so a key that one finds is the key the other replaces.
 */
#include "app/ConfigFile.h"

#include "core/services/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace app {

namespace {

// The name runs up to the first ']' and text after it is ignored, so "[Server] x" names Server.
bool isSectionLine(const QString& trimmed, QString* name)
{
    if (!trimmed.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = trimmed.mid(1, close - 1).trimmed();
    return true;
}

bool isKeyLine(const QString& trimmed, QString* key, QString* value)
{
    if (trimmed.startsWith(QLatin1Char(';')))
        return false;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    // An '=' at position 0 means an empty key, so "=x" is not a key line; a line without '=' is
    // not one either.
    if (eq <= 0)
        return false;
    *key = trimmed.left(eq).trimmed();
    QString v = trimmed.mid(eq + 1).trimmed();
    // The profile functions drop one pair of enclosing quotes; that is how a value keeps its
    // leading or trailing blanks.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

// Text with no line break, such as an empty or missing file, gets CRLF.
QString lineEndOf(const QString& text)
{
    if (text.contains(QStringLiteral("\r\n")))
        return QStringLiteral("\r\n");
    if (text.contains(QLatin1Char('\n')))
        return QStringLiteral("\n");
    return QStringLiteral("\r\n");
}

QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A trailing line end leaves one empty string after the split; dropping it stops join plus a
    // final line end from adding a blank line on every write.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// A value as it must stand in the file to be read back unchanged: on one line, and quoted
// when blanks at its ends or enclosing quotes would otherwise be lost.
QString storedValue(QString value)
{
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));
    // Example: " a" is stored as "\" a\"", and "\"x\"" is stored as "\"\"x\"\"", which isKeyLine
    // strips back to "\"x\"". An empty value stays unquoted.
    const bool needsQuotes = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace() ||
                                                  ((value.front() == u'"' || value.front() == u'\'') &&
                                                   value.size() >= 2 && value.back() == value.front()));
    return needsQuotes ? QStringLiteral("\"") + value + QStringLiteral("\"") : value;
}

} // namespace

ConfigFile::ConfigFile(QString path) : m_path(std::move(path)) {}

bool ConfigFile::exists() const
{
    return QFileInfo::exists(m_path);
}

// A missing file counts as success with empty text; ok is false only when an existing file cannot
// be opened or its bytes cannot be decoded as GBK.
QString ConfigFile::readText(bool* ok)
{
    *ok = true;
    QFile file(m_path);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QString();
    }
    QByteArray bytes = file.readAll();
    // The UTF-8 byte-order mark is removed so that it does not stand in front of the first section
    // header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid UTF-8 sequence switches the whole file to GBK, and write then encodes it back in
    // GBK.
    m_gbk = utf8.hasError();
    if (m_gbk) {
        try {
            text = core::fromGbk(bytes);
        } catch (const std::exception&) {
            *ok = false;
            return QString();
        }
    }
    m_lineEnd = lineEndOf(text);
    return text;
}

bool ConfigFile::load()
{
    bool ok = false;
    const QString text = readText(&ok);
    if (!ok) {
        imeName = defaultImeName();
        return false;
    }
    // An absent key leaves the target untouched, so the member keeps its default or earlier value.
    auto read = [&](const char* section, const char* key, QString* target) {
        QString value;
        if (lookUp(text, QLatin1String(section), QLatin1String(key), &value))
            *target = value;
    };
    read("DefaultIME", "IMEName", &imeName);
    read("Image", "PathName", &imageFolder);
    read("Server", "Server", &server);
    read("User", "User", &user);
    read("Password", "PWD", &password);
    read("DBName", "DBName", &databaseName);
    read("Help", "WebAddress", &helpAddress);
    read("Backup", "Backup", &backupFolder);
    // Reset before reading so that a repeated load does not keep the previous backend; blank or
    // absent text leaves SqlServer.
    backend = db::Backend::SqlServer;
    backendText.clear();
    read("Backend", "Backend", &backendText);
    if (!backendText.trimmed().isEmpty())
        db::backendFromName(backendText, &backend);
    return true;
}

bool ConfigFile::write(const QString& section, const QString& key, const QString& value)
{
    bool ok = false;
    // The file is read again on each write, so lines changed since load are kept. A missing file
    // gives empty text, and the section is then appended.
    QString text = readText(&ok);
    if (!ok)
        return false;
    text = withValue(text, section, key, value);
    // QSaveFile replaces the original only on commit, so an early return leaves the old file as it
    // was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    if (m_gbk) {
        try {
            bytes = core::toGbk(text);
        } catch (const std::exception&) {
            return false;
        }
    } else {
        bytes = text.toUtf8();
    }
    file.write(bytes);
    return file.commit();
}

bool ConfigFile::writeConnection(const QString& server, const QString& user, const QString& password)
{
    if (!write(QStringLiteral("Server"), QStringLiteral("Server"), server) ||
        !write(QStringLiteral("User"), QStringLiteral("User"), user) ||
        !write(QStringLiteral("Password"), QStringLiteral("PWD"), password))
        return false;
    // The members change only after all three writes succeed; a failure after the first leaves the
    // earlier keys already on disk.
    this->server = server;
    this->user = user;
    this->password = password;
    return true;
}

db::ConnectionSettings ConfigFile::connectionSettings() const
{
    db::ConnectionSettings s;
    s.backend = backend;
    s.server = server;
    s.login = user;
    s.password = password;
    s.database = databaseName;
    return s;
}

bool ConfigFile::lookUp(const QString& text, const QString& section, const QString& key, QString* value)
{
    // Each section header turns the search on or off, so a repeated section is searched again and
    // the first matching key in file order wins.
    bool inSection = false;
    for (const QString& line : splitLines(text)) {
        const QString trimmed = line.trimmed();
        QString name, k, v;
        if (isSectionLine(trimmed, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inSection && isKeyLine(trimmed, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            *value = v;
            return true;
        }
    }
    return false;
}

// Example: in "[Server]\r\nServer=a\r\n\r\n[User]", setting Port inserts "Port=b" after "Server=a"
// and before the blank line, because lastContent is 1.
QString ConfigFile::withValue(const QString& text, const QString& section, const QString& key,
                              const QString& value)
{
    const QString lineEnd = lineEndOf(text);
    QStringList lines = splitLines(text);
    qsizetype sectionStart = -1; // the line of the section's header
    qsizetype lastContent = -1;  // the section's last non-blank line
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        QString name, k, v;
        if (isSectionLine(trimmed, &name)) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionStart = lastContent = i;
            continue;
        }
        if (!inSection)
            continue;
        if (isKeyLine(trimmed, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = k + QLatin1Char('=') + storedValue(value);
            return lines.join(lineEnd) + lineEnd;
        }
        if (!trimmed.isEmpty())
            lastContent = i;
    }
    const QString entry = key + QLatin1Char('=') + storedValue(value);
    // Without a matching section, the header and the entry go to the end; either way the join adds
    // a final line end.
    if (sectionStart >= 0)
        lines.insert(lastContent + 1, entry);
    else
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    return lines.join(lineEnd) + lineEnd;
}

} // namespace app
