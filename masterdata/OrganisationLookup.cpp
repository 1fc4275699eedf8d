#include "masterdata/OrganisationLookup.h"

#include "core/MessageService.h"
#include "core/Session.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Quote.h"

#include <QComboBox>

namespace masterdata {

void fillOrganisationBox(QComboBox* box)
{
    const QString organisation = core::Session::current().organisation;
    QString name;
    if (db::Connection* c = db::Connection::main()) {
        try {
            const db::RowSet rows =
                c->query(QStringLiteral("Select 机构名称 From Bas_机构信息表 Where (机构编号=%1)")
                             .arg(db::quote(organisation)));
            if (!rows.isEmpty())
                name = rows.field(0, QStringLiteral("机构名称")).asString();
        } catch (const db::Error& e) {
            core::showError(QString(), e.text());
        }
    }
    box->clear();
    box->addItem(name, organisation);
    box->setEditable(false);
}

} // namespace masterdata
