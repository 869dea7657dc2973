// obrobka --report as a user runs it: the real program, without a display,
// its exit status, its lines and messages, and the results file it leaves.

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "flows.h"
#include "processing/report_text.h"
#include "run_program.h"
#include "support/scratch_dir.h"

namespace obrobka::testing {
namespace {

// The last line of a run that appended reports: the results file in full.
std::string appended(int count, const char* results = "Obrob.txt") {
    return "obrobka: " + std::to_string(count) + (count == 1 ? " report" : " reports") + " appended to " +
           (std::filesystem::current_path() / results).string() + "\n";
}

std::string report_of(const std::vector<float>& x, const std::vector<float>& y) {
    return without_dates(report_text(x.data(), y.data(), static_cast<std::int16_t>(x.size()), std::tm{}));
}

TEST(ReportCommand, ReportsEachFileInOrderWithoutADisplay) {
    const ScratchDir dir("cli");
    write_file("anna.csv", "height;weight\r\n162,5;55,2\r\n170;61,8\r\n175,5;70\r\n");
    write_file("petro.txt", "1 9.5\n2 7\n3 8.25\n4 6\n");
    write_file("stdin.tsv", "x\ty\n0,25\t-1\n0,5\t-3\n");
    const Outcome run = run_program({"--report", "anna.csv", "-", "petro.txt"}, "stdin.tsv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, appended(3));
    EXPECT_EQ(run.out,
              "anna.csv: 3 pairs, r = 0.988632, strong direct correlation\n"
              "standard input: 2 pairs, r = -1.000000, absolute inverse correlation\n"
              "petro.txt: 4 pairs, r = -0.786167, strong inverse correlation\n");
    EXPECT_EQ(without_dates(read_whole_file("Obrob.txt")), report_of({162.5f, 170, 175.5f}, {55.2f, 61.8f, 70}) +
                                                               report_of({0.25f, 0.5f}, {-1, -3}) +
                                                               report_of({1, 2, 3, 4}, {9.5f, 7, 8.25f, 6}));
}

TEST(ReportCommand, AWordOnLineSevenEndsTheRunAndAddsNothing) {
    const ScratchDir dir("cli");
    write_file("obrob.txt", "kept\r\n");
    write_file("good.txt", "1 2\n2 3\n");
    write_file("bad.txt", "x y\n1 2\n3 4\n5 6\n7 8\n9 10\n11 twelve\n");
    Outcome run = run_program({"--report", "bad.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "obrobka: bad.txt: line 7, column 4: \"twelve\" is not a number\n");
    EXPECT_EQ(read_whole_file("obrob.txt"), "kept\r\n");

    run = run_program({"--report", "good.txt", "bad.txt", "never-read.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "good.txt: 2 pairs, r = 1.000000, absolute direct correlation\n");
    EXPECT_EQ(run.err, "obrobka: bad.txt: line 7, column 4: \"twelve\" is not a number\n" + appended(1, "obrob.txt"));
    EXPECT_EQ(without_dates(read_whole_file("obrob.txt")), "kept\r\n" + report_of({1, 2}, {2, 3}));
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt") && !std::filesystem::equivalent("Obrob.txt", "obrob.txt"))
        << "the results file is found without regard to case";
}

// A decimal-comma spreadsheet's first row with a thousands separator (a
// no-break space) is no header: the file is refused by line 1, with the
// invisible character shown, and nothing is added.
TEST(ReportCommand, AFirstRowWithAThousandsSeparatorIsRefusedByLineOne) {
    const ScratchDir dir("cli");
    write_file("spreadsheet.csv",
               "1\xC2\xA0"
               "250,5;3\r\n1\xC2\xA0"
               "300;4\r\n1\xC2\xA0"
               "310,25;5\r\n");
    const Outcome run = run_program({"--report", "spreadsheet.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "obrobka: spreadsheet.csv: line 1, column 1: \"1\\u{00A0}250,5\" is not a number\n");
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt"));
}

TEST(ReportCommand, UsageErrorsHaveStatusTwo) {
    const ScratchDir dir("cli");
    write_file("data.txt", "1 2\n3 4\n");
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--report"}, "obrobka: --report needs at least one data file (obrobka --help)\n"},
        {{"--report", "--"}, "obrobka: --report needs at least one data file (obrobka --help)\n"},
        {{"--report", "data.txt", "-q"}, "obrobka: --report takes data files, not -q (obrobka --help)\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = run_program(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments.size();
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt")) << "a usage error reads no file";

    // Lines that cannot be written out are a failure, though the report landed.
    const Outcome full = run_program({"--report", "data.txt"}, "/dev/null", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err,
              appended(1) + "obrobka: the lines of the reports could not be written out (the reports have landed)\n");
    std::filesystem::remove("Obrob.txt");

    // After "--" a name may begin with a dash.
    write_file("-dash.txt", "1 2\n3 4\n");
    const Outcome run = run_program({"--report", "--", "-dash.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-dash.txt: 2 pairs, r = 1.000000, absolute direct correlation\n");
    // Also a name that is an option's.
    std::filesystem::rename("-dash.txt", "--help");
    const Outcome help = run_program({"--report", "--", "--help"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out, "--help: 2 pairs, r = 1.000000, absolute direct correlation\n");
}

// A run ended by a signal says so by its status, 128 and the signal's
// number, as a shell gives it, after the lines of the reports that landed:
// here SIGTERM while the run waits for a pipe's data, between a report that
// landed and a file never read.
TEST(ReportCommand, ASignalEndsTheRunWithItsStatusAfterTheLinesOfTheReportsThatLanded) {
    const ScratchDir dir("cli");
    write_file("a.txt", "1 2\n2 4\n");
    write_file("c.txt", "5 6\n7 8\n");
    ASSERT_EQ(::mkfifo("b.fifo", 0600), 0);
    const pid_t child = start_program({"--report", "a.txt", "b.fifo", "c.txt"});
    // The report of a.txt lands before the run opens the pipe.
    const std::string a_report = report_of({1, 2}, {2, 4});
    while (without_dates(read_whole_file("Obrob.txt")) != a_report) ::usleep(1000);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(read_whole_file("program.out"), "a.txt: 2 pairs, r = 1.000000, absolute direct correlation\n");
    EXPECT_NE(read_whole_file("program.err").find("ended by signal 15"), std::string::npos)
        << read_whole_file("program.err");
    EXPECT_EQ(without_dates(read_whole_file("Obrob.txt")), a_report);
}

// Another program holding the results file's lock (a backup tool, a run
// stopped with Ctrl+Z) fails the report after the bounded wait: the file is
// named, and left as it was.
TEST(ReportCommand, ALockHeldElsewhereFailsTheReportAndLeavesTheFile) {
    const ScratchDir dir("cli");
    write_file("Obrob.txt", "kept\r\n");
    write_file("a.txt", "1 2\n2 4\n");
    const int held = ::open("Obrob.txt", O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const Outcome run = run_program({"--report", "a.txt"});
    ::close(held);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "obrobka: a.txt: the report could not be appended to Obrob.txt (another program has held its lock for 2 "
              "s), which is left as it was\n");
    EXPECT_EQ(read_whole_file("Obrob.txt"), "kept\r\n");
}

// Random passes written in each form a data file takes, all reported in one
// run: each report must be the one worked out on its own from the values.
TEST(ReportCommand, EveryFormAgainstTheIndependentWorkingOut) {
    const ScratchDir dir("cli");
    struct Form {
        const char* name;
        const char* header;
        const char* separator;
        bool decimal_comma;
        const char* end;
    };
    const Form forms[] = {
        {"tab.tsv", "", "\t", false, "\n"},
        {"tab-header.tsv", "x\ty\r\n", "\t", true, "\r\n"},
        {"comma.csv", "", ",", false, "\r\n"},
        {"comma-header.csv", "\"x\",\"y\"\n", ", ", false, "\n"},
        {"semicolon.csv", "", ";", true, "\r\n"},
        {"semicolon-header.csv", "\xEF\xBB\xBFheight;weight\r\n", ";", true, "\r\n"},
        {"blanks.txt", "", " ", false, "\n"},
        {"blanks-header.txt", "x y\n", "   ", false, "\n"},
        {"largest.txt", "", "\t", false, "\n"},
    };
    std::mt19937 random(20261231);
    std::vector<std::string> names, expected;
    for (const Form& form : forms) {
        const int count =
            std::string_view(form.name) == "largest.txt" ? 32767 : std::uniform_int_distribution<int>(1, 60)(random);
        const e2e::RandomPass pass = e2e::random_pass(count, random);
        // The pass's text: the count, then every x, then every y.
        std::vector<std::string> numbers;
        std::istringstream words(pass.text);
        for (std::string word; words >> word;) numbers.push_back(word);
        std::string text = form.header;
        for (int i = 0; i < count; ++i) {
            std::string pair = numbers[1 + i] + form.separator + numbers[1 + count + i];
            if (form.decimal_comma) std::replace(pair.begin(), pair.end(), '.', ',');
            text += pair + form.end;
        }
        write_file(form.name, text);
        names.push_back(form.name);
        expected.push_back(e2e::expected_report_body(pass.x, pass.y));
    }
    std::vector<std::string> arguments = {"--report"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const Outcome run = run_program(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(names.size()));
    const auto bodies = e2e::report_bodies(read_whole_file("Obrob.txt"));
    ASSERT_TRUE(bodies.has_value()) << "every report ends with a well-formed date line";
    ASSERT_EQ(bodies->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*bodies)[i], expected[i]) << names[i];
}

// The options answer on their own, never by opening a window: without a
// display a window's attempt would print the graphics failure and end with 1.
// The hostile tables (tests/tables), each reported on its own: its line,
// or the message that refuses it by line and column with nothing
// appended, as reviewed in tables_report.txt.
TEST(ReportCommand, TheHostileTablesGiveTheirReviewedOutcomes) {
    namespace fs = std::filesystem;
    const fs::path tables = fs::path(OBROBKA_SOURCE_DIR) / "tests/tables";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tables)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GE(names.size(), 60u);
    const ScratchDir dir("cli");
    std::string outcomes;
    for (const std::string& name : names) {
        fs::copy_file(tables / name, name);
        const Outcome run = run_program({"--report", name});
        if (run.status == 0) {
            outcomes += run.out;
            EXPECT_FALSE(without_dates(read_whole_file("Obrob.txt")).empty()) << name;
        } else {
            EXPECT_EQ(run.status, 1) << name;
            EXPECT_EQ(run.out, "") << name;
            outcomes += run.err;
            EXPECT_FALSE(fs::exists("Obrob.txt")) << name << ": a refused table appends nothing";
        }
        fs::remove("Obrob.txt");
        fs::remove(name);
    }
    EXPECT_EQ(outcomes, read_whole_file(fs::path(OBROBKA_SOURCE_DIR) / "tests/cli/tables_report.txt"));
}

TEST(Options, ShortAndLongFormsAnswerAndOthersAreUsageErrors) {
    const ScratchDir dir("cli");
    const Outcome help = run_program({"--help"});
    const Outcome version = run_program({"--version"});
    ASSERT_EQ(help.status, 0);
    ASSERT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "obrobka " + std::string(OBROBKA_VERSION_TEXT) + "\n");
    const struct {
        std::vector<std::string> arguments;
        int status;
        std::string out, err;
    } cases[] = {
        {{"-h"}, 0, help.out, ""},
        {{"-V"}, 0, version.out, ""},
        {{"--report", "data.txt", "-V"}, 0, version.out, ""},
        {{"--plot", "data.txt", "-h"}, 0, help.out, ""},
        {{"--bogus"}, 2, "", "obrobka: unknown option --bogus. See obrobka --help\n"},
        {{"-x", "--help"}, 0, help.out, ""},
        {{"-x"}, 2, "", "obrobka: unknown option -x. See obrobka --help\n"},
        // The window opens one data file, named after its options.
        {{"-"},
         2,
         "",
         "obrobka: the window opens a data file by its name, not standard input (obrobka --report - reads it). "
         "See obrobka --help\n"},
        {{"a.csv", "b.csv"},
         2,
         "",
         "obrobka: the window opens one data file, not also b.csv (obrobka --report takes several). See obrobka "
         "--help\n"},
        {{"--", "-a.csv", "b.csv"},
         2,
         "",
         "obrobka: the window opens one data file, not also b.csv (obrobka --report takes several). See obrobka "
         "--help\n"},
        {{"--whole-pixels", "a.csv", "-x"}, 2, "", "obrobka: unexpected argument -x. See obrobka --help\n"},
        // --report and --plot come first, as the only command.
        {{"data.txt", "--plot", "data.txt"}, 2, "", "obrobka: unexpected argument --plot. See obrobka --help\n"},
        {{"--bogus", "--report", "data.txt"}, 2, "", "obrobka: unknown option --bogus. See obrobka --help\n"},
        {{"--whole-pixels", "--report", "data.txt"},
         2,
         "",
         "obrobka: unexpected argument --report. See obrobka --help\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const Outcome run = run_program(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_TRUE(std::filesystem::is_empty(".")) << "no option reads or writes a file";
}

TEST(ReportCommand, HelpDescribesIt) {
    const ScratchDir dir("cli");
    const Outcome run = run_program({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("obrobka --report FILE..."), std::string::npos);
    EXPECT_NE(run.out.find("$ obrobka --report anna.csv petro.txt"), std::string::npos);
}

}  // namespace
}  // namespace obrobka::testing
