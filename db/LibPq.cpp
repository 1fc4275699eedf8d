#include "db/LibPq.h"

#include "db/Error.h"

#include <QString>
#include <dlfcn.h>

namespace db {

namespace {

// The soname the Qt PostgreSQL driver is linked against; by the time a connection is open
// the driver has loaded it and dlopen hands back that same copy.
constexpr const char* kLibrary = "libpq.so.5";

[[noreturn]] void fail(const QString& what)
{
    const char* reason = dlerror();
    throw Error(Error::Kind::Connection, QString(),
                QStringLiteral("无法使用 PostgreSQL 客户端库 %1: %2%3")
                    .arg(QLatin1String(kLibrary), what,
                         reason ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(reason)) : QString()));
}

template <typename Function> void resolve(void* library, Function& function, const char* name)
{
    dlerror();
    void* address = dlsym(library, name);
    if (!address)
        fail(QStringLiteral("找不到函数 %1").arg(QLatin1String(name)));
    function = reinterpret_cast<Function>(address);
}

LibPq load()
{
    // Never closed: the driver's connections use the library for as long as the process runs.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        fail(QStringLiteral("无法载入"));
    LibPq pq{};
    resolve(library, pq.clear, "PQclear");
    resolve(library, pq.cmdTuples, "PQcmdTuples");
    resolve(library, pq.errorMessage, "PQerrorMessage");
    resolve(library, pq.exec, "PQexec");
    resolve(library, pq.execPrepared, "PQexecPrepared");
    resolve(library, pq.fname, "PQfname");
    resolve(library, pq.freemem, "PQfreemem");
    resolve(library, pq.ftype, "PQftype");
    resolve(library, pq.getisnull, "PQgetisnull");
    resolve(library, pq.getlength, "PQgetlength");
    resolve(library, pq.getvalue, "PQgetvalue");
    resolve(library, pq.nfields, "PQnfields");
    resolve(library, pq.ntuples, "PQntuples");
    resolve(library, pq.prepare, "PQprepare");
    resolve(library, pq.resultErrorField, "PQresultErrorField");
    resolve(library, pq.resultErrorMessage, "PQresultErrorMessage");
    resolve(library, pq.resultStatus, "PQresultStatus");
    resolve(library, pq.status, "PQstatus");
    resolve(library, pq.transactionStatus, "PQtransactionStatus");
    resolve(library, pq.unescapeBytea, "PQunescapeBytea");
    return pq;
}

} // namespace

const LibPq& LibPq::get()
{
    // A throw leaves the table unmade, so the next connection tries again.
    static const LibPq pq = load();
    return pq;
}

} // namespace db
