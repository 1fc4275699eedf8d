#pragma once

namespace core {

// The one rounding of amounts: round(x·10ⁿ)/10ⁿ with a tie going to the even neighbour, as
// the database rounds when it books. Every formula of a document line and every total goes
// through it, so a figure on the screen is the figure stored.
double roundTo(double value, int decimals);

} // namespace core
