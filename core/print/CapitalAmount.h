#pragma once

#include <QString>

namespace print {

// The amount in Chinese financial capitals as printed under the total of a document:
// 1234.5 is "壹仟贰佰叁拾肆元伍角整", 100.05 is "壹佰元零伍分", -10 is "负壹拾元整".
// The amount is first held as a currency value with four decimals (as the money columns are
// read); only jiao and fen are written and the third and fourth decimals are dropped, not
// rounded, so 1.239 is "壹元贰角叁分".
QString capitalAmount(double amount);

} // namespace print
