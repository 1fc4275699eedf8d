#include "core/ChooserBox.h"

#include "core/MessageService.h"
#include "core/services/Lookups.h"
#include "core/services/Session.h"
#include "core/services/TextTemplate.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QLineEdit>

namespace core {

ChooserBox::ChooserBox(const ChooserSource& source, QWidget* parent) : QComboBox(parent), m_source(source)
{
    setInsertPolicy(QComboBox::NoInsert);
    reload();
}

void ChooserBox::reload()
{
    const QString kept = key();
    const bool keep = count() > 0;
    clear();
    if (m_source.blankFirst)
        addItem(QString(), QString());
    db::Connection* c = db::Connection::main();
    if (!c)
        return;
    const QString organisation = Session::current().organisation;
    try {
        if (m_source.category) {
            const QString category = QString::fromUtf8(m_source.category);
            const QStringList names = m_source.everyOrganisation
                                          ? dictionaryItemsOfEveryOrganisation(*c, category)
                                          : dictionaryItems(*c, organisation, category);
            for (const QString& name : names)
                addItem(name, name);
        } else if (m_source.statement) {
            const QString statement = QString::fromUtf8(m_source.statement);
            const db::RowSet rows =
                c->query(statement,
                         statement.contains(QLatin1Char('?')) ? QVariantList{organisation} : QVariantList{});
            const QString keyColumn = QString::fromUtf8(m_source.keyColumn);
            for (int r = 0; r < rows.rowCount(); ++r) {
                const QString rowKey = rows.field(r, keyColumn).asString();
                const QString text = m_source.text
                                         ? fillTemplate(QString::fromUtf8(m_source.text),
                                                        [&](const QString& column) {
                                                            return rows.hasColumn(column)
                                                                       ? rows.field(r, column).asString()
                                                                       : QString();
                                                        })
                                         : rowKey;
                addItem(text, rowKey);
            }
        }
    } catch (const db::Error& e) {
        core::showDatabaseError(e, QStringLiteral("读取选项"));
    }
    if (keep)
        setKey(kept);
}

QString ChooserBox::key() const
{
    const int at = currentIndex();
    // A typed text that differs from the chosen item's is the value itself.
    if (isEditable() && (at < 0 || itemText(at) != currentText()))
        return currentText();
    return at < 0 ? QString() : itemData(at).toString();
}

void ChooserBox::setKey(const QString& key)
{
    const int at = key.isEmpty() && !m_source.blankFirst ? -1 : findData(key);
    setCurrentIndex(at);
    if (isEditable())
        setEditText(at >= 0 ? itemText(at) : key);
}

} // namespace core
