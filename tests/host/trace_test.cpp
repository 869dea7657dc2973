#include "host/trace.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace obrobka {
namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The times are left out: "key 1 2" for "key <ns> 1 2".
std::string without_times(const std::string& text) {
    std::istringstream lines(text);
    std::string out;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        long long ns = 0;
        words >> kind >> ns;
        EXPECT_GT(ns, 0) << line;
        std::string rest;
        std::getline(words, rest);
        out += kind + rest + "\n";
    }
    return out;
}

TEST(Trace, OneLinePerKeyAndPicture) {
    const auto path = std::filesystem::temp_directory_path() / ("obrobka-trace-" + std::to_string(getpid()));
    {
        Trace trace;
        trace.open(path.c_str());
        const std::uint8_t enter[] = {13};
        const std::uint8_t f1[] = {0, 59};
        trace.key(enter, 1);
        trace.present();
        // Written through at once: a run ended by a signal loses nothing.
        EXPECT_EQ(without_times(contents(path)), "key 13\npresent\n");
        trace.key(f1, 2, false);
        trace.flush();
        EXPECT_EQ(without_times(contents(path)), "key 13\npresent\nkey 0 59\n");
        // Other happenings: with a text after the time, or the time alone.
        trace.note("drop", "refused a.txt: no pairs of numbers");
        trace.note("beep", "");
        EXPECT_EQ(without_times(contents(path)),
                  "key 13\npresent\nkey 0 59\ndrop refused a.txt: no pairs of numbers\nbeep\n");
        EXPECT_EQ(contents(path).back(), '\n');
        EXPECT_EQ(contents(path).find(" \n"), std::string::npos) << "no blank before a line end";
    }
    const std::int64_t before = monotonic_ns();
    EXPECT_LE(before, monotonic_ns());
    std::filesystem::remove(path);
}

TEST(Trace, OffWithoutAPath) {
    Trace trace;
    trace.open(nullptr);
    trace.open("");
    const std::uint8_t code[] = {27};
    trace.key(code, 1);  // nothing to write to, and no fault
    trace.present();
}

}  // namespace
}  // namespace obrobka
