#pragma once
// Data files without the window: obrobka --report FILE... appends their
// reports, obrobka --plot FILE... saves their correlation fields.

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
// the lines of the reports that landed are written all the same. Once any
// report has landed, a last line on err names the results file in full.
// Returns the exit status: 0 when every report landed, 128 and the
// signal's number when a signal ended the run, else 1.
int report_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err);

// Saves the canvas as it shows under a path that must not exist yet: false,
// with a reason, when it exists or cannot be written (nothing is left).
using CanvasSaver = bool (*)(const std::string& path, std::string& error);

// Each data file in turn, read as report_files reads it, drawn as the
// correlation field of its pairs, and saved by save beside it under its
// name with ".png" for its extension (anna.csv: anna.png). One line on out
// for each picture saved. The first file that cannot be read, is refused
// or whose picture cannot be saved (one of that name exists already) stops
// the run with a message on err naming it: the pictures before it stay.
// With the endings deferred, an ending signal stops the run between
// pictures or in a wait for a pipe, never in the middle of one, and the
// lines of the pictures saved are written all the same. Returns 0 when
// every picture was saved, 128 and the signal's number when a signal ended
// the run, else 1.
int plot_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err, CanvasSaver save);

// The picture's name for a data file: its extension, if any, replaced by
// ".png".
std::string picture_name(const std::string& data_file);

// The English judgement of a coefficient: "strong direct correlation", "no
// correlation".
std::string judgement_in_english(float r);

}  // namespace obrobka
