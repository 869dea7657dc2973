#pragma once
// The results report. The whole report is formed in memory first, with DOS
// line ends, and then appended to the results file in one write, so that a
// failed write can be undone and the file never holds a partial report.

#include <cstdint>
#include <ctime>
#include <string>

#include "files/names.h"

namespace obrobka {

// The time text: "Www Mmm dd hh:mm:ss yyyy\n", English names whatever the
// locale, the day padded with a zero.
std::string date_text(const std::tm& when);

// One report of the pass at the given local time, every line end as CR LF.
std::string report_text(const float* x, const float* y, std::int16_t q, const std::tm& when);

// Appends bytes to the results file (found without regard to letter case,
// created as Obrob.txt, never through a symbolic link). Every append holds an
// exclusive lock (flock) on the file from before it reads the old length
// until its data is synced or rolled back, and ending signals wait until
// then. On any failure the file is cut back to its old length, or removed
// when this call created it, but only when its length is still exactly the
// old length plus what this call wrote: bytes another writer added are
// never removed. False on any failure.
bool append_to_results_file(const std::string& bytes);

// Where write takes the time from; nullptr restores the system clock.
using ReportClock = std::time_t (*)();
void set_report_clock(ReportClock clock);

// Removes the results file (found as for appending). True when it is gone:
// removed, or there was none; false when it stands still (a directory of
// that name, a file that cannot be removed).
bool delete_results_file();

// One report of these pairs at the report clock's time, appended to the
// results file as append_to_results_file does: true when it landed whole,
// false with the file as it was. Nothing is shown.
bool append_report(const float* x, const float* y, std::int16_t q);

// write with its outcome: true when the report was appended. On failure the
// message has been shown and its key taken.
bool write_report(const float* x, const float* y, std::int16_t q);

}  // namespace obrobka
