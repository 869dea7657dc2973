#pragma once
// The results file: a report is appended to it in one write, so that a
// failed write can be undone and the file never holds a partial report.

#include <string>

#include "files/names.h"

namespace obrobka {

// Appends bytes to the results file (found without regard to letter case,
// created as Obrob.txt, never through a symbolic link). Every append holds an
// exclusive lock (flock) on the file from before it reads the old length
// until its data is synced or rolled back, and ending signals wait until
// then. On any failure the file is cut back to its old length, or removed
// when this call created it, but only when its length is still exactly the
// old length plus what this call wrote: bytes another writer added are
// never removed. False on any failure.
bool append_to_results_file(const std::string& bytes);

// Removes the results file (found as for appending) and syncs the directory,
// so that the removal lasts. True when it is gone: removed, or there was
// none; false when it stands still (a directory of that name, a file that
// cannot be removed) or the directory cannot be synced.
bool delete_results_file();

}  // namespace obrobka
