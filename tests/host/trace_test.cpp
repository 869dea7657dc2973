#include "host/trace.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// Only a regular file is a trace: a named pipe (with a reader or none) and
// a device are refused at once, never waited for, and nothing is written
// to them; a regular file is emptied first.
TEST(Trace, OnlyARegularFileIsOpenedAndNothingWaits) {
    const auto folder = std::filesystem::temp_directory_path() / ("obrobka-trace-kinds-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string pipe = (folder / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::uint8_t code[] = {27};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // A wait in the open would end here.
        ::alarm(5);
        Trace lonely;
        lonely.open(pipe.c_str());
        lonely.key(code, 1);
        const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        Trace read;
        read.open(pipe.c_str());
        read.key(code, 1);
        char byte = 0;
        const bool nothing = ::read(reader, &byte, 1) <= 0;
        Trace device;
        device.open("/dev/null");
        device.key(code, 1);
        ::_exit(nothing ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    const auto file = folder / "trace.txt";
    {
        std::ofstream(file) << "an old trace, long before this one\n";
        Trace trace;
        trace.open(file.c_str());
        trace.key(code, 1);
    }
    EXPECT_EQ(without_times(contents(file)), "key 27\n");
    std::filesystem::remove_all(folder);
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
