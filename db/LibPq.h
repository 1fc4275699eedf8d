#pragma once

// The PostgreSQL client library's functions the statement cache calls, taken at run time from
// the library the Qt driver has loaded for its connection. The program itself does not link
// it: a workstation on the embedded database never loads libpq and the two dozen libraries it
// pulls in (TLS, Kerberos, LDAP), which would cost every start.
#include <libpq-fe.h>

namespace db {

struct LibPq
{
    decltype(&::PQclear) clear;
    decltype(&::PQcmdTuples) cmdTuples;
    decltype(&::PQerrorMessage) errorMessage;
    decltype(&::PQexec) exec;
    decltype(&::PQexecPrepared) execPrepared;
    decltype(&::PQfname) fname;
    decltype(&::PQfreemem) freemem;
    decltype(&::PQftype) ftype;
    decltype(&::PQgetisnull) getisnull;
    decltype(&::PQgetlength) getlength;
    decltype(&::PQgetvalue) getvalue;
    decltype(&::PQnfields) nfields;
    decltype(&::PQntuples) ntuples;
    decltype(&::PQprepare) prepare;
    decltype(&::PQresultErrorField) resultErrorField;
    decltype(&::PQresultErrorMessage) resultErrorMessage;
    decltype(&::PQresultStatus) resultStatus;
    decltype(&::PQstatus) status;
    decltype(&::PQtransactionStatus) transactionStatus;
    decltype(&::PQunescapeBytea) unescapeBytea;

    // Resolved once, at the first PostgreSQL connection. Throws db::Error (a connection
    // error) when the library or one of its functions cannot be found; the next call tries
    // again.
    static const LibPq& get();
};

} // namespace db
