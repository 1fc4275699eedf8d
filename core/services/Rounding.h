#pragma once

namespace core {

// Rounding to n decimals as the data model defines it everywhere: x·10ⁿ to the nearest
// integer, ties to the even integer, then back by 10ⁿ. Two amounts rounded this way to the
// same decimals compare equal when they print equal.
double roundTo(double value, int decimals);

} // namespace core
