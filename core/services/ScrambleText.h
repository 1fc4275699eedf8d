#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// The system's reversible password scramble: every byte of the GBK text is XORed with the
// text's length in bytes (mod 256). Same length out as in; scrambling twice gives the text
// back. Sys_用户信息表.用户密码 holds the scrambled bytes; a scrambled byte can be a quote, a
// control character or no valid text at all, so they travel as bytes, never as text.
QByteArray scrambleBytes(const QByteArray& bytes);

// The password as typed, scrambled into the bytes that 用户密码 stores.
QByteArray scramblePassword(const QString& password);
// The stored bytes back to the password.
QString unscramblePassword(const QByteArray& stored);

} // namespace core
