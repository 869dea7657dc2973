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
// read. Once any report has landed, a last line on err names the results
// file in full. Returns the exit status: 0 when every report landed, else 1.
int report_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err);

// The English judgement of a coefficient: "strong direct correlation", "no
// correlation".
std::string judgement_in_english(float r);

}  // namespace obrobka
