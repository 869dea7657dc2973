// A build for another architecture, run under its emulator (qemu-user),
// against the build machine's own program: --report on every data set of
// the tests gives the same status, the same lines, the same messages and
// the same report (bar its date line), byte for byte. The data sets: the
// table reader's fuzz corpus, the statistics fuzz corpus's float arrays
// written as tables (huge, tiny and subnormal values among them), the
// documentation's example, and the largest table.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "support/scratch_dir.h"

namespace obrobka::testing {
namespace {

namespace fs = std::filesystem;

struct DataFile {
    std::string name;
    std::string bytes;
};

// The finite pairs of little-endian floats as a table, each value written
// with the nine digits that read back to it.
std::string floats_as_table(const std::string& bytes) {
    std::string table;
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        float x = 0;
        float y = 0;
        std::memcpy(&x, bytes.data() + at, 4);
        std::memcpy(&y, bytes.data() + at + 4, 4);
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%.9g %.9g\n", static_cast<double>(x), static_cast<double>(y));
        table += line;
    }
    return table;
}

std::vector<DataFile> files_of(const fs::path& folder) {
    std::vector<DataFile> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files.push_back({entry.path().filename().string(), read_whole_file(entry.path())});
    }
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
    return files;
}

const std::vector<DataFile>& data_sets() {
    static const std::vector<DataFile> sets = [] {
        const fs::path source(OBROBKA_SOURCE_DIR);
        std::vector<DataFile> all;
        for (const char* folder : {"tests/fuzz/corpus/table", "tests/fuzz/regressions/table"}) {
            for (DataFile& file : files_of(source / folder)) {
                all.push_back({std::string(folder) + "/" + file.name, std::move(file.bytes)});
            }
        }
        for (DataFile& file : files_of(source / "tests/fuzz/corpus/statistics")) {
            std::string table = floats_as_table(file.bytes);
            if (!table.empty()) all.push_back({"statistics corpus " + file.name, std::move(table)});
        }
        all.push_back({"docs/correlation-field.csv", read_whole_file(source / "docs/correlation-field.csv")});
        // The largest table, of spread values, and one pair more.
        std::string largest;
        std::uint32_t state = 12345;
        for (int i = 0; i < 32767; ++i) {
            state = state * 1664525U + 1013904223U;
            char line[64];
            std::snprintf(line, sizeof line, "%d,%u;%.6g\n", i - 16000, state % 1000, (state >> 8) * 1e-3);
            largest += line;
        }
        all.push_back({"32767 pairs", largest});
        all.push_back({"32768 pairs", largest + "1;2\n"});
        return all;
    }();
    return sets;
}

struct ReportRun {
    Outcome outcome;
    std::string results;
};

ReportRun report(const std::vector<std::string>& command) {
    ReportRun run{run_command(command, {"--report", "data"}), ""};
    if (fs::exists("Obrob.txt")) {
        run.results = without_dates(read_whole_file("Obrob.txt"));
        fs::remove("Obrob.txt");
    }
    return run;
}

// The data sets in shards, which ctest runs side by side.
constexpr int shards = 8;
class NativeMatch : public ::testing::TestWithParam<int> {};

TEST_P(NativeMatch, TheSameReportsAsTheNativeBuild) {
    const ScratchDir dir("native");
    const std::vector<DataFile>& sets = data_sets();
    ASSERT_GT(sets.size(), 600U);
    for (std::size_t i = static_cast<std::size_t>(GetParam()); i < sets.size(); i += shards) {
        write_file("data", sets[i].bytes);
        const ReportRun native = report({OBROBKA_NATIVE_PROGRAM});
        const ReportRun emulated = report(program_command());
        EXPECT_EQ(emulated.outcome.status, native.outcome.status) << sets[i].name;
        EXPECT_EQ(emulated.outcome.out, native.outcome.out) << sets[i].name;
        EXPECT_EQ(emulated.outcome.err, native.outcome.err) << sets[i].name;
        EXPECT_EQ(emulated.results, native.results) << sets[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, NativeMatch, ::testing::Range(0, shards));

}  // namespace
}  // namespace obrobka::testing
