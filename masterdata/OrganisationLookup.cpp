/*
 * Puts exactly one item in the box, the session's organisation number with its name as the text,
 * and then locks the box.
 */
#include "masterdata/OrganisationLookup.h"

#include "core/MessageService.h"
#include "core/services/Lookups.h"
#include "core/services/Session.h"
#include "db/Connection.h"
#include "db/Error.h"

#include <QComboBox>

namespace masterdata {

void fillOrganisationBox(QComboBox* box)
{
    const QString organisation = core::Session::current().organisation;
    QString name;
    // With no main connection, or when the lookup throws db::Error (its text is shown), the name
    // stays empty but the item and key are still added.
    if (db::Connection* c = db::Connection::main()) {
        try {
            name = core::organisationName(*c, organisation);
        } catch (const db::Error& e) {
            core::showError(QString(), e.text());
        }
    }
    // Clearing first means a second call replaces the item instead of adding another one.
    box->clear();
    box->addItem(name, organisation);
    box->setEditable(false);
}

} // namespace masterdata
