#include "core/services/ScrambleText.h"

#include "core/services/Gbk.h"

namespace core {

QByteArray scrambleBytes(const QByteArray& bytes)
{
    const char key = char(bytes.size() % 256);
    QByteArray out = bytes;
    for (char& b : out)
        b = char(b ^ key);
    return out;
}

QByteArray scramblePassword(const QString& password)
{
    return scrambleBytes(toGbk(password));
}

QString unscramblePassword(const QByteArray& stored)
{
    // The length in bytes is the same before and after, so the key is found again.
    return fromGbk(scrambleBytes(stored));
}

} // namespace core
