#pragma once
// Ways through the program that the window tests and the soak run share:
// what each screen looks like, data sets typed through real keys with the
// reports they must give, and the endings from outside at every kind of
// wait.

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "xdriver.h"

namespace obrobka::e2e {

// ---- Screens -------------------------------------------------------------

// The main menu: the panel, the background, a button's fill and the frame.
bool shows_menu(const Shot& shot);
// The welcome picture as the shipped Welcome.bmp holds it, read here on
// its own: 4 bits a pixel, rows from the bottom up, the fixed colour table.
bool shows_welcome(const Shot& shot, const std::filesystem::path& bmp);
// The help screen: blue, with the cursor keys' line in light cyan.
bool shows_help(const Shot& shot);
// The results screen of a processing pass: cyan, with its three buttons.
bool shows_results(const Shot& shot);
// The copy notice over the results screen.
bool shows_copy_notice(const Shot& shot);
// A copy's failure message over the results screen: " Error- file is not
// found!!!!!" in white on the console's second row, drawn over the screen.
bool shows_copy_failure(const Shot& shot);
// The information box over the main menu: grey, its texts in blue.
bool shows_information(const Shot& shot);
// The delete notice over the main menu, its texts in yellow.
bool shows_delete_notice(const Shot& shot);
// The viewer's text screen that tells of a file it cannot open.
bool shows_viewer_missing_file(const Shot& shot);
// A text page of data entry with its first prompt for the count.
bool shows_count_prompt(const Shot& shot);
// A page of the text viewer: framed, with the prompt on row 24.
bool shows_viewer_page(const Shot& shot);

// The white pixels of the cursor sprite over the menu's grey background.
std::vector<std::pair<int, int>> white_pixels(const Shot& shot);

// Starts the program and takes it past the welcome picture to the menu.
void start_at_menu(Session& session);

// ---- Data sets and their reports -------------------------------------------

struct DataSet {
    std::string_view name;
    // What is typed: the count's line (refused ones before it may stand
    // on lines of their own), then the lines that answer the
    // element prompts (several numbers may share a line).
    std::string_view count_line;
    std::vector<std::string_view> element_lines;
    // The report up to its date line, as the results file must hold it.
    std::string_view report_body;
};

const std::vector<DataSet>& data_sets();

// Types a data set at the count prompt and waits for the results screen.
void enter_data(Session& session, const DataSet& data);

// The copy action by its key c, up to the notice; and the key that takes
// the notice away again.
void copy_by_key(Session& session);
void leave_notice(Session& session);

// Splits text into whole reports of the known data sets, each with a well
// formed date line; the names of the sets found, or nothing when some part
// of the text is not a whole report.
std::optional<std::vector<std::string>> whole_reports(std::string_view text);

// ---- Random passes ---------------------------------------------------------

// A pass of random pairs: the values, and the text that enters them, the
// count's line then the elements, up to ten numbers on a line.
struct RandomPass {
    std::vector<float> x, y;
    std::string text;  // every line ended by "\n"
};
// count pairs of plain decimals: whole numbers, "%.3f" and "%g" texts.
RandomPass random_pass(int count, std::mt19937& random);

// The report of a pass up to its date line, worked out here on its own
// from the rules of the statistics (single-precision running sums,
// extended arithmetic between them) with the C library's "%f".
std::string expected_report_body(const std::vector<float>& x, const std::vector<float>& y);

// Splits a results file into its reports, each without its date line;
// nothing when some part is not a report ended by a well formed date line.
std::optional<std::vector<std::string>> report_bodies(std::string_view text);

// The lines of a report as the viewer shows them: the CRs removed, split
// at the line ends.
std::vector<std::string> viewer_lines(std::string_view text);

// Whether a viewer page shows these lines from its first text row on.
bool shows_viewer_lines(const Shot& shot, const std::vector<std::string>& lines, std::size_t first);

// ---- Endings from outside ------------------------------------------------

enum class WaitKind { menu, data_entry, results, copy_notice, viewer_page, help };
enum class EndKind { close_window, sigterm, sigint };
std::string_view name_of(WaitKind kind);
std::string_view name_of(EndKind kind);

struct EndingResult {
    bool ok = false;
    std::string problem;      // what went wrong, when not ok
    double exit_seconds = 0;  // from the ending to the program's exit
    int reports_added = 0;    // whole reports the results file gained
};

// One run: the program is taken to a wait of the given kind, with a results
// file made before (random old reports, or none), and ended from outside.
// It must exit with status 0 within a second, and the results file must be
// as before or longer by whole reports only.
EndingResult run_ending(const XServer& server, const Launch& launch, WaitKind wait, EndKind end, std::mt19937& random);

}  // namespace obrobka::e2e
