/*
 * An SQLite file layer registered as the default, forwarding every call to the system's layer
 * while it can, during recording, keep each tracked file's content as of its last sync, count
 * syncs and writes, and switch the power off at a chosen one. One process-wide State behind a
 * mutex holds the switches, counters and kept content. Each open file is a File followed in the
 * same block by the real layer's file, which is why szOsFile is their sum. The first write or
 * truncation after a sync snapshots the file, a successful sync forgets the snapshot, and
 * restoreAfterPowerLoss writes snapshots or current content under a new name.
 */
#include "tests/TestVfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace test::TestVfs {

namespace {

// What the layer knows of one file by its name: whether it was written since its last sync,
// and its content as of that sync.
struct Kept
{
    // True once synced holds the content from before the first write since the last sync.
    bool dirty = false;
    QByteArray synced;
};

struct State
{
    std::mutex mutex;
    // The layer that was the default at install time; null until install has run.
    sqlite3_vfs* real = nullptr;
    bool recording = false;
    // Once true, writes, syncs, truncations and deletions fail; only startRecording,
    // restoreAfterPowerLoss or stopRecording clear it.
    bool off = false;
    bool diskFull = false;
    bool readOnly = false;
    int syncs = 0;
    // The sync number that turns the power off; 0 never matches, because syncs is at least 1 after
    // its increment.
    int cutAt = 0;
    int writes = 0;
    // Like cutAt, for tracked writes.
    int cutAtWrite = 0;
    // Keyed by the path each file was opened with.
    std::map<std::string, Kept> files;
};

State& state()
{
    // Built on first use, so it exists before install or any callback touches it.
    static State s;
    return s;
}

struct File
{
    // Must stay the first member: SQLite hands back this address as a sqlite3_file*, and asFile
    // casts it to File only because base sits at offset 0.
    sqlite3_file base;
    // Points at the memory right after this File, which the real layer fills as its own file.
    sqlite3_file* real;
    // SQLite allocates and frees this block without running constructors, so vfsOpen builds this
    // string with placement new and xClose destroys it by hand.
    std::string path;
    bool tracked; // the database file and its logs; temporary files are not kept
};

File* asFile(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return asFile(f)->real;
}

// The file's content before the first write since its last sync, read through its own handle:
// another descriptor on the file would drop the process's locks on it when closed.
void keepBeforeWrite(File* f)
{
    // Callers hold s.mutex while this runs.
    State& s = state();
    if (!s.recording || !f->tracked)
        return;
    Kept& kept = s.files[f->path];
    // Only the first write after a sync takes the snapshot, so it holds the synced content.
    // Example: sync, write A, write B: the snapshot is from before A, and B adds nothing.
    if (kept.dirty)
        return;
    sqlite3_int64 size = 0;
    // A size that cannot be read is kept as an empty file.
    if (f->real->pMethods->xFileSize(f->real, &size) != SQLITE_OK)
        size = 0;
    kept.synced = QByteArray(qsizetype(size), '\0');
    if (size > 0)
        f->real->pMethods->xRead(f->real, kept.synced.data(), int(size), 0);
    kept.dirty = true;
}

int xClose(sqlite3_file* f)
{
    const int rc = realOf(f)->pMethods->xClose(realOf(f));
    // The real file is closed first; the string is destroyed afterwards and SQLite then frees the
    // whole block.
    asFile(f)->path.~basic_string();
    return rc;
}

int xRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), out, amount, offset);
}

int xWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.off)
            return SQLITE_IOERR_WRITE;
        // Counted only for tracked files while recording. With cutAtWrite 3 the third such write
        // switches the power off and fails, and every write after it fails too; 0 never matches.
        if (s.recording && asFile(f)->tracked && ++s.writes == s.cutAtWrite) {
            s.off = true;
            return SQLITE_IOERR_WRITE;
        }
        // Only a write reaching past the current end fails. Example: size 4096, 1024 bytes at
        // offset 3584 reach 4608, so SQLITE_FULL; an overwrite inside the file still goes through.
        if (s.diskFull && asFile(f)->tracked) {
            sqlite3_int64 size = 0;
            realOf(f)->pMethods->xFileSize(realOf(f), &size);
            if (offset + amount > size)
                return SQLITE_FULL;
        }
        // Taken under the lock and before the real write, so the snapshot never contains this
        // write.
        keepBeforeWrite(asFile(f));
    }
    // The real write runs outside the lock.
    return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.off)
            return SQLITE_IOERR_TRUNCATE;
        // Truncation changes content too, so it snapshots like a write.
        keepBeforeWrite(asFile(f));
    }
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}

int xSync(sqlite3_file* f, int flags)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.off)
            return SQLITE_IOERR_FSYNC;
        // Syncs are counted only on tracked files while recording; the sync that reaches cutAt
        // fails, so its data stays unsynced.
        if (s.recording && asFile(f)->tracked) {
            ++s.syncs;
            if (s.syncs == s.cutAt) {
                s.off = true;
                return SQLITE_IOERR_FSYNC;
            }
        }
    }
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    // After a successful sync the entry becomes clean and empty, so the next write snapshots the
    // newly synced content; files not in the map are left out.
    if (rc == SQLITE_OK) {
        std::lock_guard lock(s.mutex);
        if (auto it = s.files.find(asFile(f)->path); it != s.files.end())
            it->second = Kept();
    }
    return rc;
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int xLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}

int xUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}

int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}

int xFileControl(sqlite3_file* f, int op, void* arg)
{
    // A size hint lets SQLite grow a file without xWrite, so disk-full and the snapshot apply here
    // as well; with the power off it answers OK and passes nothing to the real layer.
    if (op == SQLITE_FCNTL_SIZE_HINT) {
        // grows the file without a write
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (s.off)
            return SQLITE_OK;
        if (s.diskFull && asFile(f)->tracked)
            return SQLITE_FULL;
        keepBeforeWrite(asFile(f));
    }
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int xSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int xDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}

int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}

// Version 2: the shared memory a log needs, no memory-mapped reads (they would bypass the
// writes kept here).
const sqlite3_io_methods kMethods = {2,
                                     xClose,
                                     xRead,
                                     xWrite,
                                     xTruncate,
                                     xSync,
                                     xFileSize,
                                     xLock,
                                     xUnlock,
                                     xCheckReservedLock,
                                     xFileControl,
                                     xSectorSize,
                                     xDeviceCharacteristics,
                                     xShmMap,
                                     xShmLock,
                                     xShmBarrier,
                                     xShmUnmap,
                                     nullptr,
                                     nullptr};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags)
{
    sqlite3_vfs* real = state().real;
    File* f = asFile(out);
    // Left null until the open succeeds, so SQLite never calls this layer's xClose on a file that
    // failed to open.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Only the main database file is downgraded to read-only; logs and temporary files open as
    // asked.
    if (state().readOnly && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = real->xOpen(real, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The real layer may have set its methods before failing, and then its file still needs
        // closing.
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    // Built only on success, matching xClose, which SQLite calls only on files given kMethods.
    new (&f->path) std::string(name ? name : "");
    // Tracked means the main database, its rollback journal or its write-ahead log; temporary and
    // nameless files are not kept.
    f->tracked = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL));
    f->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.off)
            return SQLITE_IOERR_DELETE;
        // A deleted file's kept content is forgotten, so a later file of the same name starts
        // clean.
        s.files.erase(name);
    }
    return s.real->xDelete(s.real, name, syncDir);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return state().real->xAccess(state().real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return state().real->xFullPathname(state().real, name, n, out);
}

void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return state().real->xDlOpen(state().real, name);
}

void vfsDlError(sqlite3_vfs*, int n, char* out)
{
    state().real->xDlError(state().real, n, out);
}

void (*vfsDlSym(sqlite3_vfs*, void* lib, const char* symbol))(void)
{
    return state().real->xDlSym(state().real, lib, symbol);
}

void vfsDlClose(sqlite3_vfs*, void* lib)
{
    state().real->xDlClose(state().real, lib);
}

int vfsRandomness(sqlite3_vfs*, int n, char* out)
{
    return state().real->xRandomness(state().real, n, out);
}

int vfsSleep(sqlite3_vfs*, int micros)
{
    return state().real->xSleep(state().real, micros);
}

int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return state().real->xCurrentTime(state().real, out);
}

int vfsGetLastError(sqlite3_vfs*, int n, char* out)
{
    return state().real->xGetLastError(state().real, n, out);
}

int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return state().real->xCurrentTimeInt64(state().real, out);
}

sqlite3_vfs g_vfs;

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Empty when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void install()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // A second call changes nothing; real stays the layer found first.
    if (s.real)
        return;
    // Initialisation comes before sqlite3_vfs_find, which needs the library set up.
    sqlite3_initialize();
    s.real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs{};
    // Version 2 covers xCurrentTimeInt64, which is set below.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes for each open file, holding the File and the real layer's
    // file one after the other.
    g_vfs.szOsFile = int(sizeof(File)) + s.real->szOsFile;
    g_vfs.mxPathname = s.real->mxPathname;
    g_vfs.zName = "erp-test";
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The second argument 1 makes this layer the default for connections opened afterwards.
    sqlite3_vfs_register(&g_vfs, 1);
}

void startRecording(int cutAt, int cutAtWrite)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Starts from nothing kept, power on and both counters at zero.
    s.files.clear();
    s.recording = true;
    s.off = false;
    s.syncs = 0;
    s.cutAt = cutAt;
    s.writes = 0;
    s.cutAtWrite = cutAtWrite;
}

int writes()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.writes;
}

int syncs()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.syncs;
}

bool powerOff()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.off;
}

void cutPower()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.off = true;
}

QString restoreAfterPowerLoss(const QString& databaseFile, const QString& targetFile, bool keepUnsynced)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    const QFileInfo info(databaseFile);
    // The kept map is looked up under both the canonical and the absolute form of the path, since
    // either may be the name the file was opened with.
    const QStringList bases{info.canonicalFilePath(), info.absoluteFilePath()};
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        const QString target = targetFile + suffix;
        // Removing the target first keeps a stale log from an earlier restore from staying beside
        // the new file.
        QFile::remove(target);
        const Kept* kept = nullptr;
        for (const QString& base : bases)
            if (auto it = s.files.find((base + suffix).toStdString());
                !keepUnsynced && it != s.files.end() && it->second.dirty)
                kept = &it->second;
        QByteArray content;
        if (kept)
            content = kept->synced;
        else if (QFileInfo::exists(databaseFile + suffix))
            content = readAll(databaseFile + suffix);
        else
            continue;
        QFile out(target);
        // On a failed write the function returns an empty name and recording stays on.
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            return QString();
    }
    // The same reset as stopRecording: nothing kept and the power back on.
    s.files.clear();
    s.recording = false;
    s.off = false;
    s.cutAt = 0;
    s.cutAtWrite = 0;
    return targetFile;
}

void stopRecording()
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.files.clear();
    s.recording = false;
    s.off = false;
    s.cutAt = 0;
    s.cutAtWrite = 0;
}

void setReadOnly(bool readOnly)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.readOnly = readOnly;
}

void setDiskFull(bool full)
{
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.diskFull = full;
}

} // namespace test::TestVfs
