#include "shell/batch_report.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "base/end_signals.h"
#include "files/names.h"
#include "files/report.h"
#include "files/table.h"
#include "processing/correlation.h"
#include "processing/processing.h"
#include "processing/report_text.h"
#include "processing/statistics.h"
#include "screen/canvas.h"

namespace obrobka {

static_assert(largest_table == static_cast<std::size_t>(largest_count));

std::string judgement_in_english(float r) {
    static const char* const strengths[] = {"", "no", "weak", "medium", "strong", "absolute"};
    static const char* const directions[] = {"", "direct", "inverse"};
    const Strength strength = strength_of(r);
    const Direction direction = direction_of(r);
    // Only a coefficient that cannot be formed has neither class.
    if (strength == Strength::none && direction == Direction::none) {
        return "no judgement: its sums leave the single-precision range";
    }
    std::string words = strengths[static_cast<int>(strength)];
    if (direction != Direction::none) {
        if (!words.empty()) words += ' ';
        words += directions[static_cast<int>(direction)];
    }
    return words + " correlation";
}

namespace {

// How a data file's turn ended: landed (its table read, and for a report
// appended), refused (told on err), or ended by an ending signal.
enum class FileOutcome { landed, refused, ended };

// A data file ("-" for standard input) read as a table: refused, with the
// message on err, when it cannot be read, is refused or cannot be held;
// ended when an ending signal stopped a wait for its data.
FileOutcome read_data_file(const std::string& name, const std::string& shown, Table& table, std::FILE* err) {
    try {
        std::string bytes;
        std::string reason;
        if (!load_table_file(name, TableSource::any_stream, bytes, reason)) {
            if (ending_signal() != 0) return FileOutcome::ended;
            std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), reason.c_str());
            return FileOutcome::refused;
        }
        TableFault fault;
        if (!read_table(bytes, table, fault)) {
            std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), fault_text(fault).c_str());
            return FileOutcome::refused;
        }
    } catch (const std::bad_alloc&) {
        // A file whose table cannot be held adds nothing; the files before
        // it are told all the same.
        table = Table();
        std::fprintf(err, "obrobka: %s: not enough memory to read its table\n", shown.c_str());
        return FileOutcome::refused;
    }
    return ending_signal() != 0 ? FileOutcome::ended : FileOutcome::landed;
}

// One report's line: the file, the count, r and its judgement.
std::string report_line(const std::string& shown, const Table& table) {
    const auto count = static_cast<std::int16_t>(table.x.size());
    const float r = korel(table.x.data(), table.y.data(), count);
    return shown + ": " + std::to_string(count) + (count == 1 ? " pair" : " pairs") + ", r = " + result_text(r) + ", " +
           judgement_in_english(r) + "\n";
}

// One file's report: its line when it landed, else the message on err.
FileOutcome report_file(const std::string& name, std::string& line, std::FILE* err) {
    const std::string shown = name == "-" ? "standard input" : name;
    Table table;
    const FileOutcome read = read_data_file(name, shown, table, err);
    if (read != FileOutcome::landed) return read;
    const auto count = static_cast<std::int16_t>(table.x.size());
    const AppendOutcome appended = append_report(table.x.data(), table.y.data(), count, Sync::later);
    if (!appended) {
        std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), not_appended(appended).c_str());
        return FileOutcome::refused;
    }
    line = report_line(shown, table);
    return FileOutcome::landed;
}

// Which results file the reports went to, as a full name: a run from a
// launcher or a script need not know the directory it ran in.
void tell_results_file(std::size_t landed, std::FILE* err) {
    if (landed == 0) return;
    std::error_code error;
    std::filesystem::path where = std::filesystem::current_path(error);
    where /= resolve_name(results_file_name);
    std::fprintf(err, "obrobka: %zu %s appended to %s\n", landed, landed == 1 ? "report" : "reports", where.c_str());
}

// The ending signal that stopped a run, told after done of all its files;
// 0 when none came.
int tell_ending(std::size_t done, std::size_t all, std::FILE* err) {
    const int signal = ending_signal();
    if (signal != 0) {
        std::fprintf(err, "obrobka: ended by signal %d (%s) after %zu of %zu files\n", signal, strsignal(signal), done,
                     all);
    }
    return signal;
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
        std::string line;
        const FileOutcome outcome = report_file(name, line, err);
        if (outcome != FileOutcome::landed) {
            if (outcome == FileOutcome::refused) status = 1;
            break;
        }
        lines += line;
        ++landed;
    }
    // One sync for the batch, before a line says that a report landed.
    if (landed > 0 && !sync_results_file()) {
        std::fprintf(err, "obrobka: %s could not be synced to the disk (%s): its %zu new reports may be lost\n",
                     resolve_name(results_file_name).c_str(), std::strerror(errno), landed);
        return 1;
    }
    const bool written = std::fputs(lines.c_str(), out) >= 0 && std::fflush(out) == 0 && std::ferror(out) == 0;
    const int signal = tell_ending(landed, names.size(), err);
    tell_results_file(landed, err);
    if (!written) {
        std::fprintf(err, "obrobka: the lines of the reports could not be written out (the reports have landed)\n");
        if (status == 0) status = 1;
    }
    return signal != 0 ? 128 + signal : status;
}

std::string picture_name(const std::string& data_file) {
    return std::filesystem::path(data_file).replace_extension(".png").string();
}

int plot_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err, CanvasSaver save) {
    std::size_t saved = 0;
    int status = 0;
    for (const std::string& name : names) {
        // An ending signal stops the run between pictures, and ends a wait
        // for a pipe's data; the picture being written is finished first
        // (the saver holds the signals), and its line told.
        if (ending_signal() != 0) break;
        Table table;
        const FileOutcome read = read_data_file(name, name, table, err);
        if (read != FileOutcome::landed) {
            if (read == FileOutcome::refused) status = 1;
            break;
        }
        const auto count = static_cast<std::int16_t>(table.x.size());
        const std::string picture = picture_name(name);
        reset_canvas();
        draw_correlation_field(table.x.data(), table.y.data(), count);
        if (ending_signal() != 0) break;
        std::string error;
        if (!save(picture, error)) {
            std::fprintf(err, "obrobka: %s: %s\n", name.c_str(), error.c_str());
            status = 1;
            break;
        }
        ++saved;
        std::fprintf(out, "%s: %d %s, r = %s, drawn in %s\n", name.c_str(), count, count == 1 ? "pair" : "pairs",
                     result_text(korel(table.x.data(), table.y.data(), count)).c_str(), picture.c_str());
    }
    const bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    const int signal = tell_ending(saved, names.size(), err);
    if (!written) {
        std::fprintf(err, "obrobka: the lines of the pictures could not be written out (the pictures have landed)\n");
        if (status == 0) status = 1;
    }
    return signal != 0 ? 128 + signal : status;
}

}  // namespace obrobka
