#pragma once

#include "tests/WritingActions.h"

#include <QStringList>
#include <vector>

namespace test {

// The registry's rows by module, each group in its own file: production and orders; stock,
// master data and favourites; money and purchasing. Each group also names the windows of its
// modules that write but wait for their rows.
void addProductionActions(std::vector<WritingAction>& rows);
void addStockActions(std::vector<WritingAction>& rows);
void addMoneyActions(std::vector<WritingAction>& rows);

const QStringList& productionWindowsWaiting();
const QStringList& stockWindowsWaiting();
const QStringList& moneyWindowsWaiting();

} // namespace test
