#include "core/print/CapitalAmount.h"

#include <cmath>
#include <cstdint>

namespace print {

namespace {

const QChar kDigits[] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};
const QChar kPlaces[] = {QChar(), u'拾', u'佰', u'仟'};

// One group of four digits (0..9999) without its group unit. Zeros inside the group fold
// into one 零; trailing zeros are not written.
QString groupText(int group, bool leadingZero)
{
    QString out;
    bool pendingZero = leadingZero;
    for (int place = 3; place >= 0; --place) {
        int divisor = 1;
        for (int i = 0; i < place; ++i)
            divisor *= 10;
        const int digit = (group / divisor) % 10;
        if (digit == 0) {
            if (!out.isEmpty())
                pendingZero = true;
            continue;
        }
        if (pendingZero)
            out += kDigits[0];
        pendingZero = false;
        out += kDigits[digit];
        if (place > 0)
            out += kPlaces[place];
    }
    return out;
}

// Below 100000000: up to two groups joined by 万. A group gets a 零 in front when something
// was written before it and either it is under 1000 or the group before it was empty.
QString belowHundredMillion(std::uint64_t value, bool afterHigher)
{
    const int high = int(value / 10000);
    const int low = int(value % 10000);
    QString out;
    bool written = afterHigher;
    bool gap = false;
    if (high > 0) {
        out += groupText(high, written && high < 1000);
        out += u'万';
        written = true;
    } else if (written) {
        gap = true;
    }
    if (low > 0)
        out += groupText(low, written && (low < 1000 || gap));
    return out;
}

// The integer part with 万 and 亿: 10010 is 壹万零壹拾, 100010000 is 壹亿零壹万.
QString integerText(std::uint64_t value)
{
    if (value == 0)
        return QString(kDigits[0]);
    constexpr std::uint64_t kHundredMillion = 100000000;
    if (value < kHundredMillion)
        return belowHundredMillion(value, false);
    QString out = belowHundredMillion(value / kHundredMillion, false) + u'亿';
    if (value % kHundredMillion > 0)
        out += belowHundredMillion(value % kHundredMillion, true);
    return out;
}

} // namespace

QString capitalAmount(double amount)
{
    // Beyond what a money column holds (and where four decimals no longer fit 64 bits).
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e14)
        return QString();
    // The value as a currency with four decimals, then cut to whole fen.
    const std::int64_t tenThousandths = std::llround(std::fabs(amount) * 10000.0);
    const std::uint64_t fenTotal = std::uint64_t(tenThousandths) / 100;
    const std::uint64_t integer = fenTotal / 100;
    const int jiao = int((fenTotal / 10) % 10);
    const int fen = int(fenTotal % 10);

    QString out;
    if (amount < 0 && fenTotal > 0)
        out += u'负';
    out += integerText(integer);
    out += u'元';
    if (jiao == 0 && fen == 0) {
        out += u'整';
    } else if (jiao == 0) {
        out += kDigits[0];
        out += kDigits[fen];
        out += u'分';
    } else {
        if (integer % 10 == 0 && integer != 0)
            out += kDigits[0];
        out += kDigits[jiao];
        out += u'角';
        if (fen == 0) {
            out += u'整';
        } else {
            out += kDigits[fen];
            out += u'分';
        }
    }
    return out;
}

} // namespace print
