// Timings of the hot paths. Every benchmark states its own item (an element,
// a pair, a pixel, a line) and prints the time per item as "per_item".
//
// The data are fixed: a pass of 32767 pairs, the largest the count allows;
// a 640x480 picture of 4 bits per pixel; a text file of some megabytes.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "base/c_numbers.h"
#include "files/bmp_reader.h"
#include "files/files.h"
#include "files/lines.h"
#include "files/pass_link.h"
#include "files/report.h"
#include "files/table.h"
#include "host/picture.h"
#include "host/scaler.h"
#include "processing/pass.h"
#include "processing/processing.h"
#include "processing/report_text.h"
#include "processing/statistics.h"
#include "screen/canvas.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "screen/keyboard.h"
#include "screen/ramka.h"
#include "shell/batch_report.h"
#include "support/shortcuts.h"

namespace obrobka {
namespace {

constexpr std::int16_t largest_count = 32767;

void per_item(benchmark::State& state, double items_per_iteration, const char* item) {
    state.counters["per_item"] = benchmark::Counter(
        items_per_iteration, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items_per_iteration));
    state.SetLabel(item);
}

// A pass as a user might type it: values with six decimals and some spread,
// y following x loosely.
struct Pass {
    std::vector<float> x, y;
};

const Pass& largest_pass() {
    static const Pass pass = [] {
        Pass p;
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<float>((seed >> 8) % 2'000'000) / 1000.0f;
        };
        for (int i = 0; i < largest_count; ++i) {
            const float value = next();
            p.x.push_back(value);
            p.y.push_back(value * 0.5f + next() * 0.25f);
        }
        return p;
    }();
    return pass;
}

void BM_sered_arefm(benchmark::State& state) {
    const Pass& pass = largest_pass();
    for (auto _ : state) benchmark::DoNotOptimize(sered_arefm(pass.x.data(), largest_count));
    per_item(state, largest_count, "element");
}
BENCHMARK(BM_sered_arefm);

void BM_duspercia(benchmark::State& state) {
    const Pass& pass = largest_pass();
    for (auto _ : state) benchmark::DoNotOptimize(duspercia(pass.x.data(), largest_count));
    per_item(state, largest_count, "element");
}
BENCHMARK(BM_duspercia);

void BM_stand_zmish(benchmark::State& state) {
    const Pass& pass = largest_pass();
    for (auto _ : state) benchmark::DoNotOptimize(stand_zmish(pass.x.data(), largest_count));
    per_item(state, largest_count, "element");
}
BENCHMARK(BM_stand_zmish);

void BM_korel(benchmark::State& state) {
    const Pass& pass = largest_pass();
    for (auto _ : state) benchmark::DoNotOptimize(korel(pass.x.data(), pass.y.data(), largest_count));
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_korel);

// The correlation field of the largest pass, as the key g draws it: the
// statistics of the line, the axes, every pair's pixel and the figures
// (goal: within 20 ms). The item is a pair.
void BM_correlation_field(benchmark::State& state) {
    const Pass& pass = largest_pass();
    for (auto _ : state) {
        draw_correlation_field(pass.x.data(), pass.y.data(), largest_count);
        benchmark::DoNotOptimize(canvas().pixels.data());
    }
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_correlation_field)->Unit(benchmark::kMillisecond);

void BM_report_text(benchmark::State& state) {
    const Pass& pass = largest_pass();
    std::tm when{};
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string report = report_text(pass.x.data(), pass.y.data(), largest_count, when);
        bytes = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_report_text)->Unit(benchmark::kMillisecond);

// In a folder of its own, made the current directory for the benchmark's
// time, and removed after it.
class ScratchDirectory {
public:
    ScratchDirectory() : here_(std::filesystem::current_path()) {
        path_ = std::filesystem::temp_directory_path() / ("obrobka-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory() {
        std::filesystem::current_path(here_);
        std::filesystem::remove_all(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

private:
    std::filesystem::path here_, path_;
};

// The whole copy of the results screen: the report formed and appended to
// Obrob.txt (written through to the disk), which is removed between runs.
void BM_write_report(benchmark::State& state) {
    const Pass& pass = largest_pass();
    const ScratchDirectory scratch;
    for (auto _ : state) {
        if (!write_report(pass.x.data(), pass.y.data(), largest_count)) {
            state.SkipWithError("the report was not appended");
            break;
        }
        state.PauseTiming();
        std::remove(results_file_name);
        state.ResumeTiming();
    }
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_write_report)->Unit(benchmark::kMillisecond);

// obrobka --report of a data file of 32767 pairs (tab-separated, a header,
// decimal commas, six decimals a value): the file read as a table, the
// report formed and appended, written through to the disk.
void BM_report_command(benchmark::State& state) {
    const Pass& pass = largest_pass();
    const ScratchDirectory scratch;
    {
        std::string text = "x\ty\r\n";
        char line[64];
        for (int i = 0; i < largest_count; ++i) {
            std::snprintf(line, sizeof line, "%.6f\t%.6f\r\n", static_cast<double>(pass.x[i]),
                          static_cast<double>(pass.y[i]));
            text += line;
        }
        std::replace(text.begin(), text.end(), '.', ',');
        std::FILE* file = std::fopen("pairs.tsv", "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    std::FILE* out = std::fopen("/dev/null", "w");
    const std::vector<std::string> names = {"pairs.tsv"};
    for (auto _ : state) {
        if (report_files(names, out, out) != 0) {
            state.SkipWithError("the report was not appended");
            break;
        }
        state.PauseTiming();
        std::remove(results_file_name);
        state.ResumeTiming();
    }
    std::fclose(out);
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_report_command)->Unit(benchmark::kMillisecond);

// A 640x480 BMP of 4 bits per pixel: every colour in bands, as the welcome
// picture is laid out on disk (rows from the bottom up, each 320 bytes).
std::vector<std::uint8_t> welcome_file() {
    constexpr std::uint32_t width = 640, height = 480, row_bytes = width / 2, offset = 14 + 40 + 64;
    std::vector<std::uint8_t> file(offset + row_bytes * height);
    const auto put16 = [&file](std::size_t at, std::uint16_t v) {
        file[at] = static_cast<std::uint8_t>(v);
        file[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, static_cast<std::uint16_t>(v));
        put16(at + 2, static_cast<std::uint16_t>(v >> 16));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 4);
    for (std::uint32_t row = 0; row < height; ++row) {
        for (std::uint32_t i = 0; i < row_bytes; ++i) {
            const auto high = static_cast<std::uint8_t>((row / 30 + i / 20) & 15);
            file[offset + row * row_bytes + i] = static_cast<std::uint8_t>(high << 4 | ((high + 1) & 15));
        }
    }
    return file;
}

constexpr double canvas_pixels = static_cast<double>(canvas_width) * canvas_height;

// The reader alone, from memory onto the canvas.
void BM_draw_bmp(benchmark::State& state) {
    const std::vector<std::uint8_t> file = welcome_file();
    initgraph(nullptr, nullptr, "");
    for (auto _ : state) {
        testing::draw_bmp(file, 0, 0, [](int x, int y, int color) { putpixel(x, y, color); });
        benchmark::ClobberMemory();
    }
    per_item(state, canvas_pixels, "pixel");
}
BENCHMARK(BM_draw_bmp)->Unit(benchmark::kMillisecond);

// The program's own path: Welcome.bmp found in the current directory and
// read from the file.
void BM_bmp_file(benchmark::State& state) {
    const ScratchDirectory scratch;
    {
        const std::vector<std::uint8_t> file = welcome_file();
        std::FILE* out = std::fopen("Welcome.bmp", "wb");
        const bool written = out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
        if (out != nullptr) std::fclose(out);
        if (!written) {
            state.SkipWithError("cannot write the picture");
            return;
        }
    }
    initgraph(nullptr, nullptr, "");
    for (auto _ : state) {
        bmp("Welcome.bmp", 0, 0);
        benchmark::ClobberMemory();
    }
    per_item(state, canvas_pixels, "pixel");
}
BENCHMARK(BM_bmp_file)->Unit(benchmark::kMillisecond);

// A canvas with something on every row, as the menu has.
void draw_some_canvas() {
    initgraph(nullptr, nullptr, "");
    setbkcolor(1);
    for (int i = 0; i < 16; ++i) {
        setfillstyle(1, i);
        bar(i * 40, 0, i * 40 + 39, 479);
    }
    setcolor(15);
    for (int y = 8; y < 480; y += 16) outtextxy(8, y, "Processing of array  The theory  Help-F1");
}

void fill_console() {
    closegraph();
    reset_console();
    textbackground(1);
    clrscr();
    textcolor(15);
    ramka();
    for (int row = 2; row <= 23; ++row) {
        gotoxy(8, row);
        cputs("x[12345]=12345.678900      y[12345]=   -0.000100");
    }
}

// From colour numbers to the window's 32-bit pixels in a window of a size:
// the picture taken from the canvas (or the console), then placed and
// scaled into the window, whole or sharp, by the scaler of that window.
template <typename Render>
void picture_to_window(benchmark::State& state, Render render) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Picture picture;
    Scaler scaler;
    for (auto _ : state) {
        render(picture);
        scaler.draw(picture, window.data(), width, height, static_cast<std::size_t>(width), {0, height});
        benchmark::DoNotOptimize(window.data());
    }
    per_item(state, static_cast<double>(width) * height, "window pixel");
}

// The window at scale 1 and 2, a full-HD screen (sharp), and a phone's
// view at 3 device pixels a CSS pixel (sharp).
void window_sizes(benchmark::internal::Benchmark* bench) {
    bench->Args({640, 480})->Args({1280, 960})->Args({1920, 1080})->Args({1170, 877});
}

void BM_canvas_to_window(benchmark::State& state) {
    draw_some_canvas();
    picture_to_window(state, [](Picture& picture) { render_canvas(picture); });
}
BENCHMARK(BM_canvas_to_window)->Apply(window_sizes)->Unit(benchmark::kMicrosecond);

void BM_console_to_window(benchmark::State& state) {
    fill_console();
    bool cursor = false;
    picture_to_window(state, [&](Picture& picture) { render_console(picture, cursor = !cursor); });
}
BENCHMARK(BM_console_to_window)->Apply(window_sizes)->Unit(benchmark::kMicrosecond);

// One viewer page, 22 pieces, read from a file of about 8 MiB of report
// lines; the reading goes on through the file and starts again at its end,
// so every page is a fresh one.
void BM_viewer_page(benchmark::State& state) {
    constexpr int lines_per_page = 22;
    std::FILE* file = std::tmpfile();
    if (file == nullptr) {
        state.SkipWithError("no temporary file");
        return;
    }
    const std::string line = "     x[12345]=12345.678900              y[12345]=   -0.000100\r\n";
    for (std::size_t written = 0; written < (8u << 20); written += line.size()) {
        std::fwrite(line.data(), 1, line.size(), file);
    }
    std::rewind(file);
    DosText text = dos_text(file);
    std::string piece;
    for (auto _ : state) {
        for (int i = 0; i < lines_per_page; ++i) {
            if (!next_piece(text, piece)) {
                std::rewind(file);
                text = dos_text(file);
                next_piece(text, piece);
            }
            benchmark::DoNotOptimize(piece.data());
        }
    }
    std::fclose(file);
    per_item(state, lines_per_page, "line");
}
BENCHMARK(BM_viewer_page)->Unit(benchmark::kMicrosecond);

// The largest pass's element texts, as typed: each value's shortest text.
const std::vector<std::string>& largest_texts(bool of_x) {
    static const auto texts = [] {
        std::vector<std::string> both[2];
        for (int i = 0; i < largest_count; ++i) {
            both[0].push_back(c_shortest(largest_pass().x[static_cast<std::size_t>(i)]));
            both[1].push_back(c_shortest(largest_pass().y[static_cast<std::size_t>(i)]));
        }
        return std::pair{both[0], both[1]};
    }();
    return of_x ? texts.first : texts.second;
}

PassData largest_data() { return {largest_pass().x, largest_pass().y, largest_texts(true), largest_texts(false)}; }

// Data entry of the largest pass, its keys all queued as a pasted table
// types them (the count, every x, every y, a line each): the console's line
// input, the echo, the pages, each element's text kept.
void BM_enter_pass(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < largest_count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        text += largest_texts(true)[at] + " " + largest_texts(false)[at] + "\n";
    }
    Table pairs;
    TableFault fault;
    if (!read_table(text, pairs, fault)) {
        state.SkipWithError("the table is refused");
        return;
    }
    const std::string typed = table_keys(pairs);
    for (auto _ : state) {
        state.PauseTiming();
        reset_processing();
        reset_console();
        clear_keys();
        for (const char code : typed) push_key(static_cast<std::uint8_t>(code));
        state.ResumeTiming();
        benchmark::DoNotOptimize(enter_data());
    }
    reset_processing();
    per_item(state, 2.0 * largest_count, "element");
}
BENCHMARK(BM_enter_pass)->Unit(benchmark::kMillisecond);

// The largest pass given away: its link's readable form and its CSV file
// written from the texts, and the link read back into a table.
void BM_pass_link_written(benchmark::State& state) {
    const PassData pass = largest_data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(pass_link(pass));
        benchmark::DoNotOptimize(pass_csv(pass));
    }
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_pass_link_written)->Unit(benchmark::kMillisecond);

void BM_pass_link_read(benchmark::State& state) {
    const std::string link = pass_link(largest_data());
    std::string table;
    std::string reason;
    for (auto _ : state) benchmark::DoNotOptimize(read_pass_link(link, table, reason));
    per_item(state, largest_count, "pair");
}
BENCHMARK(BM_pass_link_read)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace obrobka

BENCHMARK_MAIN();
