// obrobka --plot as a user runs it: the real program, without a display,
// the pictures it saves beside the data files (the screen's own pixels),
// the ones it refuses to replace, and its statuses and messages.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/picture.h"
#include "host/png/png_image.h"
#include "processing/processing.h"
#include "run_program.h"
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
