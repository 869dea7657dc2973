#pragma once
// Reports without the window: obrobka --report FILE...

#include <cstdio>
#include <string>
#include <vector>

namespace obrobka {

// Each data file in turn ("-" for standard input) read as a table and its
// pairs appended to the results file as one report, exactly as the results
// screen's copy appends it. One line on out for each report landed: the
// file, the count, r and its judgement in English. The first file that
// cannot be read, is refused or whose report cannot be appended stops the
// run with a message on err naming it (and the line, for a refused table):
// it adds nothing, the reports before it stay, the files after it are not
// read. The reports are synced to the disk once, after the last, before
// their lines are written. With the endings deferred (defer_endings), an
// ending signal stops the run between files or in a wait for a pipe, and
// the lines of the reports that landed are written all the same. Returns
// the exit status: 0 when every report landed, 128 and the signal's number
// when a signal ended the run, else 1.
int report_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err);

// The English judgement of a coefficient: "strong direct correlation", "no
// correlation".
std::string judgement_in_english(float r);

}  // namespace obrobka
