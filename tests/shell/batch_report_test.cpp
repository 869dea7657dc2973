// Reports from data files without the window: the same bytes as the pass
// typed and copied, in the order of the files, and a refused file that adds
// nothing while the reports before it stay.

#include "shell/batch_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/table.h"
#include "processing/pass_fixture.h"
#include "processing/report_text.h"
#include "screen/keyboard.h"
#include "support/scratch_dir.h"

namespace obrobka::testing {
namespace {

using BatchReportTest = PassTest;

// What the results file holds after the pairs are typed and copied, pass
// after pass, on the results screen. The file is removed again.
std::string typed_reports(const std::vector<std::vector<std::pair<std::string, std::string>>>& passes) {
    ScriptHost host;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        // The screen takes the count, then the first values in a row, then the second values,
        // whereas a data file holds a pair on each line. For {1, -2}, {2, -4} the script types 2,
        // 1, 2, -2, -4.
        host.line(std::to_string(passes[p].size()));
        for (const auto& pair : passes[p]) host.line(pair.first);
        for (const auto& pair : passes[p]) host.line(pair.second);
        // The copy, its notice dismissed, then the next pass (Enter on the
        // button under the starting arrow) or the way back to the menu.
        host.key('c').key('a').key(p + 1 < passes.size() ? key_enter : key_escape);
    }
    // A status of 0 means that Escape led back out before the script ran dry, and no beeps that
    // the typed input went through as meant. Without both, the bytes would be no standard to
    // compare with.
    EXPECT_EQ(run_pass(host), 0);
    EXPECT_EQ(host.beeps, 0);
    std::string bytes = file_bytes("Obrob.txt");
    // Reports are appended, so a file left here would stand in front of the batch run's own report
    // and spoil the comparison. The bytes are read before the removal.
    std::filesystem::remove("Obrob.txt");
    reset_program();
    return bytes;
}

// Runs report_files, with what it writes on each stream.
struct ReportRun {
    int status = -1;
    std::string out, err;
};

std::string stream_text(std::FILE* stream) {
    // The position is at the end after the writing, so reading without the rewind would give
    // nothing. Closing the stream also deletes the temporary file, which is why each stream can be
    // read just once.
    std::rewind(stream);
    std::string text;
    // The int keeps EOF apart from a byte of 255, which a char could confuse with it.
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

ReportRun run_report(const std::vector<std::string>& names) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ReportRun run;
    // Both streams are read only after report_files has returned, because stream_text closes them.
    run.status = report_files(names, out, err);
    run.out = stream_text(out);
    run.err = stream_text(err);
    return run;
}

// The last line of a run that appended reports: the results file in full.
std::string appended(int count, const char* results = "Obrob.txt") {
    return "obrobka: " + std::to_string(count) + (count == 1 ? " report" : " reports") + " appended to " +
           (std::filesystem::current_path() / results).string() + "\n";
}

// The numbers are kept as text, so that the typed pass and the data files give the program the
// same digits to convert.
const std::vector<std::pair<std::string, std::string>> sample = {
    {"12.5", "30.25"}, {"17", "41.5"}, {"9.75", "22"}, {"20.125", "48.5"}, {"14", "29.875"}, {"11.5", "35"},
};

TEST_F(BatchReportTest, EachFormGivesTheTypedReport) {
    const std::string typed = typed_reports({sample});
    ASSERT_FALSE(typed.empty());
    // Builds one data file from the sample. The comma replaces the point after the pair is joined,
    // so a form with decimal commas needs a separator other than a comma: with ";" the first pair
    // becomes 12,5;30,25.
    const auto table = [](const char* header, const char* separator, bool decimal_comma, const char* end) {
        std::string text = header;
        for (const auto& [x, y] : sample) {
            std::string pair = x + separator + y;
            if (decimal_comma) std::replace(pair.begin(), pair.end(), '.', ',');
            text += pair + end;
        }
        return text;
    };
    const struct {
        const char* name;
        std::string text;
    } forms[] = {
        {"tab", table("", "\t", false, "\n")},
        {"tab with header and decimal comma", table("x\ty\r\n", "\t", true, "\r\n")},
        {"comma with header", table("\"x\",\"y\"\n", ",", false, "\n")},
        {"semicolon with decimal comma", table("", ";", true, "\r\n")},
        {"semicolon with header and mark", table("\xEF\xBB\xBFx;y\r\n", ";", true, "\r\n")},
        {"blanks", table("", "   ", false, "\n")},
        {"blanks with header", table("height weight\n", " ", false, "\n")},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        write_file("data.txt", form.text);
        const ReportRun run = run_report({"data.txt"});
        EXPECT_EQ(run.status, 0) << run.err;
        // The closing notice goes to the error stream even on success, which leaves the output
        // stream with just the line for each file.
        EXPECT_EQ(run.err, appended(1));
        EXPECT_EQ(run.out, "data.txt: 6 pairs, r = 0.919871, strong direct correlation\n");
        EXPECT_EQ(file_bytes("Obrob.txt"), typed);
        // The next form must start without a results file, or its report would be the second one
        // in it.
        std::filesystem::remove("Obrob.txt");
    }
}

TEST_F(BatchReportTest, TwoFilesGiveTwoReportsInOrder) {
    const std::vector<std::pair<std::string, std::string>> second = {{"1", "-2"}, {"2", "-4"}, {"3", "-6.5"}};
    const std::string typed = typed_reports({sample, second});
    // The first file has a header and commas, the second neither, so what is learnt about the form
    // of one file must not carry over to the next.
    write_file("first.csv", "x,y\n12.5,30.25\n17,41.5\n9.75,22\n20.125,48.5\n14,29.875\n11.5,35\n");
    write_file("second.txt", "1 -2\n2 -4\n3 -6.5\n");
    const ReportRun run = run_report({"first.csv", "second.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, appended(2));
    EXPECT_EQ(run.out,
              "first.csv: 6 pairs, r = 0.919871, strong direct correlation\n"
              "second.txt: 3 pairs, r = -0.997949, strong inverse correlation\n");
    EXPECT_EQ(file_bytes("Obrob.txt"), typed);
}

// Spread arrays whose sums overflow or underflow single precision: r is
// undefined in the line as in the report, which is the typed pass's.
TEST_F(BatchReportTest, AnUndefinedCoefficientIsToldWithoutAVerdict) {
    // The largest float is about 3.4e38. The square of 1e30 passes it, and so does that of 3e38,
    // although 3e38 itself still fits; the square of 1e-40 is too small for a float and becomes 0.
    const std::vector<std::vector<std::pair<std::string, std::string>>> passes = {
        {{"1e30", "1"}, {"2e30", "2"}, {"3e30", "3"}},
        {{"3e38", "1"}, {"-3e38", "2"}},
        {{"1e-40", "1"}, {"2e-40", "2"}, {"3e-40", "3"}},
    };
    const std::string typed = typed_reports(passes);
    std::vector<std::string> names;
    for (const auto& pass : passes) {
        // The size is read before the name is added, so the names run from pass1.txt to pass3.txt.
        names.push_back("pass" + std::to_string(names.size() + 1) + ".txt");
        std::string text;
        for (const auto& [x, y] : pass) text += x + " " + y + "\n";
        write_file(names.back(), text);
    }
    const ReportRun run = run_report(names);
    // An undefined coefficient is a result and no failure: the status stays 0 and the report is
    // appended.
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string no_verdict = "r = undefined, no judgement: its sums leave the single-precision range\n";
    EXPECT_EQ(run.out, "pass1.txt: 3 pairs, " + no_verdict + "pass2.txt: 2 pairs, " + no_verdict +
                           "pass3.txt: 3 pairs, " + no_verdict);
    EXPECT_EQ(file_bytes("Obrob.txt"), typed);
}

TEST_F(BatchReportTest, ARefusedFileAddsNothingAndEndsTheRun) {
    write_file("Obrob.txt", "an earlier report\r\n");
    write_file("good.txt", "1 2\n2 4\n3 5\n");
    write_file("bad.txt", "x y\n1 2\n3 4\n5 6\n7 8\n9 10\nbanana 12\n13 14\n");
    const std::string before = file_bytes("Obrob.txt");

    ReportRun run = run_report({"bad.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "obrobka: bad.txt: line 7, column 1: \"banana\" is not a number\n");
    EXPECT_EQ(file_bytes("Obrob.txt"), before);

    // The report of the file before it stays; the file after it is not read.
    run = run_report({"good.txt", "bad.txt", "missing.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "good.txt: 3 pairs, r = 0.981980, strong direct correlation\n");
    // The refusal comes first, then the count of what was appended before it. No message names
    // missing.txt, which shows that the run ended at bad.txt.
    EXPECT_EQ(run.err, "obrobka: bad.txt: line 7, column 1: \"banana\" is not a number\n" + appended(1));
    const std::string after = file_bytes("Obrob.txt");
    // The file must have grown before it is cut in two: substr throws when its start lies past the
    // end.
    ASSERT_GT(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    // The rest must be exactly one report with the fixture's fixed time, so a changing clock
    // cannot disturb the comparison.
    EXPECT_EQ(after.substr(before.size()),
              report_text(std::vector<float>{1, 2, 3}.data(), std::vector<float>{2, 4, 5}.data(), 3, fixed_tm()));
}

TEST_F(BatchReportTest, FilesThatCannotServe) {
    std::filesystem::create_directory("folder");
    // One byte over the limit, the smallest size that must be refused.
    write_file("big.txt", std::string(largest_table_file + 1, ' '));
    write_file("one.txt", "1 2\n");
    const struct {
        const char* name;
        std::string err;
    } cases[] = {
        {"missing.txt", "obrobka: missing.txt: No such file or directory\n"},
        {"folder", "obrobka: folder: a directory, not a data file\n"},
        {"big.txt", "obrobka: big.txt: larger than 16 MiB\n"},
    };
    for (const auto& c : cases) {
        const ReportRun run = run_report({c.name});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(std::filesystem::exists("Obrob.txt")) << c.name;
    }
    // The results file goes through the copy's checks: never through a link.
    std::filesystem::create_symlink("elsewhere.txt", "OBROB.TXT");
    const ReportRun run = run_report({"one.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "obrobka: one.txt: the report could not be appended to OBROB.TXT (a symbolic link, which is never "
              "followed), which is left as it was\n");
    // The link's target does not exist, so opening the link to append would have created it. Its
    // absence shows that nothing was written through the link.
    EXPECT_FALSE(std::filesystem::exists("elsewhere.txt"));
}

// The words need neither a directory nor a fixture. The value 1.00000012f is the next float above
// 1, which rounding can produce, and it still counts as absolute; the sign gives the direction.
TEST(BatchReport, JudgementInEnglish) {
    const struct {
        float r;
        const char* words;
    } cases[] = {
        {0.0f, "no correlation"},
        {0.25f, "weak direct correlation"},
        {-0.5f, "medium inverse correlation"},
        {0.9f, "strong direct correlation"},
        {-1.0f, "absolute inverse correlation"},
        {1.00000012f, "absolute direct correlation"},
        {std::numeric_limits<float>::quiet_NaN(), "no judgement: its sums leave the single-precision range"},
    };
    for (const auto& c : cases) EXPECT_EQ(judgement_in_english(c.r), c.words) << c.r;
}

}  // namespace
}  // namespace obrobka::testing
