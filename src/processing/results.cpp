// The results screen: cyan with light grey frames, seven white value fields,
// the correlation words and three red push buttons, with a cursor menu of
// its own; g shows the correlation field over it until a key. The values
// are formed once for the pass; the screen is drawn from them whenever
// graphics starts, and again after the field.

#include <array>
#include <cstdint>
#include <string>

#include "base/cp866.h"
#include "files/files.h"
#include "files/pass_link.h"
#include "files/report.h"
#include "processing/correlation.h"
#include "processing/pass.h"
#include "processing/processing.h"
#include "processing/report_text.h"
#include "processing/statistics.h"
#include "screen/canvas.h"
#include "screen/keyboard.h"
#include "screen/shown_pass.h"
#include "widgets/arrow.h"
#include "widgets/buttons.h"

namespace obrobka {

namespace {

// The results buttons answer Enter from 5 pixels above their drawn tops
// (from y 420, drawn from 425), as they always have. The arrow moves in
// steps of 15 from y 430, so it never stands in those 5 rows, and the
// difference never shows.
constexpr int hit_reach_above = 5;

constexpr Button copy_button =
    reaching_above(button({20, 425, 185, 455}, {40, 437, "Copy in the file"}), hit_reach_above);
constexpr Button next_button =
    reaching_above(button({205, 425, 410, 455}, {212, 437, "Next processing of array"}), hit_reach_above);
constexpr Button exit_button =
    reaching_above(button({425, 425, 610, 455}, {470, 437, "Exit to menu"}), hit_reach_above);
constexpr std::array<Button, 3> buttons = {copy_button, next_button, exit_button};
constexpr std::array<Box, 3> button_hits = {copy_button.hit, next_button.hit, exit_button.hit};

// The labels in code page 866; the Latin "i" among the Cyrillic letters is
// the old program's own.
constexpr TextAt labels[] = {
    {30, 50, cp866<"Середнi значення масивiв:">.data()},
    {45, 74, cp866<"1 масив:">.data()},
    {330, 74, cp866<"2 масив:">.data()},
    {30, 100, cp866<"Дисперсiя:">.data()},
    {45, 124, cp866<"1 масив:">.data()},
    {330, 124, cp866<"2 масив:">.data()},
    {30, 210, cp866<"Коефiцiент парноi кореляцii:">.data()},
    {275, 233, cp866<"-кореляцiйна">.data()},
    {300, 242, cp866<"залежнiсть э">.data()},
    {30, 155, cp866<"Стандартнi вiдхилення:">.data()},
    {45, 184, cp866<"1 масив:">.data()},
    {330, 184, cp866<"2 масив:">.data()},
};

// The seven result texts of the pass by their names, each a value and its
// place on the screen.
enum ResultName { buf1, buf2, buf3, buf4, buf5, buf6, buf7, result_count };
struct ResultText {
    std::string value;
    int x, y;
};

// The texts and the coefficient they were formed with.
struct Results {
    std::array<ResultText, result_count> text;
    float r = 0;
};

Results form_results() {
    Results results;
    results.r = korel(x, y, q);
    results.text[buf1] = {result_text(sered_arefm(x, q)), 130, 73};
    results.text[buf2] = {result_text(sered_arefm(y, q)), 413, 73};
    results.text[buf3] = {result_text(duspercia(x, q)), 130, 125};
    results.text[buf4] = {result_text(duspercia(y, q)), 413, 125};
    results.text[buf5] = {result_text(results.r), 130, 240};
    results.text[buf6] = {result_text(stand_zmish(x, q)), 130, 185};
    results.text[buf7] = {result_text(stand_zmish(y, q)), 413, 185};
    return results;
}

// The whole screen with the values, on a canvas just started or cleared.
void draw_results(const Results& results) {
    graf2();
    setcolor(2);
    for (const ResultText& text : results.text) outtextxy(text.x, text.y, text.value.c_str());
    outtextxy(413, 240, strength_word(strength_of(results.r)).c_str());
    outtextxy(499, 240, direction_word(direction_of(results.r)).c_str());
}

// Starts graphics and draws the whole screen with the values.
void show_results(const Results& results) {
    video();
    kursor();
    draw_results(results);
}

// The correlation field until a key, then the screen again as it was: like
// the copy notice, the field takes one code, and the loop goes on with the
// arrow where it was.
void show_field(const Results& results) {
    draw_correlation_field(x, y, q);
    getch();
    cleardevice();
    draw_results(results);
}

// Appends the report and confirms it with the notice until a key. When the
// report could not be appended, its failure message stands over the drawing
// and has had its key; the screen is drawn afresh over it instead.
void copy(const Results& results) {
    if (!write_report(x, y, q)) {
        release_saucer();
        show_results(results);
        return;
    }
    pc();
    getch();
    setfillstyle(1, 0);
    bar(210, 265, 445, 375);
}

// The pass of the results screen, its elements as typed.
PassData shown_data() {
    const auto count = static_cast<std::size_t>(q);
    return {{x, count}, {y, count}, processing_state.run.x_text, processing_state.run.y_text};
}

std::string shown_link() { return pass_link(shown_data()); }
std::string shown_csv() { return pass_csv(shown_data()); }

}  // namespace

void draw_results_frames(int rule_top) {
    setcolor(7);
    setlinestyle(0, 0, 3);
    line(5, rule_top, 635, rule_top);
    line(5, rule_top + 4, 635, rule_top + 4);
    rectangle(1, 1, 638, 478);
    rectangle(5, 5, 634, 474);
}

void graf2() {
    setbkcolor(3);
    draw_results_frames(400);

    setcolor(4);
    setfillstyle(1, 4);
    draw_button_bars(buttons);

    setfillstyle(1, 15);
    bar(120, 65, 270, 85);
    bar(405, 65, 570, 85);
    bar(120, 175, 270, 195);
    bar(405, 175, 570, 195);
    bar(120, 115, 270, 135);
    bar(405, 115, 570, 135);
    bar(120, 230, 270, 250);
    bar(405, 230, 570, 250);

    setcolor(14);
    settextstyle(0, 0, 1);
    for (const TextAt& label : labels) outtextxy(label.x, label.y, label.text);
    draw_button_labels(buttons);
    settextstyle(0, 0, 2);
    outtextxy(150, 20, "Results of processing");
    settextstyle(0, 0, 1);
}

PassEnd results_screen() {
    // The window may give the pass away while its results are up.
    static constexpr ShownPass shown{shown_link, shown_csv};
    const ShownPassScope giving(shown);
    const Results results = form_results();
    show_results(results);
    std::int16_t X = 350;
    std::int16_t Y = 430;
    std::int16_t k = 0;
    do {
        draw_saucer(X, Y);
        {
            const ArrowWait tapped(button_hits, X, Y);
            k = static_cast<std::int16_t>(getch());
        }
        draw_saucer(X, Y);
        // As at the menu, the scan code of a cursor key comes as a key of
        // its own, so H, K, M and P move the arrow too (move_arrow); that is
        // meant. No other key's scan code reaches here, so none copies.
        switch (k) {
            case 'c':
                copy(results);
                break;
            case 'g':
                show_field(results);
                break;
            case key_enter:
                if (copy_button.hit.contains(X, Y)) copy(results);
                if (next_button.hit.contains(X, Y)) return PassEnd::next_pass;
                if (exit_button.hit.contains(X, Y)) k = key_escape;
                break;
            default:
                move_arrow(k, X, Y);
                break;
        }
    } while (k != key_escape);
    return PassEnd::main_menu;
}

}  // namespace obrobka
