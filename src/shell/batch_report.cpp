#include "shell/batch_report.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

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
    if (strength == Strength::none && direction == Direction::none) return "no judgement";
    std::string words = strengths[static_cast<int>(strength)];
    if (direction != Direction::none) {
        if (!words.empty()) words += ' ';
        words += directions[static_cast<int>(direction)];
    }
    return words + " correlation";
}

namespace {

// A data file ("-" for standard input) read as a table; false, with the
// message on err, when it cannot be read or is refused.
bool read_data_file(const std::string& name, const std::string& shown, Table& table, std::FILE* err) {
    std::string bytes;
    std::string reason;
    if (!load_table_file(name, TableSource::any_stream, bytes, reason)) {
        std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), reason.c_str());
        return false;
    }
    TableFault fault;
    if (!read_table(bytes, table, fault)) {
        std::fprintf(err, "obrobka: %s: %s\n", shown.c_str(), fault_text(fault).c_str());
        return false;
    }
    return true;
}

// The lines on out written, or the run fails.
int flushed(std::FILE* out, std::FILE* err, const char* landed) {
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "obrobka: the lines of the %s could not be written out (the %s have landed)\n", landed,
                     landed);
        return 1;
    }
    return 0;
}

// Which results file the reports went to, as a full name: a run from a
// launcher or a script need not know the directory it ran in.
void tell_results_file(int landed, std::FILE* err) {
    if (landed == 0) return;
    std::error_code error;
    std::filesystem::path where = std::filesystem::current_path(error);
    where /= resolve_name(results_file_name);
    std::fprintf(err, "obrobka: %d %s appended to %s\n", landed, landed == 1 ? "report" : "reports", where.c_str());
}

}  // namespace

int report_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err) {
    int landed = 0;
    const auto failed = [&landed, err] {
        tell_results_file(landed, err);
        return 1;
    };
    for (const std::string& name : names) {
        const std::string shown = name == "-" ? "standard input" : name;
        Table table;
        if (!read_data_file(name, shown, table, err)) return failed();
        const auto count = static_cast<std::int16_t>(table.x.size());
        if (!append_report(table.x.data(), table.y.data(), count)) {
            std::fprintf(err, "obrobka: %s: the report could not be appended to %s, which is left as it was\n",
                         shown.c_str(), resolve_name(results_file_name).c_str());
            return failed();
        }
        ++landed;
        const float r = korel(table.x.data(), table.y.data(), count);
        std::fprintf(out, "%s: %d %s, r = %s, %s\n", shown.c_str(), count, count == 1 ? "pair" : "pairs",
                     result_text(r).c_str(), judgement_in_english(r).c_str());
    }
    tell_results_file(landed, err);
    return flushed(out, err, "reports");
}

std::string picture_name(const std::string& data_file) {
    return std::filesystem::path(data_file).replace_extension(".png").string();
}

int plot_files(const std::vector<std::string>& names, std::FILE* out, std::FILE* err, CanvasSaver save) {
    for (const std::string& name : names) {
        Table table;
        if (!read_data_file(name, name, table, err)) return 1;
        const auto count = static_cast<std::int16_t>(table.x.size());
        const std::string picture = picture_name(name);
        reset_canvas();
        draw_correlation_field(table.x.data(), table.y.data(), count);
        std::string error;
        if (!save(picture, error)) {
            std::fprintf(err, "obrobka: %s: %s\n", name.c_str(), error.c_str());
            return 1;
        }
        std::fprintf(out, "%s: %d %s, r = %s, drawn in %s\n", name.c_str(), count, count == 1 ? "pair" : "pairs",
                     result_text(korel(table.x.data(), table.y.data(), count)).c_str(), picture.c_str());
    }
    return flushed(out, err, "pictures");
}

}  // namespace obrobka
