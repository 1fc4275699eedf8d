#include "core/services/Rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace core {

namespace {

// A figure that a single-precision column holds exactly: it came from one (or is kept as
// one), and its digits are the single-precision number's. Figures computed in double
// precision are almost never exact single-precision numbers apart from those whose texts
// agree anyway (0.5, 12, 3.75).
bool isSingle(double value)
{
    return std::isfinite(value) && std::fabs(value) <= double(std::numeric_limits<float>::max()) &&
           (value == 0.0 || std::fabs(value) >= double(std::numeric_limits<float>::min())) &&
           double(float(value)) == value;
}

// The shown figure in scientific form, "5.45e-01": the digits and the power of ten, written
// into buffer (64 characters); returns its end. Amounts are rounded for every line of a
// save: no text is allocated for it.
char* scientific(double value, char* buffer)
{
    return (isSingle(value) ? std::to_chars(buffer, buffer + 64, float(value), std::chars_format::scientific)
                            : std::to_chars(buffer, buffer + 64, value, std::chars_format::scientific))
        .ptr;
}

double parse(const char* text, const char* end)
{
    double value = 0;
    std::from_chars(text, end, value);
    return value;
}

} // namespace

QString shownText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[64];
    const std::to_chars_result r = isSingle(value)
                                       ? std::to_chars(buffer, buffer + sizeof buffer, float(value))
                                       : std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

double shownValue(double value)
{
    if (!std::isfinite(value) || !isSingle(value))
        return value;
    char text[64];
    return parse(text, scientific(value, text));
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    // A whole number that single precision holds exactly shows as itself (most quantities)
    if (decimals >= 0 && std::fabs(value) < 16777216.0 && value == std::trunc(value))
        return value;
    char text[64];
    const char* const end = scientific(value, text);
    const bool negative = text[0] == '-';
    const char* const e = std::find(static_cast<const char*>(text), end, 'e');
    char digits[64];
    long count = 0;
    for (const char* c = text + (negative ? 1 : 0); c < e; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = 0; // the power of ten of the first digit
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);

    // The digits down to the n-th decimal stay; the first one after them decides.
    const long keep = long(exponent) + decimals + 1;
    if (keep >= count)
        return shownValue(value);
    if (keep < 0)
        return 0.0;
    bool up = digits[keep] > '5';
    if (digits[keep] == '5') {
        const bool beyond = std::any_of(digits + keep + 1, digits + count, [](char d) { return d != '0'; });
        const bool odd = keep > 0 && (digits[keep - 1] - '0') % 2 == 1;
        up = beyond || odd;
    }
    // "-", a carried "1", the kept digits, "e" and the power: the figure's text
    char out[160];
    char* kept = out + 2; // room for the sign and a carried digit
    std::copy(digits, digits + keep, kept);
    long length = keep;
    if (up) {
        long i = length;
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0) {
            *--kept = '1';
            ++length;
        } else {
            ++kept[i - 1];
        }
    }
    if (std::all_of(kept, kept + length, [](char d) { return d == '0'; }))
        return 0.0; // no negative zero in stored figures
    char* start = kept;
    if (negative)
        *--start = '-';
    char* tail = kept + length;
    *tail++ = 'e';
    tail = std::to_chars(tail, out + sizeof out, -decimals).ptr;
    return parse(start, tail);
}

} // namespace core
