/*
 * Swaps each {column} in a template text for what the value callback gives for that column, and
 * copies the text around the braces as it stands.
 */
#include "core/services/TextTemplate.h"

namespace core {

QString fillTemplate(const QString& text, const std::function<QString(const QString& column)>& value)
{
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        // If no '{' is left, or a '{' has no '}' after it, the rest is copied unchanged and the
        // scan ends: "a{b" stays "a{b".
        if (close < 0) {
            out += text.mid(at);
            break;
        }
        out += text.mid(at, open - at);
        out += value(text.mid(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

} // namespace core
