#include "core/services/Rounding.h"

#include <cmath>

namespace core {

double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // nearbyint rounds half to even in the default rounding mode, which nothing here changes.
    return std::nearbyint(value * scale) / scale;
}

} // namespace core
