#pragma once
// The results report of a pass. The whole report is formed in memory first,
// with DOS line ends, and then appended to the results file (files/report.h)
// in one write.

#include <cstdint>
#include <ctime>
#include <string>

#include "files/report.h"
#include "processing/processing.h"

namespace obrobka {

// The time text: "Www Mmm dd hh:mm:ss yyyy\n", English names whatever the
// locale, the day padded with a zero.
std::string date_text(const std::tm& when);

// One report of the pass at the given local time, every line end as CR LF.
std::string report_text(const float* xs, const float* ys, std::int16_t count, const std::tm& when);

// One report of these pairs at the report clock's time, appended to the
// results file as append_to_results_file does: landed whole, or not with
// the file as it was and the reason (a report that cannot be formed for
// want of memory among them). Nothing is shown.
AppendOutcome append_report(const float* xs, const float* ys, std::int16_t count, Sync sync = Sync::now);

// append_report for the results screen: on failure the old program's
// message has been shown and its key taken, and the reason told (Host::tell).
bool write_report(const float* xs, const float* ys, std::int16_t count);

}  // namespace obrobka
