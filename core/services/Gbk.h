#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// Text in the GBK code page, the one the system's passwords were always counted and stored
// in. Throws std::runtime_error when the converter is missing; a character GBK cannot hold
// becomes '?'.
QByteArray toGbk(const QString& text);
// Bytes that are not valid GBK become U+FFFD.
QString fromGbk(const QByteArray& bytes);

} // namespace core
