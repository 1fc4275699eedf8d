#pragma once

#include <QByteArray>
#include <QString>

namespace test {

// A file layer for the embedded database, put in front of the system's own as the default for
// every connection the test process opens. Until it is told otherwise it passes everything
// through. It can:
// - record: keep, for each database and log file written, its content as of the last sync,
//   count the syncs, and cut the power at one of them (that sync and every write after it go
//   nowhere), so that the files as a disk would hold them after the power returns can be
//   written elsewhere and opened;
// - fill the disk: every write that grows a file answers that the disk is full.
namespace TestVfs {

// Puts the layer in place (once per process).
void install();

// From now on the content of every file as of its last sync is kept, and syncs and writes are
// counted; cutAt > 0 cuts the power at that sync, cutAtWrite > 0 at that write (counted from 1).
void startRecording(int cutAt = 0, int cutAtWrite = 0);
// The syncs and the writes to the database and its logs since recording started.
int syncs();
int writes();
// Whether the power is off: every write, sync, truncation and deletion fails and does nothing.
bool powerOff();
// Cuts the power now (when it is still on).
void cutPower();
// Writes the database file and its logs as the disk holds them once the power returns (what
// was synced; what was written since is gone, unless keepUnsynced: the disk had written it in
// order before the power went) under another name, and returns that name's database file. The
// layer then passes everything through again, the power back on.
QString restoreAfterPowerLoss(const QString& databaseFile, const QString& targetFile,
                              bool keepUnsynced = false);
// Ends recording without a power loss.
void stopRecording();

// While on, a write that makes a file longer fails as on a full disk.
void setDiskFull(bool full);
// While on, a database file is opened for reading only, as one the user may not write.
void setReadOnly(bool readOnly);

} // namespace TestVfs

} // namespace test
