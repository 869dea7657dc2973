#pragma once
// The results file: a report is appended to it in one write, so that a
// failed write can be undone and the file never holds a partial report.

#include <string>

#include "files/names.h"

namespace obrobka {

// What became of an append: whether it landed, and when not, why, in a few
// words: the system's reason ("No space left on device", "Permission
// denied") or the program's where that would mislead ("a directory", "a
// named pipe, not a file", "another program has held its lock for 2 s").
struct AppendOutcome {
    bool landed = false;
    std::string reason;
    explicit operator bool() const { return landed; }
};

// The failure in a sentence that names the results file: "the report could
// not be appended to Obrob.txt (a directory), which is left as it was".
std::string not_appended(const AppendOutcome& outcome);

// Appends bytes to the results file (found without regard to letter case,
// created as Obrob.txt, never through a symbolic link). Every append holds an
// exclusive lock (flock) on the file from before it reads the old length
// until its data is synced or rolled back, and ending signals wait until
// then. On any failure the file is cut back to its old length, or removed
// when this call created it, but only when its length is still exactly the
// old length plus what this call wrote: bytes another writer added are
// never removed. A file it creates has its folder synced too, so that the
// new name lasts.
//
// A lock held by another program (a backup tool, an obrobka --report
// stopped with Ctrl+Z) is waited for lock_wait_ms of the clock's time at
// the most, however long the window takes to keep itself alive meanwhile
// (Host::busy: its picture and its close button); the append then fails.
//
// With Sync::later the data is not synced; the caller syncs once for a
// batch of appends (sync_results_file), and until then a power loss can
// lose what was appended.
enum class Sync { now, later };
inline constexpr int lock_wait_ms = 2000;
AppendOutcome append_to_results_file(const std::string& bytes, Sync sync = Sync::now);

// Syncs the results file's data to the disk, and its folder when an append
// created the file since the last sync. False, with errno, when it cannot
// be (the reports appended since the last sync may then be lost in a power
// failure, though the file holds them).
bool sync_results_file();

// Removes the results file (found as for appending) and syncs the directory,
// so that the removal lasts. True when it is gone: removed, or there was
// none; false when it stands still (a directory of that name, a file that
// cannot be removed) or the directory cannot be synced.
bool delete_results_file();

}  // namespace obrobka
