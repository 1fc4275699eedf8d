#include "core/services/DiagnosticsLog.h"

#include "core/services/Session.h"
#include "db/Error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace core {

namespace {

constexpr qint64 kMaxBytes = 1024 * 1024;
constexpr int kOlderFiles = 4;
// A statement or value longer than this is cut: a photo or a thousand-line append would
// rotate the useful entries away.
constexpr qsizetype kLongestStatement = 20000;
constexpr qsizetype kLongestValue = 200;
constexpr qsizetype kMostValues = 200;

struct Settings
{
    QString folder;
    qint64 maxBytes = kMaxBytes;
    int olderFiles = kOlderFiles;
};

Settings& settings()
{
    static Settings s;
    return s;
}

QMutex& fileMutex()
{
    static QMutex m;
    return m;
}

// The log is read by the administrator and the workstation group, who share the data
// folder; the statements it holds are no one else's business.
constexpr QFile::Permissions kMode =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup;

QString olderPath(const QString& path, int n)
{
    const QFileInfo info(path);
    return info.dir().filePath(
        QStringLiteral("%1.%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix()));
}

void rotate(const QString& path, int olderFiles)
{
    if (olderFiles <= 0) {
        QFile::remove(path);
        return;
    }
    QFile::remove(olderPath(path, olderFiles));
    for (int n = olderFiles - 1; n >= 1; --n)
        QFile::rename(olderPath(path, n), olderPath(path, n + 1));
    QFile::rename(path, olderPath(path, 1));
}

QString cut(const QString& text, qsizetype longest)
{
    return text.size() <= longest ? text
                                  : text.left(longest) + QStringLiteral("...(共 %1 字)").arg(text.size());
}

QString describe(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 字节>").arg(value.toByteArray().size());
    if (value.typeId() == QMetaType::QString)
        return u'\'' + cut(value.toString(), kLongestValue) + u'\'';
    return cut(value.toString(), kLongestValue);
}

// A statement that reads or writes the password column carries a password among its values,
// scrambled in a way anyone can undo: its values are not written.
QString describeValues(const db::Error& error)
{
    const QVariantList& values = error.values();
    if (values.isEmpty())
        return QString();
    if (error.statement().contains(QStringLiteral("用户密码")))
        return QStringLiteral("(%1 个值, 含密码, 不记录)").arg(values.size());
    QStringList shown;
    for (qsizetype i = 0; i < values.size() && i < kMostValues; ++i)
        shown << describe(values[i]);
    if (values.size() > kMostValues)
        shown << QStringLiteral("...(共 %1 个值)").arg(values.size());
    return shown.join(QStringLiteral(", "));
}

// Each line of a many-line text indented under its label, so that an entry reads as one block.
QString block(const QString& label, const QString& text)
{
    QString indented = text.trimmed();
    indented.replace(u'\n', QStringLiteral("\n    "));
    return label + QStringLiteral(":\n    ") + indented + u'\n';
}

} // namespace

void DiagnosticsLog::setFolder(const QString& folder)
{
    QMutexLocker lock(&fileMutex());
    settings().folder = folder;
}

QString DiagnosticsLog::folder()
{
    QMutexLocker lock(&fileMutex());
    const QString folder = settings().folder;
    return folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data"))
                            : folder;
}

QString DiagnosticsLog::path()
{
    return QDir(folder()).absoluteFilePath(QStringLiteral("diagnostics.log"));
}

void DiagnosticsLog::setLimits(qint64 maxBytes, int olderFiles)
{
    QMutexLocker lock(&fileMutex());
    settings().maxBytes = maxBytes;
    settings().olderFiles = olderFiles;
}

void DiagnosticsLog::resetLimits()
{
    setLimits(kMaxBytes, kOlderFiles);
}

bool DiagnosticsLog::write(const QString& doing, const db::Error& error)
{
    const Session& session = Session::current();
    QString entry = QStringLiteral("==== %1").arg(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    if (session.signedIn())
        entry += QStringLiteral("  用户 %1 %2 机构 %3")
                     .arg(session.userNumber, session.userName, session.organisation);
    entry += u'\n';
    if (!doing.isEmpty())
        entry += QStringLiteral("操作: ") + doing + u'\n';
    entry += block(QStringLiteral("服务器信息"), error.serverText());
    if (!error.statement().isEmpty())
        entry += block(QStringLiteral("语句"), cut(error.statement(), kLongestStatement));
    const QString values = describeValues(error);
    if (!values.isEmpty())
        entry += block(QStringLiteral("值"), values);
    const QByteArray bytes = entry.toUtf8();

    const QString file = path();
    QMutexLocker lock(&fileMutex());
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QFileInfo info(file);
    if (info.exists() && info.size() > 0 && info.size() + bytes.size() > settings().maxBytes)
        rotate(file, settings().olderFiles);
    QFile out(file);
    const bool created = !out.exists();
    // Made with the mode at once: the file is never readable by others, not even empty.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append, kMode))
        return false;
    // The umask may have taken the group's write away; the next clerk of the group appends too.
    if (created)
        out.setPermissions(kMode);
    // One write for the whole entry: two programs of the workstation appending at once do not
    // interleave their lines.
    return out.write(bytes) == bytes.size() && out.flush();
}

QString databaseErrorMessage(const db::Error& error, const QString& doing)
{
    const bool logged = DiagnosticsLog::write(doing, error);
    const QString path = QDir::toNativeSeparators(DiagnosticsLog::path());
    QString server = error.serverMessage();
    if (server.isEmpty())
        server = QStringLiteral("数据库没有说明原因");
    QString text =
        doing.isEmpty() ? QStringLiteral("数据库出错: ") : doing + QStringLiteral("时数据库出错: ");
    text += server + u'\n';
    text += logged ? QStringLiteral("出错的语句和时间已记入诊断日志 %1, 请告知系统管理员。").arg(path)
                   : QStringLiteral("诊断日志 %1 无法写入, 出错的语句没有记下。").arg(path);
    return text;
}

} // namespace core
