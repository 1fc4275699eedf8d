#include "core/services/Rounding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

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

// The shown figure in scientific form, "5.45e-01": the digits and the power of ten.
std::string scientific(double value)
{
    char buffer[64];
    const std::to_chars_result r =
        isSingle(value)
            ? std::to_chars(buffer, buffer + sizeof buffer, float(value), std::chars_format::scientific)
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, r.ptr);
}

double parse(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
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
    return parse(scientific(value));
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;
    const std::string text = scientific(value);
    const bool negative = text.front() == '-';
    const size_t start = negative ? 1 : 0;
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = start; i < e; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::stoi(text.substr(e + 1)); // the power of ten of the first digit

    // The digits down to the n-th decimal stay; the first one after them decides.
    const long keep = long(exponent) + decimals + 1;
    if (keep >= long(digits.size()))
        return shownValue(value);
    if (keep < 0)
        return 0.0;
    std::string kept = digits.substr(0, size_t(keep));
    const std::string rest = digits.substr(size_t(keep));
    bool up = rest[0] > '5';
    if (rest[0] == '5') {
        const bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
        const bool odd = !kept.empty() && (kept.back() - '0') % 2 == 1;
        up = beyond || odd;
    }
    if (up) {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    if (kept.find_first_not_of('0') == std::string::npos)
        return 0.0; // no negative zero in stored figures
    return parse((negative ? "-" : "") + kept + "e" + std::to_string(-decimals));
}

} // namespace core
