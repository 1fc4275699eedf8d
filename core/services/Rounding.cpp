#include "core/services/Rounding.h"

#include <cmath>

namespace core {

double roundTo(double value, int decimals)
{
    const double step = std::pow(10.0, decimals);
    // std::nearbyint follows the current rounding mode, which is to-nearest-even unless a
    // caller changed it; the program never does.
    const double r = std::nearbyint(value * step) / step;
    return r == 0.0 ? 0.0 : r; // no negative zero in stored figures
}

} // namespace core
