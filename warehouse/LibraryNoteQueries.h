#pragma once

#include "core/QueryForm.h"

namespace warehouse {

// What the in-library and out-library queries share: their toolbar, and their conditions, a
// span of dates on dateColumn (span days back from today) and a word looked for in the
// column chosen among searchColumns, the note's type by its name.
QList<core::QueryTool> noteQueryTools();
QList<core::Filter> noteQueryFilters(const char* dateColumn, int span, QStringList searchColumns);

} // namespace warehouse
