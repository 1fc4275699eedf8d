#pragma once

#include <QString>
#include <map>
#include <utility>

namespace test {

// The cells of the first worksheet of an .xlsx file, by 1-based (row, column): texts as
// they stand, numbers as written in the file. Empty when the file cannot be read.
using Cells = std::map<std::pair<int, int>, QString>;
Cells readWorkbook(const QString& path);

} // namespace test
