// obrobka --plot as a user runs it: the real program, without a display,
// the pictures it saves beside the data files (the screen's own pixels),
// the ones it refuses to replace, and its statuses and messages.

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/picture.h"
#include "host/png/png_image.h"
#include "processing/processing.h"
#include "run_program.h"
#include "shell/batch_report.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"

namespace obrobka::testing {
namespace {

namespace fs = std::filesystem;

Picture picture_in(const std::string& path) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(read_png(path, picture, error)) << path << ": " << error;
    return picture;
}

// The field of the pairs as the results screen draws it.
Picture field_of(const std::vector<float>& x, const std::vector<float>& y) {
    reset_program();
    draw_correlation_field(x.data(), y.data(), static_cast<std::int16_t>(x.size()));
    Picture picture;
    render_canvas(picture);
    return picture;
}

// The names in a folder that the program's hidden partial pictures take.
std::vector<std::string> partial_files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".obrobka-")) names.push_back(name);
    }
    return names;
}

TEST(PlotCommand, SavesEachFieldBesideItsFileWithTheScreensPixels) {
    const ScratchDir dir("cli");
    write_file("anna.csv", "x;y\r\n1;2\r\n2;4\r\n3;5\r\n4;5\r\n");
    fs::create_directory("course");
    write_file("course/petro.data.txt", "1 9.5\n2 8\n3 8.5\n4 6\n");
    write_file("pairs", "0,5\t-1\n1,5\t2\n");
    const Outcome run = run_program({"--plot", "anna.csv", "course/petro.data.txt", "pairs"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "anna.csv: 4 pairs, r = 0.912871, drawn in anna.png\n"
              "course/petro.data.txt: 4 pairs, r = -0.877058, drawn in course/petro.data.png\n"
              "pairs: 2 pairs, r = 1.000000, drawn in pairs.png\n");
    // The example pass's field as the key g shows it (its golden), and the
    // others as the results screen would draw them.
    EXPECT_TRUE(matches_golden("plot_strong_direct", picture_in("anna.png")));
    EXPECT_EQ(picture_in("course/petro.data.png"), field_of({1, 2, 3, 4}, {9.5F, 8, 8.5F, 6}));
    EXPECT_EQ(picture_in("pairs.png"), field_of({0.5F, 1.5F}, {-1, 2}));
    EXPECT_FALSE(fs::exists("Obrob.txt")) << "a picture appends no report";
    EXPECT_TRUE(partial_files(".").empty());
    EXPECT_TRUE(partial_files("course").empty());
}

// The README's picture is what obrobka --plot makes of the data beside it.
TEST(PlotCommand, TheReadmesPictureIsTheProgramsOwn) {
    const fs::path docs = fs::path(OBROBKA_SOURCE_DIR) / "docs";
    const ScratchDir dir("cli");
    fs::copy_file(docs / "correlation-field.csv", "correlation-field.csv");
    const Outcome run = run_program({"--plot", "correlation-field.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(picture_in("correlation-field.png"), picture_in((docs / "correlation-field.png").string()));
}

// Whatever stands under a picture's name (a file, a link to nowhere, a
// folder) stays as it was: that data file fails, the pictures before it
// stay, the files after it are not read, and nothing partial is left.
TEST(PlotCommand, AnExistingPictureIsNeverReplaced) {
    const struct {
        const char* name;
        void (*make)();
    } cases[] = {
        {"a file", [] { write_file("anna.png", "somebody's picture"); }},
        {"a link to nowhere", [] { fs::create_symlink("nowhere.png", "anna.png"); }},
        {"a folder", [] { fs::create_directory("anna.png"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir("cli");
        write_file("good.csv", "1 2\n2 3\n");
        write_file("anna.csv", "1 2\n2 4\n3 5\n");
        write_file("later.csv", "1 2\n2 1\n");
        c.make();
        const auto status_before = fs::symlink_status("anna.png").type();
        const Outcome run = run_program({"--plot", "good.csv", "anna.csv", "later.csv"});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "good.csv: 2 pairs, r = 1.000000, drawn in good.png\n");
        EXPECT_EQ(run.err, "obrobka: anna.csv: anna.png already exists and is left as it is\n");
        EXPECT_EQ(fs::symlink_status("anna.png").type(), status_before);
        if (fs::is_regular_file(fs::symlink_status("anna.png"))) {
            EXPECT_EQ(read_whole_file("anna.png"), "somebody's picture");
        }
        EXPECT_FALSE(fs::exists("nowhere.png"));
        EXPECT_TRUE(fs::exists("good.png"));
        EXPECT_FALSE(fs::exists("later.png"));
        EXPECT_TRUE(partial_files(".").empty());

        // A second run keeps the first run's picture too.
        const std::string first = read_whole_file("good.png");
        const Outcome again = run_program({"--plot", "good.csv"});
        EXPECT_EQ(again.status, 1);
        EXPECT_EQ(again.err, "obrobka: good.csv: good.png already exists and is left as it is\n");
        EXPECT_EQ(read_whole_file("good.png"), first);
    }
}

TEST(PlotCommand, RefusedFilesAndUsageErrorsLeaveNoPicture) {
    const ScratchDir dir("cli");
    write_file("bad.txt", "x y\n1 2\n3 four\n");
    write_file("one.txt", "1 2 3\n");
    write_file("data.csv", "1 2\n3 4\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string err;
    } cases[] = {
        {{"--plot", "bad.txt"}, 1, "obrobka: bad.txt: line 3, column 3: \"four\" is not a number\n"},
        {{"--plot", "one.txt"},
         1,
         "obrobka: one.txt: line 1, column 5: a third column: a line holds one pair, x and y\n"},
        {{"--plot"}, 2, "obrobka: --plot needs at least one data file (obrobka --help)\n"},
        {{"--plot", "--"}, 2, "obrobka: --plot needs at least one data file (obrobka --help)\n"},
        {{"--plot", "data.csv", "-x"}, 2, "obrobka: --plot takes data files, not -x (obrobka --help)\n"},
        {{"--plot", "data.csv", "-"},
         2,
         "obrobka: --plot names each picture after its data file, so it takes no standard input (obrobka "
         "--help)\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = run_program(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    const Outcome missing = run_program({"--plot", "missing.csv"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.starts_with("obrobka: missing.csv: ")) << missing.err;
    for (const auto& entry : fs::directory_iterator(".")) {
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
        EXPECT_FALSE(entry.path().filename().string().starts_with(".obrobka-")) << entry.path();
    }
}

// Starts obrobka --plot on the files.
pid_t start_plot(const std::vector<std::string>& files) {
    std::vector<std::string> arguments{"--plot"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    return start_program(arguments);
}

int exit_status(pid_t child) {
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// SIGTERM, SIGINT and SIGHUP end --plot as they end --report: between a
// picture saved and a file never read (here while the run waits for a
// pipe's data), with 128 and the signal's number, after the lines of the
// pictures saved.
TEST(PlotCommand, ASignalEndsTheRunWithItsStatusAfterTheLinesOfThePicturesSaved) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const ScratchDir dir("cli");
        write_file("a.txt", "1 2\n2 4\n");
        write_file("c.txt", "5 6\n7 8\n");
        ASSERT_EQ(::mkfifo("b.fifo", 0600), 0);
        const pid_t child = start_plot({"a.txt", "b.fifo", "c.txt"});
        // a.png is saved before the run opens the pipe.
        while (!fs::exists("a.png")) ::usleep(1000);
        ::usleep(20'000);
        ::kill(child, signal);
        EXPECT_EQ(exit_status(child), 128 + signal);
        EXPECT_EQ(read_whole_file("program.out"), "a.txt: 2 pairs, r = 1.000000, drawn in a.png\n");
        EXPECT_EQ(read_whole_file("program.err"), "obrobka: ended by signal " + std::to_string(signal) + " (" +
                                                      strsignal(signal) + ") after 1 of 3 files\n");
        EXPECT_EQ(picture_in("a.png"), field_of({1, 2}, {2, 4}));
        EXPECT_FALSE(fs::exists("b.png"));
        EXPECT_FALSE(fs::exists("c.png"));
        EXPECT_TRUE(partial_files(".").empty());
    }
}

// A signal at any moment of a run of large pictures: every picture there
// is whole and has its line, the files after it are not drawn, nothing
// partial is left, and the status is 128 and the signal's number.
TEST(PlotCommand, ASignalAtAnyMomentLeavesOnlyWholePicturesWithTheirLines) {
    const ScratchDir dir("cli");
    std::string large;
    for (int i = 0; i < 32767; ++i) large += std::to_string(i % 997) + " " + std::to_string((i * 7919) % 1009) + "\n";
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back("d" + std::to_string(i) + ".txt");
        write_file(files.back(), large);
    }
    // How long a whole run takes here, for moments spread over it.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(exit_status(start_plot(files)), 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const Picture expected = picture_in("d0.png");
    std::vector<std::string> all_lines;
    {
        const std::string out = read_whole_file("program.out");
        for (std::size_t at = 0; at < out.size();) {
            const std::size_t end = out.find('\n', at) + 1;
            all_lines.push_back(out.substr(at, end - at));
            at = end;
        }
    }
    ASSERT_EQ(all_lines.size(), files.size());
    constexpr int runs = 24;
    int ended = 0;
    for (int run = 0; run < runs; ++run) {
        for (const std::string& file : files) fs::remove(picture_name(file));
        const pid_t child = start_plot(files);
        ::usleep(static_cast<useconds_t>(whole.count() * run / runs));
        ::kill(child, SIGTERM);
        const int status = exit_status(child);
        SCOPED_TRACE("run " + std::to_string(run) + ", status " + std::to_string(status));
        EXPECT_TRUE(status == 128 + SIGTERM || status == 0 || status == 1000 + SIGTERM)
            << read_whole_file("program.err");
        ended += status == 128 + SIGTERM ? 1 : 0;
        std::string lines;
        bool gone = false;
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string picture = picture_name(files[i]);
            if (!fs::exists(picture)) {
                gone = true;
                continue;
            }
            EXPECT_FALSE(gone) << picture << " drawn after a file that was not";
            EXPECT_EQ(picture_in(picture), expected) << picture;
            lines += all_lines[i];
        }
        if (status != 1000 + SIGTERM) {
            EXPECT_EQ(read_whole_file("program.out"), lines);
        }
        EXPECT_TRUE(partial_files(".").empty());
    }
    std::cout << ended << " of " << runs << " runs ended by SIGTERM with 143" << std::endl;
}

TEST(PlotCommand, HelpDescribesIt) {
    const ScratchDir dir("cli");
    const Outcome run = run_program({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("obrobka --plot FILE..."), std::string::npos);
    EXPECT_NE(run.out.find("$ obrobka --plot anna.csv"), std::string::npos);
    EXPECT_NE(run.out.find("g shows the correlation field"), std::string::npos);
}

}  // namespace
}  // namespace obrobka::testing
