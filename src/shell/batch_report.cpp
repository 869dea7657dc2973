#include "shell/batch_report.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/end_signals.h"
#include "files/names.h"
#include "files/report.h"
#include "files/table.h"
#include "processing/correlation.h"
#include "processing/processing.h"
#include "processing/report_text.h"
#include "processing/statistics.h"

namespace obrobka {

static_assert(largest_table == static_cast<std::size_t>(largest_count));

std::string judgement_in_english(float r) {
    static const char* const strengths[] = {"", "no", "weak", "medium", "strong", "absolute"};
    static const char* const directions[] = {"", "direct", "inverse"};
    const Strength strength = strength_of(r);
    const Direction direction = direction_of(r);
    if (strength == Strength::none && direction == Direction::none) return "no judgement";
    std::string words = strengths[static_cast<int>(strength)];
    if (direction != Direction::none) {
        if (!words.empty()) words += ' ';
        words += directions[static_cast<int>(direction)];
    }
    return words + " correlation";
}

namespace {

// Why a report could not be appended, from the append's errno.
std::string append_failure(int error) {
    const std::string file = resolve_name(results_file_name);
    if (error == EWOULDBLOCK) {
        return "another program has held the lock on " + file + " for " + std::to_string(lock_wait_ms / 1000) + " s; " +
               file + " is left as it was";
    }
    return "the report could not be appended to " + file + ", which is left as it was";
}

// One report's line: the file, the count, r and its judgement.
std::string report_line(const std::string& shown, const Table& table) {
    const auto count = static_cast<std::int16_t>(table.x.size());
    const float r = korel(table.x.data(), table.y.data(), count);
    return shown + ": " + std::to_string(count) + (count == 1 ? " pair" : " pairs") + ", r = " + result_text(r) + ", " +
           judgement_in_english(r) + "\n";
}

enum class FileOutcome { landed, refused, ended };

// One file's report: its line when it landed, else the message on err.
FileOutcome report_file(const std::string& name, std::string& line, std::FILE* err) {
    const std::string shown = name == "-" ? "standard input" : name;
    std::string bytes;
    std::string reason;
    if (!load_table_file(name, TableSource::any_stream, bytes, reason)) {
        if (ending_signal() != 0) return FileOutcome::ended;
        std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), reason.c_str());
        return FileOutcome::refused;
    }
    Table table;
    TableFault fault;
    if (!read_table(bytes, table, fault)) {
        std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), fault_text(fault).c_str());
        return FileOutcome::refused;
    }
    if (ending_signal() != 0) return FileOutcome::ended;
    const auto count = static_cast<std::int16_t>(table.x.size());
    if (!append_report(table.x.data(), table.y.data(), count, Sync::later)) {
        std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), append_failure(errno).c_str());
        return FileOutcome::refused;
    }
    line = report_line(shown, table);
    return FileOutcome::landed;
}

}  // namespace

int report_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err) {
    std::string lines;
    std::size_t landed = 0;
    int status = 0;
    for (const std::string& name : names) {
        // An ending signal stops the run between reports, and ends a wait
        // for a pipe's data: nothing of that file is appended.
        if (ending_signal() != 0) break;
        FileOutcome outcome = FileOutcome::refused;
        std::string line;
        try {
            outcome = report_file(name, line, err);
            if (outcome == FileOutcome::landed) lines += line;
        } catch (const std::bad_alloc&) {
            // A file whose table cannot be held adds nothing; the reports
            // before it are told all the same.
            std::fprintf(err, "obrobka: %s: not enough memory to read its table\n", name.c_str());
            outcome = FileOutcome::refused;
        }
        if (outcome != FileOutcome::landed) {
            if (outcome == FileOutcome::refused) status = 1;
            break;
        }
        ++landed;
    }
    // One sync for the batch, before a line says that a report landed.
    if (landed > 0 && !sync_results_file()) {
        std::fprintf(err, "obrobka: %s could not be synced to the disk (%s): its %zu new reports may be lost\n",
                     resolve_name(results_file_name).c_str(), std::strerror(errno), landed);
        return 1;
    }
    if (std::fputs(lines.c_str(), out) < 0 || std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "obrobka: the lines of the reports could not be written out (the reports have landed)\n");
        if (status == 0) status = 1;
    }
    if (const int signal = ending_signal(); signal != 0) {
        std::fprintf(err, "obrobka: ended by signal %d (%s) after %zu of %zu files\n", signal, strsignal(signal),
                     landed, names.size());
        return 128 + signal;
    }
    return status;
}

}  // namespace obrobka
