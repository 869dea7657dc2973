// The real program in a real window: a private Xvfb for each case, keys
// through XTEST, screenshots of the window at scale 1 and at the sizes a
// desktop gives it.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "files/table.h"
#include "flows.h"
#include "host/png/png_image.h"
#include "host/scaler.h"
#include "screen/palette.h"

namespace obrobka::e2e {
namespace {

namespace fs = std::filesystem;

class Window : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) std::cerr << "files of the failed run kept in " << session.keep_files() << "\n";
    }

    XServer server;
    Session session{server, default_launch()};
};

// Esc at the main menu ends the run with status 0.
void end_with_esc(Session& session) {
    session.escape();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description();
}

using Pixels = std::vector<std::pair<int, int>>;

Pixels shifted(Pixels pixels, int dx, int dy) {
    for (auto& [px, py] : pixels) {
        px += dx;
        py += dy;
    }
    return pixels;
}

TEST_F(Window, MainMenuShowsItsPixelsMovesTheCursorAndEndsOnEsc) {
    start_at_menu(session);
    const Shot menu = session.settle();
    EXPECT_EQ(menu.at(300, 200), 0x5555FFu);
    EXPECT_EQ(menu.at(50, 150), 0xAAAAAAu);
    EXPECT_EQ(menu.at(60, 190), 0xAA0000u);
    EXPECT_EQ(menu.at(1, 240), 0x0000AAu);

    // The whole window is the menu as the program draws it, with the
    // sprite at its starting place.
    Picture golden;
    std::string error;
    ASSERT_TRUE(read_png(OBROBKA_SOURCE_DIR "/tests/golden/main_menu.png", golden, error)) << error;
    const auto shown = menu.picture();
    ASSERT_TRUE(shown.has_value()) << "the window shows colours outside the palette";
    EXPECT_EQ(shown->pixels, golden.pixels) << "the window differs from the main menu golden";

    // The arrow is the only white on the menu; its tip lies one pixel right
    // of and below the starting place (350, 430).
    Pixels arrow = white_pixels(menu);
    ASSERT_FALSE(arrow.empty());
    EXPECT_NE(std::find(arrow.begin(), arrow.end(), std::pair{351, 431}), arrow.end());
    for (const auto& [px, py] : arrow) {
        EXPECT_TRUE(px >= 350 && px <= 372 && py >= 430 && py <= 452) << px << "," << py;
    }

    struct Move {
        unsigned long key;
        const char* name;
        int dx;
        int dy;
    };
    for (const Move& move : {Move{XK_Right, "Right", 15, 0}, Move{XK_Down, "Down", 0, 15},
                             Move{XK_Left, "Left", -15, 0}, Move{XK_Up, "Up", 0, -15}}) {
        SCOPED_TRACE(move.name);
        const Pixels expected = shifted(arrow, move.dx, move.dy);
        session.key(move.key);
        const Shot moved = session.wait_for(std::string("the arrow moved by ") + move.name,
                                            [&](const Shot& shot) { return white_pixels(shot) == expected; });
        EXPECT_TRUE(shows_menu(moved));
        arrow = expected;
    }

    end_with_esc(session);
}

// The window carries the program's icon, the desktop icon's figure.
TEST_F(Window, CarriesTheProgramsIcon) {
    start_at_menu(session);
    Picture icon;
    std::string error;
    ASSERT_TRUE(read_png(OBROBKA_ICON_PNG, icon, error)) << error;
    std::vector<unsigned long> expected = {static_cast<unsigned long>(icon.width),
                                           static_cast<unsigned long>(icon.height)};
    for (const std::uint8_t colour : icon.pixels) expected.push_back(0xFF000000ul | palette_rgb[colour]);
    EXPECT_EQ(session.icon(), expected);
    end_with_esc(session);
}

// Without a sound device a beep (here of a refused count) is shown: the
// title says so for a moment, then names the program again.
TEST(SilentBeep, IsShownInTheTitleForAMoment) {
    XServer server;
    Launch launch = default_launch();
    // A sound driver of no such name: SDL opens no sound device.
    launch.environment = {{"SDL_AUDIODRIVER", "no-such-driver"}};
    Session session(server, launch);
    start_at_menu(session);
    EXPECT_EQ(session.title(), "obrobka");
    session.type("p");
    session.wait_for("the count prompt", shows_count_prompt);
    session.type("x\n");
    session.wait_for("the title's word of the beep and its end",
                     [&](const Shot&) { return session.trace_titles().size() >= 2; });
    EXPECT_EQ(session.trace_beeps(), 1);
    EXPECT_EQ(session.trace_titles(), (std::vector<std::string>{"obrobka: beep (no sound device)", "obrobka"}));
    EXPECT_EQ(session.title(), "obrobka");
    session.type("0\n");
    session.wait_for("the main menu", shows_menu);
    end_with_esc(session);
}

TEST_F(Window, WelcomeComesFirstAndHelpReturnsToTheMenu) {
    session.start();
    const fs::path bmp = session.work_dir() / "Welcome.bmp";
    // Nothing but a key can take the welcome picture away.
    session.wait_for("the welcome picture", [&](const Shot& shot) { return shows_welcome(shot, bmp); });

    // A letter that is a hot key at the menu only leaves the welcome picture.
    session.type("t");
    session.wait_for("the main menu", shows_menu);

    session.key(XK_F1);
    session.wait_for("the help screen", shows_help);
    session.type("x");
    session.wait_for("the main menu after help", shows_menu);

    end_with_esc(session);
}

// The theory text as the viewer must show it: DOS text cut at byte 26, CRs
// dropped, pieces of at most 74 characters, 22 to a page.
std::vector<std::vector<std::string>> theory_pages(const fs::path& path) {
    std::string text = read_bytes(path);
    text = text.substr(0, text.find('\x1A'));
    std::erase(text, '\r');
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t line_end = end == std::string::npos ? text.size() : end + 1;
        const std::size_t length = std::min<std::size_t>(line_end - at, 74);
        std::string piece = text.substr(at, length);
        if (!piece.empty() && piece.back() == '\n') piece.pop_back();
        pieces.push_back(piece);
        at += length;
    }
    std::vector<std::vector<std::string>> pages;
    for (std::size_t i = 0; i < pieces.size(); i += 22) {
        pages.emplace_back(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                           pieces.begin() + static_cast<std::ptrdiff_t>(std::min(i + 22, pieces.size())));
    }
    // A text of a whole number of pages ends with an empty page of its own.
    if (pieces.size() % 22 == 0) pages.emplace_back();
    return pages;
}

TEST_F(Window, TheoryPagesThroughItsTextAndEscReturnsAtOnce) {
    const auto pages = theory_pages(session.work_dir() / "theory.txt");
    ASSERT_GE(pages.size(), 2u) << "theory.txt should fill several pages";
    start_at_menu(session);

    session.type("t");
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const Shot shot = session.wait_for("viewer page " + std::to_string(page + 1), [&](const Shot& s) {
            const auto screen = read_text(s);
            return shows_viewer_page(s) && screen &&
                   (pages[page].empty() || screen->shows(8, 2, pages[page][0].substr(0, 71)));
        });
        const auto screen = read_text(shot);
        ASSERT_TRUE(screen.has_value());
        for (std::size_t line = 0; line < pages[page].size(); ++line) {
            // Columns 8 to 78: a longer piece runs over the frame.
            const std::string shown = pages[page][line].substr(0, 71);
            EXPECT_TRUE(screen->shows(8, static_cast<int>(line) + 2, shown))
                << "row " << line + 2 << " shows \"" << screen->at(8, static_cast<int>(line) + 2, shown.size()) << "\"";
        }
        session.type(" ");
    }
    session.wait_for("the main menu after the last page", shows_menu);

    // Esc at the first page prompt returns at once.
    session.type("t");
    session.wait_for("the first viewer page", shows_viewer_page);
    session.escape();
    session.wait_for("the main menu after Esc", shows_menu);

    end_with_esc(session);
}

TEST_F(Window, TypedDataGivesTheReportsToTheByte) {
    const auto& sets = data_sets();
    const fs::path results = session.work_dir() / "Obrob.txt";
    ASSERT_FALSE(fs::exists(results));
    start_at_menu(session);

    // A pass from the menu, copied with c and left with Esc.
    session.type("p");
    const Shot shown = [&] {
        enter_data(session, sets[0]);
        return session.settle();
    }();
    // Its values and words in green in their fields: the means, the
    // coefficient, "strong," and "inverse" in code page 866.
    struct Field {
        int left, top;
        std::string_view text;
    };
    for (const Field& field :
         {Field{130, 73, "0.916667"}, Field{413, 73, "11.333333"}, Field{130, 240, "-0.998906"},
          Field{413, 240, "\xE1\xA8\xAB\xEC\xAD\xAE\xEE,"}, Field{499, 240, "\xAE\xA1\xA5\xE0\xAD\xA5\xAD\xAE\xEE"}}) {
        EXPECT_TRUE(shows_canvas_text(shown, field.left, field.top, field.text, 0x00AA00))
            << "no green text at " << field.left << "," << field.top;
    }
    copy_by_key(session);
    leave_notice(session);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    ASSERT_EQ(whole_reports(read_bytes(results)), (std::vector<std::string>{std::string(sets[0].name)}));

    // Three more passes in a row, each started from the results screen
    // with Enter on "Next processing of array", where the cursor starts;
    // the last one copied with Enter on "Copy in the file".
    session.type("p");
    for (std::size_t next = 1; next <= 3; ++next) {
        if (next > 1) session.enter();
        enter_data(session, sets[next]);
        if (next < 3) {
            copy_by_key(session);
        } else {
            for (int i = 0; i < 12; ++i) session.key(XK_Left);  // from x 350 to 170
            session.enter();
            session.wait_for("the copy notice", shows_copy_notice);
        }
        leave_notice(session);
    }
    // A capital C copies nothing.
    session.type("C");
    session.settle();
    session.escape();
    session.wait_for("the main menu", shows_menu);

    // The viewer shows the same file: its empty first line, then the first
    // pass's first pair; Esc at the page prompt returns.
    session.type("l");
    session.wait_for("the results file in the viewer", [](const Shot& shot) {
        const auto screen = read_text(shot);
        return shows_viewer_page(shot) && screen->shows(8, 3, "x[1]=1.500000      y[1]=10.000000");
    });
    session.escape();
    session.wait_for("the main menu after the viewer", shows_menu);

    end_with_esc(session);
    EXPECT_EQ(whole_reports(read_bytes(results)),
              (std::vector<std::string>{std::string(sets[0].name), std::string(sets[1].name), std::string(sets[2].name),
                                        std::string(sets[3].name)}));
}

// A table as a spreadsheet in a decimal-comma locale exports it: a header,
// tabs, decimal commas, CR LF; the values it holds, read with strtof; and
// the same numbers as a user types them at the count prompt: the count,
// then every x, then every y, with decimal points.
struct SpreadsheetTable {
    std::string text = "x\ty\r\n";
    std::vector<float> x, y;
    std::string typed;
};

SpreadsheetTable spreadsheet_table(int pairs, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-5000.0, 5000.0);
    SpreadsheetTable table;
    std::string typed_x, typed_y;
    for (int i = 0; i < pairs; ++i) {
        std::string line;
        for (std::vector<float>* column : {&table.x, &table.y}) {
            char number[32];
            std::snprintf(number, sizeof number, "%.4f", column == &table.x ? value(random) : value(random) / 7 + i);
            column->push_back(std::strtof(number, nullptr));
            (column == &table.x ? typed_x : typed_y) += std::string(number) + "\n";
            std::string text = number;
            std::replace(text.begin(), text.end(), '.', ',');
            line += (line.empty() ? "" : "\t") + text;
        }
        table.text += line + "\r\n";
    }
    table.typed = std::to_string(pairs) + "\n" + typed_x + typed_y;
    return table;
}

// The report bodies obrobka --report appends for the table, run in a
// directory of its own.
std::vector<std::string> report_command_bodies(const SpreadsheetTable& table) {
    const TempDir dir("obrobka-report");
    write_bytes(dir.path() / "table.tsv", table.text);
    const std::string command =
        "cd '" + dir.path().string() + "' && '" + default_launch().program.string() + "' --report table.tsv >/dev/null";
    if (std::system(command.c_str()) != 0) throw DriverError("obrobka --report failed: " + command);
    const auto bodies = report_bodies(read_bytes(dir.path() / "Obrob.txt"));
    if (!bodies) throw DriverError("obrobka --report left no well-formed report");
    return *bodies;
}

// The codes the program types for a table at the count prompt.
std::size_t table_codes(const std::string& text) {
    Table table;
    TableFault fault;
    if (!read_table(text, table, fault)) throw DriverError("the test's table is refused: " + fault_text(fault));
    return table_keys(table).size();
}

// From the count prompt: the results screen, the copy by c, the notice
// taken away and back to the menu; each pass's report must be the one
// worked out on its own from the values, the same bytes as obrobka
// --report gives for the table.
void copy_and_check(Session& session, const SpreadsheetTable& table, int passes = 1) {
    session.wait_for("the results screen", shows_results);
    copy_by_key(session);
    leave_notice(session);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    const auto bodies = report_bodies(read_bytes(session.work_dir() / "Obrob.txt"));
    ASSERT_TRUE(bodies.has_value());
    const std::string body = expected_report_body(table.x, table.y);
    EXPECT_EQ(*bodies, std::vector<std::string>(static_cast<std::size_t>(passes), body));
    EXPECT_EQ(report_command_bodies(table), std::vector<std::string>{body});
}

// A column pasted at the count prompt, and a table pasted at an element
// prompt, type their text as they always did: line ends as Enter, tabs as
// blanks, each number answering the next prompt. A line of two numbers at
// the count prompt is a table: a pass of one pair.
TEST_F(Window, OtherPastesTypeTheirTextAsBefore) {
    struct Step {
        bool pasted;  // else typed, then Enter
        std::string text;
    };
    struct Pass {
        const char* name;
        std::vector<Step> steps;  // from the count prompt to the results screen
        std::vector<float> x, y;
    };
    const Pass passes[] = {
        {"a column at the count prompt: the count, then the elements",
         {{true, "3\n1.5\n-2\n4\n10\n20\n25.5\n"}},
         {1.5f, -2, 4},
         {10, 20, 25.5f}},
        {"one line of two numbers at the count prompt: a pass of one pair", {{true, "2 7\n"}}, {2}, {7}},
        {"a two-column table at the first x prompt: row by row",
         {{false, "2"}, {true, "7\t8\r\n9\t10\r\n"}},
         {7, 8},
         {9, 10}},
    };
    start_at_menu(session);
    session.type("p");
    std::vector<std::string> expected;
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.name);
        if (!expected.empty()) session.enter();  // "Next processing of array"
        session.wait_for("the count prompt", shows_count_prompt);
        for (const Step& step : pass.steps) {
            if (step.pasted) {
                // At the count prompt, a text of two fields a line types its
                // table's keys.
                const bool table = &step == &pass.steps.front() && holds_several_fields(step.text);
                session.paste(step.text, default_timeout, table ? std::optional(table_codes(step.text)) : std::nullopt);
            } else {
                session.type(step.text);
                session.enter();
            }
        }
        session.wait_for("the results screen", shows_results);
        copy_by_key(session);
        leave_notice(session);
        expected.push_back(expected_report_body(pass.x, pass.y));
    }
    session.escape();
    session.wait_for("the main menu", shows_menu);
    EXPECT_EQ(session.trace_beeps(), 0) << "nothing was refused";
    const auto bodies = report_bodies(read_bytes(session.work_dir() / "Obrob.txt"));
    ASSERT_TRUE(bodies.has_value());
    EXPECT_EQ(*bodies, expected);
    end_with_esc(session);
}

// The same numbers typed key by key, then pasted as a table: the same
// report twice.
TEST_F(Window, TwoColumnPasteAtTheCountPromptGivesThePassReport) {
    const SpreadsheetTable table = spreadsheet_table(45, 7);
    start_at_menu(session);
    session.type("p");
    session.wait_for("the count prompt", shows_count_prompt);
    session.type(table.typed);
    session.wait_for("the results screen", shows_results);
    copy_by_key(session);
    leave_notice(session);
    session.enter();  // "Next processing of array"
    session.wait_for("the count prompt", shows_count_prompt);
    session.paste(table.text, default_timeout, table_codes(table.text));
    copy_and_check(session, table, 2);
    EXPECT_EQ(session.trace_beeps(), 0) << "nothing was refused";
    end_with_esc(session);
}

TEST_F(Window, DroppedFileIsTakenAtTheCountPromptOnly) {
    const SpreadsheetTable table = spreadsheet_table(30, 11);
    const fs::path data = session.work_dir() / "course work.tsv";
    const fs::path bad = session.work_dir() / "bad.tsv";
    write_bytes(data, table.text);
    write_bytes(bad, "x\ty\r\n1\t2\r\nthree\t4\r\n");
    start_at_menu(session);

    // At the menu a drop changes nothing: the reason on standard error and
    // in the trace.
    const std::string elsewhere = "a data file is taken only at the count prompt of data entry";
    session.drop_file(data);
    EXPECT_EQ(session.trace_drops().back(), "drop refused " + data.string() + ": " + elsewhere);
    EXPECT_NE(session.output().find("obrobka: dropped " + data.string() + ": " + elsewhere), std::string::npos);
    EXPECT_EQ(session.trace_beeps(), 1);
    EXPECT_TRUE(shows_menu(session.settle()));

    // At the count prompt a refused file changes nothing: a file the reader
    // refuses, and one over 16 MiB (never read). A good one enters the pass.
    const fs::path large = session.work_dir() / "large.txt";
    write_bytes(large, "1 2\n");
    fs::resize_file(large, (std::uintmax_t{16} << 20) + 1);
    session.type("p");
    const Shot prompt = session.wait_for("the count prompt", shows_count_prompt);
    const struct {
        fs::path file;
        std::string reason;
    } refused[] = {
        {bad, "line 3, column 1: \"three\" is not a number"},
        {large, "larger than 16 MiB"},
    };
    int beeps = session.trace_beeps();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file.string());
        session.drop_file(r.file);
        EXPECT_EQ(session.trace_drops().back(), "drop refused " + r.file.string() + ": " + r.reason);
        EXPECT_NE(session.output().find("obrobka: dropped " + r.file.string() + ": " + r.reason + "\n"),
                  std::string::npos);
        EXPECT_EQ(session.trace_beeps(), ++beeps);
        // The same text (the cursor blinks on its own).
        const auto before = read_text(prompt);
        const auto after = read_text(session.settle());
        ASSERT_TRUE(before && after);
        EXPECT_EQ(after->rows, before->rows);
    }
    session.drop_file(data, table_codes(table.text));
    EXPECT_EQ(session.trace_drops().back(), "drop " + data.string());
    copy_and_check(session, table);
    EXPECT_EQ(session.trace_beeps(), beeps) << "a file taken sounds no beep";
    end_with_esc(session);
}

// obrobka FILE, as a file manager's "Open with" starts it: the window
// comes up with the file's pass typed through the welcome picture and the
// menu, its results shown, and its copy the report --report gives.
TEST(OpenedFile, TheWindowShowsTheFilesResultsAndItsCopyIsTheReport) {
    const XServer server;
    Launch launch = default_launch();
    launch.arguments = {"course work.tsv"};
    Session session(server, launch);
    const SpreadsheetTable table = spreadsheet_table(30, 13);
    write_bytes(session.work_dir() / "course work.tsv", table.text);
    session.start();
    copy_and_check(session, table);
    const std::vector<Session::TraceLine> opened = session.trace_lines_of("open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, "course work.tsv");
    EXPECT_EQ(session.trace_beeps(), 0);
    end_with_esc(session);
    if (::testing::Test::HasFailure()) std::cerr << "files kept in " << session.keep_files() << "\n";
}

// A file that gives no pass: the window at the menu, a beep, the reason in
// its title and on standard error, nothing typed, and the run ends as
// always, with status 0.
TEST(OpenedFile, AFileThatGivesNoPassLeavesTheWindowAtTheMenuWithItsReason) {
    const struct {
        const char* name;
        const char* bytes;  // nothing: no such file
        std::string reason;
    } cases[] = {
        {"a word.csv", "x;y\r\n1;2\r\nthree;4\r\n", "line 3, column 1: \"three\" is not a number"},
        {"one column.txt", "1\n2\n", "line 1, column 1: \"1\" stands alone: a line holds one pair, x and y"},
        {"missing.csv", nullptr, "No such file or directory"},
    };
    const XServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch = default_launch();
        launch.arguments = {c.name};
        Session session(server, launch);
        if (c.bytes != nullptr) write_bytes(session.work_dir() / c.name, c.bytes);
        session.start();
        const std::string said = std::string(c.name) + " is not opened: " + c.reason;
        session.wait_for("the main menu", shows_menu);
        // The refusal is told once the beep has sounded (a sound device
        // opened, or found missing, takes its time): its line in the trace is
        // waited for.
        const auto deadline = Clock::now() + default_timeout;
        while (session.trace_lines_of("open").empty() && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        const std::vector<Session::TraceLine> opened = session.trace_lines_of("open");
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].text, "refused " + std::string(c.name) + ": " + c.reason);
        // (The title's message lasts a few seconds: its trace is read.)
        const std::vector<std::string> titles = session.trace_titles();
        EXPECT_NE(std::find(titles.begin(), titles.end(), "obrobka: " + said), titles.end());
        EXPECT_NE(session.output().find("obrobka: " + said + "\n"), std::string::npos) << session.output();
        EXPECT_EQ(session.trace_beeps(), 1);
        EXPECT_EQ(session.trace_lines_of("key").size(), 1u) << "only the welcome picture's key";
        EXPECT_FALSE(fs::exists(session.work_dir() / "Obrob.txt"));
        end_with_esc(session);
        if (::testing::Test::HasFailure()) std::cerr << "files kept in " << session.keep_files() << "\n";
    }
}

// What obrobka --report makes of a data file, run on its own: the report's
// body when it takes the file, else the reason it gives.
struct ReportVerdict {
    bool taken = false;
    std::string body;    // the report without its date line
    std::string reason;  // "line 1, column 6: a third column: ..."
};

ReportVerdict report_verdict(const fs::path& file) {
    const TempDir dir("obrobka-report");
    const std::string name = file.filename().string();
    fs::copy_file(file, dir.path() / name);
    const std::string command = "cd '" + dir.path().string() + "' && '" + default_launch().program.string() +
                                "' --report '" + name + "' >/dev/null 2>report.err";
    const int status = std::system(command.c_str());
    ReportVerdict verdict;
    if (status == 0) {
        const auto bodies = report_bodies(read_bytes(dir.path() / "Obrob.txt"));
        if (!bodies || bodies->size() != 1) throw DriverError("obrobka --report left no single report for " + name);
        verdict.taken = true;
        verdict.body = bodies->front();
        return verdict;
    }
    std::string err = read_bytes(dir.path() / "report.err");
    const std::string lead = "obrobka: " + name + ": ";
    if (!err.starts_with(lead) || err.back() != '\n' || fs::exists(dir.path() / "Obrob.txt")) {
        throw DriverError("obrobka --report " + name + ": " + err);
    }
    verdict.reason = err.substr(lead.size(), err.find('\n') - lead.size());
    return verdict;
}

// The hostile tables (tests/tables), each pasted and then dropped at the
// count prompt of the real window, agree with obrobka --report of the same
// file: the same pass, copied byte for byte as --report appends it, or the
// same refusal by line and column, with nothing typed. No pasted table of
// three columns types anything.
TEST_F(Window, TheHostileTablesArePastedAndDroppedAsObrobkaReportReadsThem) {
    const fs::path source = fs::path(OBROBKA_SOURCE_DIR) / "tests/tables";
    std::vector<fs::path> tables;
    for (const auto& entry : fs::directory_iterator(source)) tables.push_back(entry.path());
    std::sort(tables.begin(), tables.end());
    fs::create_directory(session.work_dir() / "tables");
    start_at_menu(session);
    session.type("p");
    const Shot prompt = session.wait_for("the count prompt", shows_count_prompt);
    const auto empty_prompt = read_text(prompt);
    ASSERT_TRUE(empty_prompt);
    std::vector<std::string> expected;
    int refused = 0;
    for (const fs::path& table : tables) {
        const std::string name = table.filename().string();
        const fs::path file = session.work_dir() / "tables" / name;
        fs::copy_file(table, file);
        const std::string bytes = read_bytes(file);
        const ReportVerdict verdict = report_verdict(table);
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(name + (drop ? ", dropped" : ", pasted"));
            if (!verdict.taken) {
                if (drop) {
                    session.drop_file(file);
                    EXPECT_EQ(session.trace_drops().back(), "drop refused " + file.string() + ": " + verdict.reason);
                } else {
                    EXPECT_EQ(session.refused_paste(bytes, Session::PasteWay::ctrl_v), "refused: " + verdict.reason);
                }
                const auto after = read_text(session.settle());
                ASSERT_TRUE(after);
                EXPECT_EQ(after->rows, empty_prompt->rows) << "nothing typed";
                ++refused;
                continue;
            }
            if (drop) {
                session.drop_file(file, table_codes(bytes));
            } else {
                session.paste(bytes, default_timeout, table_codes(bytes));
            }
            session.wait_for("the results screen", shows_results);
            copy_by_key(session);
            leave_notice(session);
            session.enter();  // "Next processing of array"
            session.wait_for("the count prompt", shows_count_prompt);
            expected.push_back(verdict.body);
        }
    }
    session.type("0\n");
    session.wait_for("the main menu", shows_menu);
    const auto bodies = report_bodies(read_bytes(session.work_dir() / "Obrob.txt"));
    ASSERT_TRUE(bodies.has_value());
    EXPECT_EQ(*bodies, expected);
    std::cout << tables.size() << " tables: " << expected.size() / 2 << " taken, " << refused / 2
              << " refused, pasted and dropped alike" << std::endl;
    EXPECT_GE(tables.size(), 60u);
    end_with_esc(session);
}

// A table is typed whole or not at all: a spreadsheet copy with one cell
// that is no number, pasted at the count prompt, types nothing; the window
// beeps and says why in its title and on standard error. Shift with a
// keypad digit and NumLock off types the digit, once.
TEST_F(Window, ARefusedTableTypesNothingAndTheTitleSaysWhy) {
    start_at_menu(session);
    session.type("p");
    const Shot prompt = session.wait_for("the count prompt", shows_count_prompt);
    const int beeps = session.trace_beeps();
    const std::string table = "1\t-1\r\n2\t-2\r\n3\t-3\r\n4\t-4\r\n5\t-5\r\n6\tn/a\r\n";
    const std::string reason = "line 6, column 3: \"n/a\" is not a number";
    EXPECT_EQ(session.refused_paste(table, Session::PasteWay::ctrl_v), "refused: " + reason);
    EXPECT_EQ(session.trace_beeps(), beeps + 1);
    EXPECT_NE(session.output().find("obrobka: the paste is refused: " + reason + "\n"), std::string::npos);
    EXPECT_EQ(session.wait_title("obrobka: the paste is refused: " + reason),
              "obrobka: the paste is refused: " + reason);
    const auto before = read_text(prompt);
    const auto after = read_text(session.settle());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->rows, before->rows) << "the prompt stays empty";
    // A column with a NUL byte, every byte of it handed over by the
    // clipboard's owner: refused whole, where SDL's own text ended at the
    // NUL and typed the part before it.
    const std::string nul_reason = "the text holds a NUL byte: it is binary data or UTF-16, not text";
    EXPECT_EQ(session.refused_paste(std::string("3\n1\0\n2\n", 7), Session::PasteWay::ctrl_v),
              "refused: " + nul_reason);
    const auto after_nul = read_text(session.settle());
    ASSERT_TRUE(after_nul);
    EXPECT_EQ(after_nul->rows, before->rows) << "nothing of the text with a NUL is typed";

    // Each key's codes, and the count prompt's reply after it.
    const auto expect_after = [this](const char* what, const char* codes, const char* reply) {
        const auto typed = read_text(session.settle());
        EXPECT_EQ(session.last_key_codes(), codes) << what;
        ASSERT_TRUE(typed) << what;
        EXPECT_NE(typed->rows[2].find(std::string("masuvah:") + reply + " "), std::string::npos)
            << what << ": " << typed->rows[2];
    };
    session.chord({XK_Shift_L}, XK_KP_Home);
    expect_after("Shift+keypad 7", "55", "7");
    session.chord({XK_Shift_L}, XK_KP_Down);
    expect_after("Shift+keypad 2", "50", "72");
    // Keypad . as Del (NumLock off, or Shift with NumLock on): its codes
    // alone, no point typed.
    session.key(XK_KP_Delete);
    expect_after("keypad .", "0 83", "72");
    session.set_num_lock(true);
    session.chord({XK_Shift_L}, XK_KP_Delete);
    expect_after("Shift+keypad . with NumLock on", "0 83", "72");
    session.set_num_lock(false);
    EXPECT_EQ(session.wait_title("obrobka", std::chrono::seconds(10)), "obrobka") << "the title is given back";
    session.key(XK_BackSpace);
    session.key(XK_BackSpace);
    session.type("0\n");
    session.wait_for("the main menu after a count of 0", shows_menu);
    end_with_esc(session);
}

// A results file locked by another program (a backup tool, an obrobka
// --report stopped with Ctrl+Z): the copy waits for it 2 s of the clock,
// however the window is resized meanwhile, then fails with the file as it
// was and says why, in the title and on standard error; the window closed
// while a copy waits ends the program at once with status 0, and nothing is
// written.
TEST_F(Window, ACopyOntoALockedFileFailsAfterItsWaitAndTheWindowAnswersMeanwhile) {
    const fs::path results = session.work_dir() / "Obrob.txt";
    write_bytes(results, "kept\r\n");
    const int held = ::open(results.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    start_at_menu(session);
    session.type("p");
    enter_data(session, data_sets()[0]);
    const std::string why =
        "the report could not be appended to Obrob.txt (another program has held its lock for 2 s), which is left "
        "as it was";
    const auto failure_told = [&] {
        const auto titles = session.trace_titles();
        return std::find(titles.begin(), titles.end(), "obrobka: " + why) != titles.end();
    };
    session.type("c");
    session.wait_arrived();
    const Session::Place place = session.place();
    int resizes = 0;
    for (; !failure_told() && resizes < 2000; ++resizes) {
        const int step = resizes % 12 + 1;
        session.reshape({place.x, place.y, place.width + 40 * step, place.height + 30 * step});
    }
    ASSERT_TRUE(failure_told()) << session.output();
    session.reshape(place);
    session.wait_for("the copy's failure message", shows_copy_failure);
    EXPECT_EQ(read_bytes(results), "kept\r\n");
    EXPECT_NE(session.output().find("obrobka: " + why + "\n"), std::string::npos) << session.output();
    // From the key c to the reason in the title, by the program's clock.
    const auto keys = session.trace_lines_of("key");
    const auto c_key = std::find_if(keys.rbegin(), keys.rend(), [](const auto& key) { return key.text == "99"; });
    ASSERT_NE(c_key, keys.rend());
    const auto titles = session.trace_lines_of("title");
    const auto told =
        std::find_if(titles.begin(), titles.end(), [&](const auto& t) { return t.text == "obrobka: " + why; });
    ASSERT_NE(told, titles.end());
    const double waited_s = static_cast<double>(told->ns - c_key->ns) / 1e9;
    std::cout << "a copy onto a locked file, the window resized " << resizes << " times meanwhile: gave up after "
              << waited_s << " s" << std::endl;
    EXPECT_GT(resizes, 10);
    EXPECT_GE(waited_s, 1.9);
    EXPECT_LE(waited_s, 2.2);
    session.type("a");
    session.wait_for("the results screen after the failure's key", shows_results);
    session.type("c");
    session.wait_arrived();
    session.close_window();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description();
    EXPECT_EQ(read_bytes(results), "kept\r\n");
    ::close(held);
}

// Several case variants of the results file's name: the copy goes to the
// one the viewer shows (Obrob.txt exactly, else the first in byte order),
// and the others stay as they were.
TEST_F(Window, TheCopyAndTheViewerReachTheSameOfSeveralCaseVariants) {
    const struct {
        std::vector<const char*> names;
        const char* chosen;
    } cases[] = {{{"obrob.txt", "Obrob.txt"}, "Obrob.txt"}, {{"obrob.txt", "OBROB.TXT"}, "OBROB.TXT"}};
    start_at_menu(session);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        for (const char* name : {"Obrob.txt", "obrob.txt", "OBROB.TXT"}) fs::remove(session.work_dir() / name);
        for (const char* name : c.names) write_bytes(session.work_dir() / name, std::string(name) + "\r\n");
        session.type("p");
        enter_data(session, data_sets()[0]);
        copy_by_key(session);
        leave_notice(session);
        session.escape();
        session.wait_for("the main menu", shows_menu);
        session.type("l");
        session.wait_for("the copied file in the viewer", [&](const Shot& shot) {
            const auto screen = read_text(shot);
            return shows_viewer_page(shot) && screen && screen->shows(8, 2, c.chosen) &&
                   screen->shows(8, 4, "x[1]=1.500000");
        });
        session.escape();
        session.wait_for("the main menu", shows_menu);
        for (const char* name : c.names) {
            const std::string bytes = read_bytes(session.work_dir() / name);
            EXPECT_EQ(bytes.starts_with(std::string(name) + "\r\n\r\n"), name == std::string(c.chosen)) << name;
            if (name != std::string(c.chosen)) {
                EXPECT_EQ(bytes, std::string(name) + "\r\n") << name;
            }
        }
    }
    end_with_esc(session);
}

// With a results file present, keys held with Shift, Ctrl or Alt give the
// PC's codes of their own, which the menu ignores: nothing is deleted and
// nothing opens, also where the second code is the number of a menu letter
// (Ctrl+F7 0 100 is d, Ctrl+Right 0 116 is t, Alt+F9 0 112 is p).
TEST_F(Window, ModifiedKeysGiveThePcsCodesAndTheMenuIgnoresThem) {
    const fs::path results = session.work_dir() / "Obrob.txt";
    const std::string report = "An old report\r\n";
    write_bytes(results, report);
    start_at_menu(session);
    const Shot menu = session.settle();

    struct Chord {
        const char* name;
        std::vector<unsigned long> held;
        unsigned long key;
        const char* codes;
    };
    const std::vector<Chord> chords = {
        {"Alt+D", {XK_Alt_L}, XK_d, "0 32"},
        {"Alt+P", {XK_Alt_L}, XK_p, "0 25"},
        {"Alt+T", {XK_Alt_L}, XK_t, "0 20"},
        {"Alt+I", {XK_Alt_L}, XK_i, "0 23"},
        {"Alt+L", {XK_Alt_L}, XK_l, "0 38"},
        {"Shift+F1", {XK_Shift_L}, XK_F1, "0 84"},
        {"Ctrl+F1", {XK_Control_L}, XK_F1, "0 94"},
        {"Alt+F1", {XK_Alt_L}, XK_F1, "0 104"},
        {"Shift+Tab", {XK_Shift_L}, XK_Tab, "0 15"},
        {"Ctrl+2", {XK_Control_L}, XK_2, "0 3"},
        {"Alt+Right", {XK_Alt_L}, XK_Right, "0 157"},
        {"Ctrl+F7", {XK_Control_L}, XK_F7, "0 100"},
        {"Ctrl+Right", {XK_Control_L}, XK_Right, "0 116"},
        {"Alt+F9", {XK_Alt_L}, XK_F9, "0 112"},
        {"Alt+F5", {XK_Alt_L}, XK_F5, "0 108"},
        {"Alt+F2", {XK_Alt_L}, XK_F2, "0 105"},
        {"Alt+]", {XK_Alt_L}, XK_bracketright, "0 27"},
        {"Alt+;", {XK_Alt_L}, XK_semicolon, "0 39"},
        {"Alt+/", {XK_Alt_L}, XK_slash, "0 53"},
        {"Ctrl+Space", {XK_Control_L}, XK_space, "32"},
        {"Alt+Space", {XK_Alt_L}, XK_space, "32"},
        {"Ctrl+keypad 5", {XK_Control_L}, XK_KP_Begin, "0 143"},
        {"Ctrl+keypad /", {XK_Control_L}, XK_KP_Divide, "0 149"},
        {"Ctrl+keypad *", {XK_Control_L}, XK_KP_Multiply, "0 150"},
        {"Ctrl+keypad -", {XK_Control_L}, XK_KP_Subtract, "0 142"},
        {"Ctrl+keypad +", {XK_Control_L}, XK_KP_Add, "0 144"},
    };
    for (const Chord& chord : chords) {
        SCOPED_TRACE(chord.name);
        session.chord(chord.held, chord.key);
        const Shot shot = session.settle();
        EXPECT_EQ(session.last_key_codes(), chord.codes);
        EXPECT_TRUE(shot == menu) << "the menu changed";
        EXPECT_EQ(read_bytes(results), report) << "the results file changed";
    }
    end_with_esc(session);
}

// The window's screenshot keys save the picture as shown and give the
// program no codes: the menu stays as it was. (Alt+Enter, Ctrl+V and
// Shift+Insert are checked the same way where fullscreen and pastes are.)
TEST_F(Window, ScreenshotKeysSaveThePictureAndGiveNoCodes) {
    start_at_menu(session);
    const Shot menu = session.settle();
    const auto shown = menu.picture();
    ASSERT_TRUE(shown.has_value()) << "the window shows colours outside the palette";

    struct WindowKey {
        const char* name;
        std::vector<unsigned long> held;
        unsigned long key;
    };
    for (const WindowKey& key : {WindowKey{"Ctrl+F5", {XK_Control_L}, XK_F5}, WindowKey{"PrtScr", {}, XK_Print},
                                 WindowKey{"Shift+PrtScr", {XK_Shift_L}, XK_Print}}) {
        SCOPED_TRACE(key.name);
        const fs::path file = session.screenshot_by(key.held, key.key);
        Picture saved;
        std::string error;
        ASSERT_TRUE(read_png(file.string(), saved, error)) << error;
        EXPECT_EQ(saved.width, shown->width);
        EXPECT_EQ(saved.pixels, shown->pixels) << "the screenshot is not the menu as shown";
        EXPECT_TRUE(session.settle() == menu) << "the menu changed";
    }
    end_with_esc(session);
}

// g at the results screen shows the correlation field, the key g's golden
// pixel for pixel, which Ctrl+F5 saves; any key gives the results screen
// back as it was, with the arrow where it stood. A capital G does nothing.
TEST_F(Window, KeyGShowsTheCorrelationFieldAndAnyKeyGivesTheResultsBack) {
    Picture golden;
    std::string error;
    ASSERT_TRUE(read_png(OBROBKA_SOURCE_DIR "/tests/golden/plot_strong_direct.png", golden, error)) << error;
    start_at_menu(session);
    session.type("p");
    session.wait_for("the count prompt", shows_count_prompt);
    session.type("4\n1 2 3 4\n2 4 5 5\n");
    session.wait_for("the results screen", shows_results);
    session.key(XK_Right);
    const Shot results = session.settle();

    session.type("G");
    EXPECT_TRUE(session.settle() == results) << "a capital G changed the results screen";
    session.type("g");
    session.wait_for("the correlation field", [&](const Shot& shot) {
        const auto shown = shot.picture();
        return shown && shown->pixels == golden.pixels;
    });
    const fs::path file = session.screenshot_by({XK_Control_L}, XK_F5);
    Picture saved;
    ASSERT_TRUE(read_png(file.string(), saved, error)) << error;
    EXPECT_EQ(saved.pixels, golden.pixels) << "Ctrl+F5 did not save the field as shown";

    session.type("x");
    session.wait_for("the results screen as before", [&](const Shot& shot) { return shot == results; });
    session.escape();
    session.wait_for("the main menu", shows_menu);
    end_with_esc(session);
}

// Right Alt is Alt while the layout gives it no third level (US), and AltGr
// where it does (German): then its characters are typed text, and only the
// left Alt gives the PC's Alt codes.
TEST_F(Window, AltGrTypesItsCharactersAndRightAltIsAltWhereTheLayoutHasNoAltGr) {
    start_at_menu(session);
    const Shot menu = session.settle();

    struct Press {
        const char* name;
        bool right_alt;  // else the left Alt
        unsigned long key;
        const char* codes;
    };
    const auto press_all = [&](const std::vector<Press>& presses) {
        for (const Press& press : presses) {
            SCOPED_TRACE(press.name);
            if (press.right_alt) {
                session.chord_right_alt(press.key);
            } else {
                session.chord({XK_Alt_L}, press.key);
            }
            const Shot shot = session.settle();
            EXPECT_EQ(session.last_key_codes(), press.codes);
            EXPECT_TRUE(shot == menu) << "the menu changed";
        }
    };
    press_all({{"US: right Alt+D", true, XK_d, "0 32"}, {"US: right Alt+1", true, XK_1, "0 120"}});

    session.use_layout("evdev+aliases(qwertz)", "pc+de+inet(evdev)");
    press_all({
        {"German: AltGr+Q, @", true, XK_q, "64"},
        {"German: AltGr+8, [", true, XK_8, "91"},
        {"German: AltGr++, ~", true, XK_plus, "126"},
        {"German: left Alt+Q", false, XK_q, "0 16"},
        {"German: left Alt+D", false, XK_d, "0 32"},
    });
    end_with_esc(session);
}

// With a layout without Latin letters, the menu's letter keys work by their
// place: the key P, which types the Cyrillic ze here, opens data entry.
TEST_F(Window, TheMenuLettersWorkByTheirPlaceWithAUkrainianLayout) {
    start_at_menu(session);
    session.use_layout("evdev+aliases(qwerty)", "pc+ua+inet(evdev)");
    session.key(XK_Cyrillic_ze);
    session.wait_for("the count prompt", [](const Shot& shot) {
        const auto screen = read_text(shot);
        return screen && screen->shows(6, 3, "   Vvedit kilkist elementiv y masuvah:");
    });
    EXPECT_EQ(session.last_key_codes(), "112");
    session.type("0\n");
    session.wait_for("the main menu", shows_menu);
    end_with_esc(session);
}

// A click on a drawn push button chooses it as the arrow keys and Enter
// would; a click at a wait for any key is a key.
TEST_F(Window, ClicksChooseTheMenusButtonsAndAnswerAWaitForAnyKey) {
    start_at_menu(session);
    // "Information" from the arrow's start (350, 430): 17 steps left and 15
    // up to (95, 205), then Enter; the box stays until a key.
    session.click(57, 200);
    session.wait_for("the information box", [](const Shot& shot) { return !shows_menu(shot); });
    std::string path;
    for (int i = 0; i < 17; ++i) path += "0 75 ";
    for (int i = 0; i < 15; ++i) path += "0 72 ";
    EXPECT_EQ(session.last_key_codes(), path + "13");
    session.click(5, 5);
    session.wait_for("the main menu", shows_menu);
    EXPECT_EQ(session.last_key_codes(), "32");
    session.click(480, 440);  // "Exit"
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description();
}

// Whether a shot of the window shows the picture at a whole scale in
// whole pixels: each picture pixel a square of the scale, centred, with
// black around it.
::testing::AssertionResult shows_whole(const Shot& shot, const Shot& picture, int scale) {
    const int left = (shot.width - picture.width * scale) / 2;
    const int top = (shot.height - picture.height * scale) / 2;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool inside =
                x >= left && x < left + picture.width * scale && y >= top && y < top + picture.height * scale;
            const std::uint32_t expected = inside ? picture.at((x - left) / scale, (y - top) / scale) : 0;
            if (shot.at(x, y) != expected) {
                return ::testing::AssertionFailure()
                       << "a window of " << shot.width << "x" << shot.height << " at scale " << scale << ", left "
                       << left << ", top " << top << ": pixel (" << x << ", " << y << ") differs";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether a shot of the window shows the picture (a 640x480 shot of it) in
// the box the window's rule gives, read from the shot alone: the box at
// least 92% as wide as the largest 4:3 box the window holds; black around
// it; at the centre of every picture pixel amid eight of its own colour,
// that colour (so the whole picture is there, in its place); and at most a
// quarter of its colour edges blended over two device pixels or more. An
// edge is two neighbouring picture pixels of two colours, in a stretch
// whose rows above and below (or columns beside) are the same, so that only
// the smoothing across it shows; its device pixels are those between the
// two pixels' centres, and it blends over as many as are neither colour.
::testing::AssertionResult shows_sharp(const Shot& shot, const Shot& picture, const Placement& box) {
    const std::string window = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    const int largest = std::min(shot.width, shot.height * 4 / 3);
    if (box.width * 100 < largest * 92) {
        return ::testing::AssertionFailure()
               << "in " << window << " the picture is " << box.width << " wide of " << largest;
    }
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const bool inside = x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + box.height;
            if (!inside && shot.at(x, y) != 0) {
                return ::testing::AssertionFailure()
                       << "in " << window << " pixel (" << x << ", " << y << ") beside the picture is not black";
            }
        }
    }
    const double across = static_cast<double>(box.width) / picture.width;
    const double down = static_cast<double>(box.height) / picture.height;
    const auto source = [&](int x, int y) {
        return picture.at(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1));
    };
    for (int py = 1; py + 1 < picture.height; ++py) {
        for (int px = 1; px + 1 < picture.width; ++px) {
            bool amid = true;
            for (int dy = -1; dy <= 1 && amid; ++dy) {
                for (int dx = -1; dx <= 1 && amid; ++dx) amid = source(px + dx, py + dy) == source(px, py);
            }
            if (!amid) continue;
            const int x = box.left + static_cast<int>((px + 0.5) * across);
            const int y = box.top + static_cast<int>((py + 0.5) * down);
            if (shot.at(x, y) != source(px, py)) {
                return ::testing::AssertionFailure() << "in " << window << " picture pixel (" << px << ", " << py
                                                     << ") is not shown at (" << x << ", " << y << ")";
            }
        }
    }
    int edges = 0;
    int blended = 0;
    // Along the rows (step 1, 0) and down the columns (step 0, 1): the
    // device line through the middle of each picture line.
    for (const bool rows : {true, false}) {
        const int lines = rows ? picture.height : picture.width;
        const int length = rows ? picture.width : picture.height;
        const double scale = rows ? across : down;
        const double line_scale = rows ? down : across;
        const int start = rows ? box.left : box.top;
        for (int line = 1; line + 1 < lines; ++line) {
            const auto at = [&](int i, int offset) {
                return rows ? source(i, line + offset) : source(line + offset, i);
            };
            const int device_line = (rows ? box.top : box.left) + static_cast<int>((line + 0.5) * line_scale);
            for (int i = 0; i + 1 < length; ++i) {
                const std::uint32_t a = at(i, 0);
                const std::uint32_t b = at(i + 1, 0);
                if (a == b) continue;
                bool steady = true;
                for (int k = i - 1; k <= i + 2 && steady; ++k) steady = at(k, -1) == at(k, 0) && at(k, 1) == at(k, 0);
                if (!steady) continue;
                const double edge = start + (i + 1) * scale;
                int mixed = 0;
                for (int d = static_cast<int>(std::ceil(edge - scale / 2 - 0.5));
                     d <= static_cast<int>(std::floor(edge + scale / 2 - 0.5)); ++d) {
                    const std::uint32_t seen = rows ? shot.at(d, device_line) : shot.at(device_line, d);
                    if (seen != a && seen != b) ++mixed;
                }
                ++edges;
                if (mixed >= 2) ++blended;
            }
        }
    }
    if (edges == 0 || blended * 4 > edges) {
        return ::testing::AssertionFailure() << "in " << window << " " << blended << " of " << edges
                                             << " colour edges blend over two device pixels or more";
    }
    return ::testing::AssertionSuccess();
}

// With OBROBKA_E2E_SHOTS naming a folder, a shot is kept there, for a look.
void keep_shot(const Shot& shot, const std::string& name) {
    const char* folder = std::getenv("OBROBKA_E2E_SHOTS");
    if (folder == nullptr || *folder == '\0') return;
    EXPECT_TRUE(shot.save_png(fs::path(folder) / (name + ".png"))) << name;
}

// A full-HD desktop with no window manager: a fullscreen request gets no
// answer, and the window keeps its size until it is given the screen, as a
// window manager would give it.
class FullHdDesktop : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) std::cerr << "files of the failed run kept in " << desktop.keep_files() << "\n";
    }

    XServer server{1920, 1080};
    Session desktop{server, default_launch()};
};

TEST_F(FullHdDesktop, ResizedMaximisedAndFullscreenThePictureFillsTheWindowSharp) {
    start_at_menu(desktop);
    const Shot windowed = desktop.settle();
    ASSERT_EQ(windowed.width, 640);
    ASSERT_EQ(windowed.height, 480);
    const Session::Place at_start = desktop.place();

    desktop.chord({XK_Alt_L}, XK_Return, false);
    EXPECT_TRUE(desktop.settle() == windowed) << "fullscreen unanswered";
    desktop.chord({XK_Alt_L}, XK_Return, false);
    EXPECT_TRUE(desktop.settle() == windowed) << "back from fullscreen";
    EXPECT_EQ(desktop.place(), at_start);

    // Fullscreen carried out late, as by a slow window manager.
    desktop.chord({XK_Alt_L}, XK_Return, false);
    desktop.reshape({0, 0, 1920, 1080});
    const Shot full = desktop.settle();
    EXPECT_TRUE(shows_sharp(full, windowed, place_picture(1920, 1080))) << "fullscreen";
    keep_shot(full, "desktop-fullscreen-1920x1080");
    desktop.chord({XK_Alt_L}, XK_Return, false);
    EXPECT_TRUE(desktop.settle() == windowed) << "back from the late fullscreen";
    EXPECT_EQ(desktop.place(), at_start);

    // Resized from outside, as a laptop's maximised window and by hand.
    for (const auto& [width, height] : {std::pair{1366, 768}, std::pair{1000, 750}, std::pair{800, 700}}) {
        desktop.reshape({0, 0, width, height});
        const Shot shot = desktop.settle();
        ASSERT_EQ(std::pair(shot.width, shot.height), std::pair(width, height));
        EXPECT_TRUE(shows_sharp(shot, windowed, place_picture(width, height)));
        keep_shot(shot, "desktop-" + std::to_string(width) + "x" + std::to_string(height));
    }
    // A click lands on the picture's pixel under it: "Exit" from 800x700.
    const Placement box = place_picture(800, 700);
    desktop.click(box.left + 480 * box.width / 640, box.top + 440 * box.height / 480);
    EXPECT_EQ(desktop.wait_exit(default_timeout), 0) << desktop.end_description();
}

// Whole pixels, by the option and by the variable: squares of the largest
// whole scale, black around.
TEST(WholePixels, TheOptionAndTheVariableShowSquaresOfTheLargestWholeScale) {
    XServer server{1920, 1080};
    Launch by_option = default_launch();
    by_option.arguments = {"--whole-pixels"};
    Launch by_variable = default_launch();
    by_variable.environment = {{"OBROBKA_WHOLE_PIXELS", "1"}};
    for (const Launch& launch : {by_option, by_variable}) {
        Session session{server, launch};
        start_at_menu(session);
        const Shot windowed = session.settle();
        for (const auto& [width, height, scale] : {std::tuple{1366, 768, 1}, std::tuple{1920, 1080, 2}}) {
            session.reshape({0, 0, width, height});
            EXPECT_TRUE(shows_whole(session.settle(), windowed, scale)) << width << "x" << height;
        }
        end_with_esc(session);
    }
}

// Ending from outside at each kind of wait; the soak script runs many more
// of these at random.
struct EndingCase {
    WaitKind wait;
    EndKind end;
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
    *out << name_of(ending.end) << " at " << name_of(ending.wait);
}

class Ending : public ::testing::TestWithParam<EndingCase> {};

TEST_P(Ending, ExitsAtOnceWithStatusZeroAndLosesNothing) {
    XServer server;
    std::mt19937 random(static_cast<unsigned>(GetParam().wait) * 7 + static_cast<unsigned>(GetParam().end));
    const EndingResult result = run_ending(server, default_launch(), GetParam().wait, GetParam().end, random);
    EXPECT_TRUE(result.ok) << name_of(GetParam().end) << " at " << name_of(GetParam().wait) << ": " << result.problem;
}

INSTANTIATE_TEST_SUITE_P(AtEveryWait, Ending,
                         ::testing::Values(EndingCase{WaitKind::menu, EndKind::close_window},
                                           EndingCase{WaitKind::data_entry, EndKind::sigterm},
                                           EndingCase{WaitKind::results, EndKind::sigint},
                                           EndingCase{WaitKind::copy_notice, EndKind::close_window},
                                           EndingCase{WaitKind::viewer_page, EndKind::sigterm},
                                           EndingCase{WaitKind::help, EndKind::sigint}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             std::string name =
                                 std::string(name_of(info.param.end)) + " at " + std::string(name_of(info.param.wait));
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace obrobka::e2e
