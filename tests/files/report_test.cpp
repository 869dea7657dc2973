// The results report: its text byte for byte with a fixed clock, the date
// text, appending to the results file found without regard to case, and
// the faults that must leave the file exactly as it was.

#include "files/report.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/files.h"
#include "processing/pass_fixture.h"
#include "processing/report_text.h"
#include "screen/keyboard.h"
#include "support/shortcuts.h"

namespace obrobka::testing {
namespace {

using ReportTest = PassTest;

// The count comes from xs alone and is narrowed to std::int16_t, so ys must be at least as long
// and neither may pass 32767 elements. The time is fixed_tm(), which keeps the text the same from
// run to run.
std::string report_of(const std::vector<float>& xs, const std::vector<float>& ys) {
    return report_text(xs.data(), ys.data(), static_cast<std::int16_t>(xs.size()), fixed_tm());
}

// The report's lines without their CR LF; the text must end with one.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The search resumes two characters past the CR, so line ends in a row give empty entries: an
    // empty line, "a" and another empty line come back as "", "a", "". The report's leading and
    // trailing empty lines therefore count in the indices the tests use.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    // After the loop start stands just past the last CR LF. Characters left over are in no entry,
    // so without this check they would vanish unseen. An empty text passes and gives no lines.
    EXPECT_EQ(start, text.size()) << "text after the last line end";
    return lines;
}

// The figures can be worked by hand. The means are 2.5 and 4, the squared deviations sum to 5 and
// 6, and their products to 5, so r = 5 / sqrt(30) = 0.912871. The variances divide by the count
// less one: 5 / 3 = 1.666667 and 6 / 3 = 2.
TEST_F(ReportTest, WorkedExampleByteForByte) {
    const std::string expected =
        "\r\n"
        "x[1]=1.000000      y[1]=2.000000\r\n"
        "x[2]=2.000000      y[2]=4.000000\r\n"
        "x[3]=3.000000      y[3]=5.000000\r\n"
        "x[4]=4.000000      y[4]=5.000000\r\n"
        "Koeficient korelasii: 0.912871\r\n"
        "Korelasiuna zaleznist e sulnou,pramou\r\n"
        "Seredni znachenna: 1 masiv 2.500000, 2 masiv 4.000000\r\n"
        "Duspersia 1 masivy: 1.666667\r\n"
        "Duspersia 2 masivy: 2.000000\r\n"
        "Standartne zmishenna 1 masivy: 1.290994\r\n"
        "Standartne zmishenna 2 masivy: 1.414214\r\n"
        "     Data and time: Fri Mar 05 09:07:03 2021\r\n"
        "\r\n";
    EXPECT_EQ(report_of({1, 2, 3, 4}, {2, 4, 5, 5}), expected);
}

// Lines 5 on of one report (the coefficient line on), for each case.
TEST_F(ReportTest, CoefficientAndStrengthLinesByClass) {
    // The rows fix both the class and the sign word. In the medium inverse row the products of
    // deviations sum to -3.5 and the squares to 5 and 8.75, so r = -3.5 / sqrt(43.75) = -0.529150.
    // A constant array, as in the absent row, has no spread to divide by and is reported as 0, not
    // as undefined.
    const struct {
        const char* name;
        std::vector<float> x, y;
        std::vector<std::string> lines;  // from the coefficient line to the means line
    } cases[] = {
        {"absolute inverse",
         {1, 3},
         {4, 2},
         {"Koeficient korelasii: -1.000000", "Korelasiuna zaleznist e absolutnou,obernenou",
          "Seredni znachenna: 1 masiv 2.000000, 2 masiv 3.000000"}},
        {"absolute direct",
         {1, 2, 3},
         {2, 4, 6},
         {"Koeficient korelasii: 1.000000", "Korelasiuna zaleznist e absolutnou,pramou",
          "Seredni znachenna: 1 masiv 2.000000, 2 masiv 4.000000"}},
        {"absent",
         {7, 7, 7},
         {1, 5, 2},
         {"Koeficient korelasii: 0.000000", "Korelasiuna zaleznist vidsutnou",
          "Seredni znachenna: 1 masiv 7.000000, 2 masiv 2.666667"}},
        {"medium inverse",
         {1, 2, 3, 4},
         {1, 3, -1, 0},
         {"Koeficient korelasii: -0.529150", "Korelasiuna zaleznist e serednou,obernenou",
          "Seredni znachenna: 1 masiv 2.500000, 2 masiv 0.750000"}},
        {"weak direct",
         {1, 2, 3, 4, 5},
         {2, 1, 2, 1, 3},
         {"Koeficient korelasii: 0.377964", "Korelasiuna zaleznist e slabkou,pramou",
          "Seredni znachenna: 1 masiv 3.000000, 2 masiv 1.800000"}},
        {"weak inverse",
         {1, 2, 3, 4, 5},
         {5, 1, 4, 1, 4},
         {"Koeficient korelasii: -0.169031", "Korelasiuna zaleznist e slabkou,obernenou",
          "Seredni znachenna: 1 masiv 3.000000, 2 masiv 3.000000"}},
        // Sums beyond the float range give no number and no class: the
        // means line follows the coefficient line.
        {"no number",
         {3e38F, 3e38F, -3e38F},
         {1, 2, 3},
         {"Koeficient korelasii: undefined", "Seredni znachenna: 1 masiv undefined, 2 masiv 2.000000"}},
        // Arrays that spread but whose sums of squares overflow or fall
        // below single precision: r is undefined, with no verdict, where the
        // means are numbers.
        {"squares overflow",
         {1e30F, 2e30F, 3e30F},
         {1, 2, 3},
         {"Koeficient korelasii: undefined",
          "Seredni znachenna: 1 masiv 2000000181210659891582024548352.000000, 2 masiv 2.000000",
          "Duspersia 1 masivy: undefined"}},
        {"squares at the largest floats",
         {3e38F, -3e38F},
         {1, 2},
         {"Koeficient korelasii: undefined", "Seredni znachenna: 1 masiv 0.000000, 2 masiv 1.500000",
          "Duspersia 1 masivy: undefined"}},
        {"squares below the subnormals",
         {1e-40F, 2e-40F, 3e-40F},
         {1, 2, 3},
         {"Koeficient korelasii: undefined", "Seredni znachenna: 1 masiv 0.000000, 2 masiv 2.000000",
          "Duspersia 1 masivy: 0.000000"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = lines_of(report_of(c.x, c.y));
        // One empty line and one line per element come before the coefficient line: with four
        // elements the indices 1 to 4 are elements and the coefficient stands at 5.
        const std::size_t first = 1 + c.x.size();
        // This has to stop the test when the report is too short, because the loop below indexes
        // lines without a check of its own.
        ASSERT_GE(lines.size(), first + c.lines.size()) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines[first + i], c.lines[i]) << c.name;
    }
}

// Ten elements are the fewest that give an index of two digits. Since entry 0 is the empty first
// line, lines[i] is the line of element i.
TEST_F(ReportTest, ElementLinesKeepSignsAllDigitsAndUnpaddedIndices) {
    std::vector<float> xs(10, 0.25F);
    std::vector<float> ys(10, 1.0F);
    xs[0] = -1.5F;
    // 1e12 has no exact float. Floats of this size lie 65536 apart and the nearest is
    // 999999995904, so the expected text shows that the digits are printed in full, with no
    // exponent.
    ys[9] = 1e12F;
    const std::vector<std::string> lines = lines_of(report_of(xs, ys));
    EXPECT_EQ(lines[1], "x[1]=-1.500000      y[1]=1.000000");
    EXPECT_EQ(lines[10], "x[10]=0.250000      y[10]=999999995904.000000");
}

// With a single pair the divisor of the variance, the count less one, is zero, so the variances
// and the deviations drawn from them are undefined. The coefficient is still given as 0 with the
// verdict of no dependence, as for a constant array.
TEST_F(ReportTest, CountOfOneReportsTheSpreadAsUndefined) {
    const std::vector<std::string> lines = lines_of(report_of({2.5F}, {-4}));
    // Eleven lines are the empty first one, one element, the coefficient, its verdict, the means,
    // two variances, two deviations, the date and the empty last one. A count of n gives n + 10
    // when there is a verdict.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[2], "Koeficient korelasii: 0.000000");
    EXPECT_EQ(lines[3], "Korelasiuna zaleznist vidsutnou");
    EXPECT_EQ(lines[5], "Duspersia 1 masivy: undefined");
    EXPECT_EQ(lines[6], "Duspersia 2 masivy: undefined");
    EXPECT_EQ(lines[7], "Standartne zmishenna 1 masivy: undefined");
    EXPECT_EQ(lines[8], "Standartne zmishenna 2 masivy: undefined");
}

TEST(ReportDate, EnglishNamesAndZeroPaddedFields) {
    // The fields follow std::tm: weekday 0 is Sunday and month 0 is January. The rows go through
    // the seven weekdays and the twelve months. The 2006 rows keep Saturday the 9th from June to
    // November, which no calendar does, so the weekday must come from its field and not be
    // computed from the date.
    const struct {
        int weekday, month, day, hour, minute, second, year;
        const char* text;
    } cases[] = {
        {5, 2, 5, 9, 7, 3, 2021, "Fri Mar 05 09:07:03 2021\n"},
        {0, 0, 1, 0, 0, 0, 2023, "Sun Jan 01 00:00:00 2023\n"},
        {1, 11, 31, 23, 59, 59, 1999, "Mon Dec 31 23:59:59 1999\n"},
        {2, 1, 29, 12, 30, 0, 2000, "Tue Feb 29 12:30:00 2000\n"},
        {3, 3, 10, 1, 2, 3, 2002, "Wed Apr 10 01:02:03 2002\n"},
        {4, 4, 15, 4, 5, 6, 2004, "Thu May 15 04:05:06 2004\n"},
        {6, 5, 9, 7, 8, 9, 2006, "Sat Jun 09 07:08:09 2006\n"},
        {6, 6, 9, 7, 8, 9, 2006, "Sat Jul 09 07:08:09 2006\n"},
        {6, 7, 9, 7, 8, 9, 2006, "Sat Aug 09 07:08:09 2006\n"},
        {6, 8, 9, 7, 8, 9, 2006, "Sat Sep 09 07:08:09 2006\n"},
        {6, 9, 9, 7, 8, 9, 2006, "Sat Oct 09 07:08:09 2006\n"},
        {6, 10, 9, 7, 8, 9, 2006, "Sat Nov 09 07:08:09 2006\n"},
    };
    for (const auto& c : cases) {
        std::tm when{};
        when.tm_wday = c.weekday;
        when.tm_mon = c.month;
        when.tm_mday = c.day;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        when.tm_sec = c.second;
        // std::tm counts years from 1900, so 2021 is stored as 121.
        when.tm_year = c.year - 1900;
        const std::string text = date_text(when);
        EXPECT_EQ(text, c.text);
        // The date is 24 characters and a newline whatever its values, because the day and the
        // time are padded to two digits.
        EXPECT_EQ(text.size(), 25u);
    }
}

// write through the scripted keyboard: true when the report was appended;
// a failure shows its message and takes one key.
struct WriteOutcome {
    bool appended = false;
    // Zero after a successful write, one after a refused one. message_row stays empty when there
    // was no wait.
    int key_waits = 0;
    std::string message_row;
    std::vector<std::string> told;  // the reason, beside the screen
};

WriteOutcome run_write(const std::vector<float>& xs, const std::vector<float>& ys) {
    ScriptHost host;
    // One key is scripted for the failure message to take. A successful write asks for none and
    // leaves it unused.
    host.key('a');
    WriteOutcome outcome;
    run_with(host,
             [&] { outcome.appended = write_report(xs.data(), ys.data(), static_cast<std::int16_t>(xs.size())); });
    // The host keeps a snapshot of the screen for a wait on a key, so their number tells how often
    // the write stopped for one.
    outcome.key_waits = static_cast<int>(host.snapshots.size());
    // The first snapshot exists only after a wait, hence the check. The message is expected on row
    // 2.
    if (!host.snapshots.empty()) outcome.message_row = row_text(host.snapshots[0].console, 2);
    outcome.told = host.told;
    return outcome;
}

// The pair of arrays shared by the file tests below. Expected bytes are computed from them with
// report_of, so a change here needs no change there, except where a test spells out other numbers.
const std::vector<float> xs{1, 2, 3, 4};
const std::vector<float> ys{2, 4, 5, 5};

TEST_F(ReportTest, NewFileHoldsTheReportAndEndsWithTwoLineEnds) {
    const WriteOutcome outcome = run_write(xs, ys);
    EXPECT_TRUE(outcome.appended);
    EXPECT_EQ(outcome.key_waits, 0);
    const std::string bytes = file_bytes("Obrob.txt");
    // The file can equal report_of only while the clock that write_report reads gives the same
    // moment as fixed_tm(). A test that runs on the real clock would fail here.
    EXPECT_EQ(bytes, report_of(xs, ys));
    // Without four bytes the subtraction below would wrap round and substr would throw instead of
    // reporting a failure.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\r\n");
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
}

TEST_F(ReportTest, ReportsFollowOneAnotherWithTwoEmptyLinesBetween) {
    run_write(xs, ys);
    run_write({5, 6}, {7, 9});
    const std::string bytes = file_bytes("Obrob.txt");
    EXPECT_EQ(bytes, report_of(xs, ys) + report_of({5, 6}, {7, 9}));
    // The first CR LF ends the date line. The second is the empty line that closes the first
    // report, and the third is the one that opens the next report; that makes the two empty lines.
    EXPECT_NE(bytes.find("09:07:03 2021\r\n\r\n\r\nx[1]=5.000000"), std::string::npos);
}

// The CR LF that opens a report ends the unfinished line "last", so nothing extra is written
// between the old bytes and the report. The price is an empty line when the old text does end
// properly.
TEST_F(ReportTest, OldLastLineWithoutLineEndIsEndedByTheReport) {
    std::ofstream("Obrob.txt", std::ios::binary) << "old\r\nlast";
    run_write(xs, ys);
    EXPECT_EQ(file_bytes("Obrob.txt"), "old\r\nlast" + report_of(xs, ys));
}

TEST_F(ReportTest, TheClockIsReadOnceAReport) {
    // The clock is a lambda without captures, so the counter it raises needs static storage.
    static int readings = 0;
    // A static is initialized once per process. Setting it again here keeps the count right when
    // the test is repeated in the same run.
    readings = 0;
    testing::set_report_clock([] {
        ++readings;
        return fixed_time();
    });
    run_write(xs, ys);
    EXPECT_EQ(readings, 1);
}

// Which existing file a report goes to; none created beside it.
TEST_F(ReportTest, FileIsFoundWithoutRegardToCase) {
    // The exact name Obrob.txt wins wherever it stands in the list. Without it OBROB.TXT is
    // preferred to the spellings with small letters, and a lone variant is taken as it is. With no
    // file at all, Obrob.txt is created.
    const struct {
        std::vector<const char*> existing;
        const char* chosen;
    } cases[] = {
        {{}, "Obrob.txt"},
        {{"obrob.txt"}, "obrob.txt"},
        {{"OBROB.TXT"}, "OBROB.TXT"},
        {{"obrob.txt", "OBROB.TXT", "oBrob.txt"}, "OBROB.TXT"},
        {{"obrob.txt", "OBROB.TXT", "Obrob.txt"}, "Obrob.txt"},
    };
    for (const auto& c : cases) {
        // This empties the current directory, so the test must run in a directory of its own.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove(entry.path());
        // A file holds its own name as its content, which lets the check below tell exactly which
        // of them was touched.
        for (const char* name : c.existing) std::ofstream(name, std::ios::binary) << name;
        EXPECT_TRUE(run_write(xs, ys).appended) << c.chosen;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            // The chosen file must hold its old content and then the report, or the report alone
            // when it was created. The others must still hold just their names.
            const std::string expected = name == c.chosen ? (c.existing.empty() ? "" : name) + report_of(xs, ys) : name;
            EXPECT_EQ(file_bytes(name), expected) << name << " with " << c.chosen << " chosen";
        }
        // The loop above checks what it finds and would miss a file that disappeared. The count
        // catches that: it stays the same, or becomes 1 when the directory started empty.
        EXPECT_EQ(static_cast<std::size_t>(
                      std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator())),
                  std::max<std::size_t>(c.existing.size(), 1))
            << c.chosen;
    }
}

// Every entry of the current directory: its kind, and its bytes or target.
std::map<std::string, std::string> directory_state() {
    std::map<std::string, std::string> state;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        // symlink_status looks at the link itself. A following status would describe /dev/full or
        // a missing target, and the link would not be recorded as one.
        const auto status = std::filesystem::symlink_status(entry.path());
        if (std::filesystem::is_symlink(status)) {
            state[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        } else if (std::filesystem::is_directory(status)) {
            state[name] = "directory";
        } else if (std::filesystem::is_regular_file(status)) {
            // Bytes are read from regular files alone. Opening a named pipe for reading here could
            // wait for a writer that never comes.
            state[name] = "file " + file_bytes(entry.path());
        } else {
            state[name] = "other";
        }
    }
    return state;
}

const char* const failure_message = " Error- file is not found!!!!!";

// The old program's message on the screen, and beside it the reason: what
// stands under the name, or the system's words.
void expect_refused(const WriteOutcome& outcome, const std::string& what, const std::string& reason,
                    const std::string& file = "Obrob.txt") {
    // A refusal has to show in four ways at once: the result, one wait for a key, the message on
    // the screen and exactly one reason told beside it.
    EXPECT_FALSE(outcome.appended) << what;
    EXPECT_EQ(outcome.key_waits, 1) << what << ": the message waits for one key";
    // The message is 30 characters long with its leading space, so the comparison leaves out
    // whatever fills the rest of the row.
    EXPECT_EQ(outcome.message_row.substr(0, 30), failure_message) << what;
    EXPECT_EQ(outcome.told, std::vector<std::string>{"the report could not be appended to " + file + " (" + reason +
                                                     "), which is left as it was"})
        << what;
}

// Each case sets up the directory; the write must fail with its message and
// leave every entry exactly as it was.
TEST_F(ReportTest, FaultsLeaveEveryFileAsItWas) {
    const std::string link = "a symbolic link, which is never followed";
    const struct {
        const char* name;
        // The setup is a function because it must run after the directory has been emptied for its
        // own case.
        std::function<void()> set_up;
        std::string reason;
        const char* file;
    } cases[] = {
        {"a directory of that name", [] { std::filesystem::create_directory("Obrob.txt"); }, "a directory",
         "Obrob.txt"},
        {"a directory of that name in other letters", [] { std::filesystem::create_directory("obrob.txt"); },
         "a directory", "obrob.txt"},
        {"a link to /dev/full", [] { std::filesystem::create_symlink("/dev/full", "Obrob.txt"); }, link, "Obrob.txt"},
        {"a dangling link", [] { std::filesystem::create_symlink("gone.txt", "Obrob.txt"); }, link, "Obrob.txt"},
        {"a link to a file",
         [] {
             std::ofstream("target.txt", std::ios::binary) << "kept\r\n";
             std::filesystem::create_symlink("target.txt", "OBROB.TXT");
         },
         link, "OBROB.TXT"},
        {"a named pipe", [] { ASSERT_EQ(::mkfifo("Obrob.txt", 0644), 0); }, "a named pipe, not a file", "Obrob.txt"},
    };
    for (const auto& c : cases) {
        // remove_all also takes directories, and it removes a link without touching what the link
        // points to.
        for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
        c.set_up();
        // The state is taken after the setup and compared after the write. That also catches a
        // gone.txt created through the dangling link, and bytes added to target.txt through the
        // link to it.
        const auto before = directory_state();
        expect_refused(run_write(xs, ys), c.name, c.reason, c.file);
        EXPECT_EQ(directory_state(), before) << c.name;
    }
    // A named pipe that a reader holds open opens for writing, and is
    // refused as what it is all the same.
    for (const auto& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());
    ASSERT_EQ(::mkfifo("Obrob.txt", 0644), 0);
    // O_NONBLOCK lets the reading end open at once although nobody writes yet; a plain open would
    // block the test. With a reader present, opening the pipe for writing no longer fails by
    // itself, so the refusal has to come from a check of the file's kind.
    const int reader = ::open("Obrob.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    expect_refused(run_write(xs, ys), "a named pipe with a reader", "a named pipe, not a file");
    char byte = 0;
    // An empty pipe gives 0 when no writer holds it, or -1. A result of 1 would mean that part of
    // the report went in. The reader stays open until here because unread bytes are lost with the
    // last open end.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing went into the pipe";
    ::close(reader);
}

// Lowers the file-size limit for the life of the object; the old limit
// comes back however the test ends.
class FileSizeLimit {
public:
    // The saved limits must be read before anything is changed, since the destructor puts back
    // exactly these.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // Starting from a copy keeps the hard limit as it was. Only the soft one is lowered, and a
        // process without privileges may raise that again up to the hard limit.
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    // A copy would put the old limit back a second time, at the end of its own life, perhaps while
    // another object still relies on a lowered one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit saved_{};
    bool ok_ = false;
};

// A write that crosses the limit is cut at the limit, and the next one fails with "File too
// large". Part of the report may thus already be in the file and has to be taken out again.
// Passing the limit also raises SIGXFSZ, which ends the process unless it is ignored or handled.
TEST_F(ReportTest, FileSizeLimitInTheMiddleOfAReportLeavesNoPartOfIt) {
    const std::string old = "\r\nan older report\r\n" + std::string(1000, 'x') + "\r\n";
    const std::size_t report_size = report_of(xs, ys).size();
    const struct {
        const char* name;
        bool existing;
        // The limit is on the size of the whole file, so the old content counts towards it. The
        // old text is 1021 bytes: a limit of 1021 leaves no room for even the first byte of the
        // report.
        std::size_t limit;
    } cases[] = {
        {"appending", true, old.size() + report_size / 2},
        {"a new file", false, report_size / 2},
        {"one byte short", true, old.size() + report_size - 1},
        {"no room at all", true, old.size()},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("Obrob.txt");
        if (c.existing) std::ofstream("Obrob.txt", std::ios::binary) << old;
        WriteOutcome outcome;
        {
            // The limit holds for the whole process. The inner block lifts it before the
            // expectations run, so other files the process writes are not caught by it.
            const FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            outcome = run_write(xs, ys);
        }
        expect_refused(outcome, c.name, "File too large");
        if (c.existing) {
            EXPECT_EQ(file_bytes("Obrob.txt"), old) << c.name;
        } else {
            // A file that did not exist before must be gone again, not left behind empty.
            EXPECT_FALSE(std::filesystem::exists("Obrob.txt")) << c.name;
        }
    }
    // At exactly the room it needs, the report goes in.
    std::filesystem::remove("Obrob.txt");
    {
        // The limit itself is still allowed, so this is the other side of the "one byte short"
        // case.
        const FileSizeLimit limit(report_size);
        ASSERT_TRUE(limit.ok());
        EXPECT_TRUE(run_write(xs, ys).appended);
    }
    EXPECT_EQ(file_bytes("Obrob.txt"), report_of(xs, ys));
}

// Runs fn in a child process as an unprivileged user (nobody), and returns
// its exit status; -1 when the child could not become that user.
constexpr uid_t nobody = 65534;

int as_unprivileged(const std::function<int()>& fn) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: the groups and the group id can be changed only while the process is
        // still root, so setuid comes last. A process that is not root keeps its user. Status 100
        // is kept for a failure here, so fn must not return it.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            ::_exit(100);
        }
        ::_exit(fn());
    }
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal also give -1, the same answer as
    // a child that could not change its user.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

// As root, hands a path over to the unprivileged user.
void give_to_nobody(const char* path) {
    // A process that is not root owns the files it makes and runs the child as the same user, so
    // there is nothing to hand over.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path, nobody, nobody), 0) << path;
    }
}

// The child's outcome of a write: 0 appended, 1 refused with the message
// and its key and the system's reason, permission denied, 2 anything else.
int write_in_child() {
    // Failed expectations in the child would not reach the parent's test result. The outcome is
    // therefore packed into the exit status.
    const WriteOutcome outcome = run_write(xs, ys);
    if (outcome.appended) return 0;
    const std::vector<std::string> refused = {
        "the report could not be appended to Obrob.txt (Permission denied), which is left as it was"};
    // rfind with position 0 asks whether the row begins with the message, whatever follows it.
    return outcome.key_waits == 1 && outcome.message_row.rfind(failure_message, 0) == 0 && outcome.told == refused ? 1
                                                                                                                   : 2;
}

TEST_F(ReportTest, ReadOnlyFileAndReadOnlyDirectoryRefuseTheReport) {
    // The child must own the directory, or the first case could fail for want of access to the
    // directory and not because of the file's mode.
    give_to_nobody(".");
    const std::string old = "\r\nkept\r\n";

    // A read-only file in a writable directory.
    std::ofstream("Obrob.txt", std::ios::binary) << old;
    give_to_nobody("Obrob.txt");
    // Root may write to a file in spite of its mode, which is why the writes here go through the
    // unprivileged child.
    ASSERT_EQ(::chmod("Obrob.txt", 0444), 0);
    const int file_outcome = as_unprivileged(write_in_child);
    // The skip comes before the directory is made read-only, so leaving here does not hinder its
    // removal.
    if (file_outcome == -1) GTEST_SKIP() << "cannot become an unprivileged user here (no CAP_SETUID)";
    EXPECT_EQ(file_outcome, 1) << "read-only file";
    EXPECT_EQ(file_bytes("Obrob.txt"), old);

    // A read-only directory without the file: nothing may be created.
    std::filesystem::remove("Obrob.txt");
    // Creating an entry needs write permission on the directory, which this takes away from its
    // owner too.
    ASSERT_EQ(::chmod(".", 0555), 0);
    EXPECT_EQ(as_unprivileged(write_in_child), 1) << "read-only directory";
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt"));

    // A writable file in a read-only directory takes the report.
    ASSERT_EQ(::chmod(".", 0755), 0);
    std::ofstream("Obrob.txt", std::ios::binary) << old;
    give_to_nobody("Obrob.txt");
    ASSERT_EQ(::chmod(".", 0555), 0);
    // Appending to an existing file needs permission on the file alone. This holds only while the
    // report is written in place; a temporary file renamed over the old one could not be made
    // here.
    EXPECT_EQ(as_unprivileged(write_in_child), 0) << "writable file, read-only directory";
    EXPECT_EQ(file_bytes("Obrob.txt"), old + report_of(xs, ys));

    // Nor can it be deleted there.
    EXPECT_EQ(as_unprivileged([] { return delete_results_file() ? 0 : 1; }), 1);
    EXPECT_TRUE(std::filesystem::exists("Obrob.txt"));
    // The directory is made writable again, since its entries could not otherwise be removed by an
    // ordinary user.
    ASSERT_EQ(::chmod(".", 0755), 0);
}

TEST_F(ReportTest, DeleteRemovesTheFileOrSaysItStands) {
    // Having nothing to delete counts as success: the result tells whether the name is free
    // afterwards, not whether something was removed.
    EXPECT_TRUE(delete_results_file()) << "no file at all";
    std::ofstream("oBROB.txt", std::ios::binary) << "x";
    EXPECT_TRUE(delete_results_file());
    EXPECT_FALSE(std::filesystem::exists("oBROB.txt"));
    std::filesystem::create_directory("Obrob.txt");
    // The directory is empty on purpose. std::filesystem::remove would delete it, so the refusal
    // has to come from looking at the entry's kind.
    EXPECT_FALSE(delete_results_file()) << "an empty directory is not the file";
    EXPECT_TRUE(std::filesystem::is_directory("Obrob.txt"));
    std::filesystem::remove("Obrob.txt");
    std::filesystem::create_symlink("missing", "Obrob.txt");
    EXPECT_TRUE(delete_results_file()) << "a link of that name goes, its target is untouched";
    // exists() follows links and would answer false for this dangling one even if it were still
    // there, so the link itself is examined.
    EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status("Obrob.txt")));
}

}  // namespace
}  // namespace obrobka::testing
