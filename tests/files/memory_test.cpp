// Out of memory is a message, never a crash: a count whose arrays cannot be
// had is refused like any refused reply, a report that cannot be formed
// fails the copy with the file unchanged, and a window that cannot be had
// gives the graphics failure message and status 1.
//
// In this test binary, the next allocation through operator new of at least
// refuse_from bytes fails, once, when a test asks for it; and the bytes that
// operator new holds are counted, with their peak.

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <new>
#include <vector>

#include <malloc.h>

#include <gtest/gtest.h>

#include "files/table.h"
#include "host/paste.h"
#include "processing/pass_fixture.h"
#include "processing/report_text.h"
#include "screen/keyboard.h"
#include "shell/batch_report.h"
#include "support/scratch_dir.h"

// The replacements pair malloc with free; the compiler, seeing new inlined
// into delete's callers, would take them for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<std::size_t> refuse_from{std::numeric_limits<std::size_t>::max()};
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> held_peak{0};

void release(void* block) noexcept {
    if (block == nullptr) return;
    held -= ::malloc_usable_size(block);
    std::free(block);
}
}  // namespace

void* operator new(std::size_t size) {
    if (size >= refuse_from.load(std::memory_order_relaxed)) {
        refuse_from = std::numeric_limits<std::size_t>::max();
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        const std::size_t now = held += ::malloc_usable_size(block);
        std::size_t peak = held_peak.load(std::memory_order_relaxed);
        while (now > peak && !held_peak.compare_exchange_weak(peak, now)) {
        }
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

namespace obrobka::testing {
namespace {

// The most bytes operator new held above those held at its start, over the
// life of the object.
class PeakAbove {
public:
    PeakAbove() : start_(held.load()) { held_peak = start_; }
    std::size_t bytes() const { return held_peak.load() - start_; }

private:
    std::size_t start_;
};

// Refuses the next large allocation within the life of the object.
class LargeAllocationFails {
public:
    explicit LargeAllocationFails(std::size_t bytes) { refuse_from = bytes; }
    ~LargeAllocationFails() { refuse_from = std::numeric_limits<std::size_t>::max(); }
    LargeAllocationFails(const LargeAllocationFails&) = delete;
    LargeAllocationFails& operator=(const LargeAllocationFails&) = delete;
};

using MemoryTest = PassTest;

TEST_F(MemoryTest, ACountWhoseArraysCannotBeHadIsRefusedWithABeep) {
    ScriptHost host;
    // At the count prompt, the next block of 100,000 bytes or more fails:
    // the first array of 30,000 elements.
    host.call([] { refuse_from = 100'000; }).line("30000");
    host.line("2").line("7").line("8").line("1").line("2");
    std::vector<float> xs, ys;
    host.call([&] {
            xs.assign(x, x + q);
            ys.assign(y, y + q);
        })
        .key(27);
    EXPECT_EQ(run_pass(host), 0);
    refuse_from = std::numeric_limits<std::size_t>::max();
    ASSERT_GE(host.snapshots.size(), 2u);
    const Console& asked = host.snapshots[0].console;
    const Console& again = host.snapshots[1].console;
    EXPECT_EQ(row_text(again, 3), row_text(asked, 3)) << "the refused count is blanked";
    EXPECT_EQ(again.cursor_x, asked.cursor_x);
    EXPECT_EQ(again.cursor_y, asked.cursor_y);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_EQ(xs, (std::vector<float>{7.0F, 8.0F})) << "the next count is taken";
    EXPECT_EQ(ys, (std::vector<float>{1.0F, 2.0F}));
}

TEST_F(MemoryTest, AReportThatCannotBeFormedFailsTheCopyAndLeavesTheFile) {
    const std::vector<float> xs(3000, 1.5f), ys(3000, 2.5f);
    const std::string old = "\r\nolder\r\n";
    std::ofstream("Obrob.txt", std::ios::binary) << old;
    ScriptHost host;
    host.key('a');
    bool appended = true;
    {
        const LargeAllocationFails refusal(64 * 1024);
        run_with(host, [&] { appended = write_report(xs.data(), ys.data(), static_cast<std::int16_t>(xs.size())); });
    }
    EXPECT_FALSE(appended);
    EXPECT_EQ(host.told, std::vector<std::string>{"the report could not be appended to Obrob.txt (not enough memory "
                                                  "to form the report), which is left as it was"});
    ASSERT_EQ(host.snapshots.size(), 1u) << "the failure message waits for one key";
    EXPECT_EQ(row_text(host.snapshots[0].console, 2).substr(0, 30), " Error- file is not found!!!!!");
    EXPECT_EQ(file_bytes("Obrob.txt"), old);
}

// A table dropped or pasted at the count prompt that cannot be held is
// refused with its reason, and typed not at all; the program goes on, and
// the same table is taken once the memory is there.
TEST_F(MemoryTest, ATableThatCannotBeHeldIsRefusedAndTheProgramGoesOn) {
    std::string table;
    for (int i = 0; i < 30000; ++i) table += std::to_string(i) + "\t" + std::to_string(i % 13) + "\n";
    write_file("large.tsv", table);
    ScriptHost host;
    PasteFeed feed;
    std::vector<std::string> reasons;
    const auto refused = [&](bool drop) {
        return [&, drop] {
            std::string reason;
            const LargeAllocationFails refusal(64 * 1024);
            const bool typed = drop ? feed.drop("large.tsv", reason) : feed.paste(table, reason);
            EXPECT_FALSE(typed);
            EXPECT_FALSE(feed.active());
            EXPECT_EQ(keys_pending(), 0u);
            reasons.push_back(reason);
        };
    };
    host.call(refused(true)).call(refused(false));
    host.call([&] {
        std::string reason;
        EXPECT_TRUE(feed.drop("large.tsv", reason)) << reason;
        while (feed.active()) feed.feed();
    });
    int entered = 0;
    host.call([&] { entered = q; }).key(27);
    run_pass(host);
    EXPECT_EQ(reasons,
              (std::vector<std::string>{"not enough memory to hold the table", "not enough memory to hold the table"}));
    EXPECT_EQ(entered, 30000) << "the pass that follows has the whole table";
}

// A line's memory is that of its bytes: a line of 16 MiB of separators (16
// million empty fields, once 412 MB) read as a table pasted at the count
// prompt, as a data file dropped there, and by obrobka --report, takes at
// most a few times its length, and less than 64 MiB, whatever its
// separators.
TEST_F(MemoryTest, ALineOfSixteenMibOfSeparatorsTakesAFewTimesItsLength) {
    const std::size_t length = largest_table_file - 8;
    const auto repeated = [length](std::string_view piece) {
        std::string text;
        while (text.size() < length) text += piece;
        return text;
    };
    // An empty row is typed as a column is; the rest are tables, the pass
    // taken or refused.
    const struct {
        const char* name;
        std::string text;
        bool taken;
    } lines[] = {
        {"semicolons", std::string(length, ';'), true},
        {"a pair, then semicolons", "1;2\n" + std::string(length, ';'), true},
        {"a number, then commas", "1" + std::string(length, ','), false},
        {"tabs between ones", repeated("1\t"), false},
        {"blanks between ones", repeated("1 "), false},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        write_file("line.txt", line.text);
        std::size_t pasted = 0;
        std::size_t dropped = 0;
        std::size_t reported = 0;
        ScriptHost host;
        PasteFeed feed;
        host.call([&] {
            std::string reason;
            {
                const PeakAbove peak;
                EXPECT_EQ(feed.paste(line.text, reason), line.taken) << reason;
                pasted = peak.bytes();
            }
            feed.clear();
            {
                const PeakAbove peak;
                EXPECT_EQ(feed.drop("line.txt", reason), line.text.starts_with("1;2")) << reason;
                dropped = peak.bytes();
            }
            feed.clear();
        });
        host.line("0");
        run_pass(host);
        reset_program();
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        {
            const PeakAbove peak;
            EXPECT_EQ(report_files({"line.txt"}, out, err), line.text.starts_with("1;2") ? 0 : 1);
            reported = peak.bytes();
        }
        std::fclose(out);
        std::fclose(err);
        std::cout << line.name << ", " << line.text.size() << " bytes: at most " << pasted << " bytes more pasted, "
                  << dropped << " dropped, " << reported << " by --report" << std::endl;
        for (const std::size_t bytes : {pasted, dropped, reported}) {
            EXPECT_LE(bytes, 3 * line.text.size());
            EXPECT_LT(bytes, std::size_t{64} << 20);
        }
    }
}

// obrobka --report: a file whose table cannot be held adds nothing and ends
// the run with status 1; the report before it landed, and its line is told,
// and the results file it went to.
TEST_F(MemoryTest, ABatchFileThatCannotBeHeldEndsTheRunAfterTheLinesBeforeIt) {
    write_file("small.txt", "1 2\n2 4\n");
    std::string table;
    for (int i = 0; i < 30000; ++i) table += std::to_string(i) + " " + std::to_string(i % 13) + "\n";
    write_file("large.txt", table);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int status = 0;
    {
        const LargeAllocationFails refusal(64 * 1024);
        status = report_files({"small.txt", "large.txt", "never.txt"}, out, err);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(stream_text(out), "small.txt: 2 pairs, r = 1.000000, absolute direct correlation\n");
    EXPECT_EQ(stream_text(err),
              "obrobka: large.txt: not enough memory to read its table\nobrobka: 1 report appended to " +
                  (std::filesystem::current_path() / "Obrob.txt").string() + "\n");
    const float xs[] = {1, 2};
    const float ys[] = {2, 4};
    EXPECT_EQ(file_bytes("Obrob.txt"), report_text(xs, ys, 2, fixed_tm()));
}

// A host whose window cannot be had for want of memory.
class NoMemoryForAWindow final : public Host {
public:
    bool open_graphics(std::string&) override { throw std::bad_alloc(); }
    void wait_for_key() override {
        message = row_text(console(), 1) + row_text(console(), 2);
        push_key(' ');
    }
    [[noreturn]] void end_program(int status) override { throw ProgramEnded{status}; }
    std::string message;
};

TEST_F(MemoryTest, AWindowWithoutMemoryGivesTheGraphicsFailureAndStatusOne) {
    NoMemoryForAWindow window;
    set_host(&window);
    int status = -1;
    try {
        video();
    } catch (const ProgramEnded& ended) {
        status = ended.status;
    }
    set_host(nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_NE(window.message.find("Graphics hardware not detected: out of memory (std::bad_alloc)"), std::string::npos)
        << window.message;
}

}  // namespace
}  // namespace obrobka::testing
