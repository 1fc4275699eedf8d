#pragma once

#include <QString>

namespace core {

// The decimal text of a figure as the user sees it: the shortest text that reads back as the
// same figure. Every number column of the database is single precision, so a figure read
// from it (or kept as it will be stored) is shown as the single-precision number's own
// shortest text: the 0.545 a column holds comes back as 0.54500001668930054, and what was
// typed, shown and printed is 0.545.
QString shownText(double value);
// The figure of that text: 0.545 for the stored 0.545.
double shownValue(double value);

// Rounding to n decimals as the data model defines it everywhere, done on the shown text:
// the digits after the n-th decimal decide, a tie goes to the even last digit. Neither
// x·10ⁿ nor x/10⁻ⁿ in binary does that (0.545·100 is 54.500000000000007, and 1.055/0.01 is
// 105.49999999999999), so 0.545 gives 0.54 and 1.055 gives 1.06, as on paper. Two amounts
// rounded this way to the same decimals compare equal when they print equal.
double roundTo(double value, int decimals);

} // namespace core
