/*
 * Converts text between Qt strings and GBK bytes through iconv. Converter owns one iconv
 * descriptor for a single direction, and its convert pushes all input through a fixed buffer,
 * replacing each failed unit and resetting the state before going on. toGbk first spells the
 * string out as UTF-32LE so that a failed character is one fixed-width unit, while fromGbk decodes
 * to UTF-8 and lets Qt build the string.
 */
#include "core/services/Gbk.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace core {

namespace {

class Converter
{
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        // iconv_open reports failure with (iconv_t)-1, not null, so the cast comparison is what
        // turns a missing converter into std::runtime_error.
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of input; an unconvertible or invalid sequence is replaced and skipped.
    QByteArray convert(const QByteArray& input, const QByteArray& replacement, size_t skip)
    {
        QByteArray out;
        char buffer[256];
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = size_t(input.size());
        while (inLeft > 0) {
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            const size_t r = iconv(m_cd, &in, &inLeft, &o, &oLeft);
            out.append(buffer, qsizetype(sizeof buffer - oLeft));
            // E2BIG only means the 256-byte buffer filled, and the loop then starts a fresh
            // buffer; any other error stops at a bad unit, which is replaced and stepped over by
            // skip bytes, clamped to what is left.
            if (r == size_t(-1) && errno != E2BIG) {
                // EILSEQ or EINVAL (a cut-off sequence at the end): replace one unit.
                out.append(replacement);
                const size_t n = std::min(skip, inLeft);
                in += n;
                inLeft -= n;
                // Resets the shift state so the unit after a skipped one starts clean.
                iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        // A null input flushes any closing shift sequence into the buffer, which is appended like
        // any other output.
        iconv(m_cd, nullptr, nullptr, &o, &oLeft);
        out.append(buffer, qsizetype(sizeof buffer - oLeft));
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray toGbk(const QString& text)
{
    // UTF-32 input lets a failed character be skipped as one 4-byte unit.
    QByteArray utf32;
    for (const uint c : text.toUcs4()) {
        // Little-endian byte order to match UTF-32LE: U+4E2D becomes 2D 4E 00 00.
        const char bytes[4] = {char(c & 0xff), char((c >> 8) & 0xff), char((c >> 16) & 0xff), char(c >> 24)};
        utf32.append(bytes, 4);
    }
    Converter converter("GBK", "UTF-32LE");
    return converter.convert(utf32, QByteArray("?"), 4);
}

QString fromGbk(const QByteArray& bytes)
{
    Converter converter("UTF-8", "GBK");
    return QString::fromUtf8(converter.convert(bytes, QByteArray("\xEF\xBF\xBD"), 1));
}

} // namespace core
