#include "core/services/Rounding.h"

#include <cmath>

namespace core {

double roundTo(double value, int decimals)
{
    double step = 1.0;
    for (int i = 0; i < decimals; ++i)
        step *= 10.0;
    // std::nearbyint follows the current rounding mode, which is to-nearest-even unless a
    // caller changed it; the program never does.
    const double r = std::nearbyint(value * step) / step;
    return r == 0.0 ? 0.0 : r; // no negative zero in stored figures
}

} // namespace core
