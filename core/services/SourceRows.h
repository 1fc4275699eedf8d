#pragma once

#include "core/services/Refusal.h"
#include "db/Connection.h"

#include <QString>
#include <QVariantList>

namespace core {

// What a save shows when the document it carries on from was changed or removed by another
// workstation after its lines were read.
inline QString sourceChangedMessage()
{
    return QStringLiteral("源单据已被其他用户修改, 请重新调入后再保存!");
}

// Updates the rows of the document a save carries on from (the arrivals of a purchase line,
// what a delivery line has issued, the note a line was taken from). Such a row is found by
// the key it was read under; when the statement touches none, the source was rewritten
// (a purchase edit puts its lines back under new 序号), deleted or moved on meanwhile, and
// the save would book stock and money against nothing. The save is refused then: the
// Refusal leaves the caller's transaction to be rolled back, so nothing of it stays.
// line: the row of the window's lines at fault, -1 when none in particular.
inline int updateSource(db::Connection& connection, const QString& statement, const QVariantList& params,
                        int line = -1, const QString& message = sourceChangedMessage())
{
    const int touched = connection.exec(statement, params);
    if (touched == 0)
        throw Refusal(message, line);
    return touched;
}

} // namespace core
