// The results screen: cyan with light grey frames, seven white value fields,
// the correlation words and three red push buttons, with a cursor menu of
// its own. The values are formed once for the pass; the screen is drawn
// from them whenever graphics starts.

#include <cstdint>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/report.h"
#include "processing/correlation.h"
#include "processing/pass.h"
#include "processing/processing.h"
#include "processing/report_text.h"
#include "processing/statistics.h"
#include "screen/canvas.h"
#include "screen/cp866.h"
#include "screen/graphics.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

constexpr HitBox copy_box{20, 420, 185, 455};
constexpr HitBox next_box{205, 420, 410, 455};
constexpr HitBox exit_box{425, 420, 610, 455};

// The labels in code page 866; the Latin "i" among the Cyrillic letters is
// the old program's own.
struct Label {
    int x, y;
    std::string text;
};

const std::vector<Label>& labels() {
    static const std::vector<Label> table = {
        {30, 50, utf8_to_cp866("Середнi значення масивiв:")},
        {45, 74, utf8_to_cp866("1 масив:")},
        {330, 74, utf8_to_cp866("2 масив:")},
        {30, 100, utf8_to_cp866("Дисперсiя:")},
        {45, 124, utf8_to_cp866("1 масив:")},
        {330, 124, utf8_to_cp866("2 масив:")},
        {30, 210, utf8_to_cp866("Коефiцiент парноi кореляцii:")},
        {275, 233, utf8_to_cp866("-кореляцiйна")},
        {300, 242, utf8_to_cp866("залежнiсть э")},
        {30, 155, utf8_to_cp866("Стандартнi вiдхилення:")},
        {45, 184, utf8_to_cp866("1 масив:")},
        {330, 184, utf8_to_cp866("2 масив:")},
        {40, 437, "Copy in the file"},
        {212, 437, "Next processing of array"},
        {470, 437, "Exit to menu"},
    };
    return table;
}

// The seven texts of the pass and the coefficient they were formed with.
struct Results {
    std::string buf1, buf2, buf3, buf4, buf5, buf6, buf7;
    float r = 0;
};

Results form_results() {
    Results results;
    results.buf1 = result_text(sered_arefm(x, q));
    results.buf2 = result_text(sered_arefm(y, q));
    results.buf3 = result_text(duspercia(x, q));
    results.buf4 = result_text(duspercia(y, q));
    results.r = korel(x, y, q);
    results.buf5 = result_text(results.r);
    results.buf6 = result_text(stand_zmish(x, q));
    results.buf7 = result_text(stand_zmish(y, q));
    return results;
}

// Starts graphics and draws the whole screen with the values.
void show_results(const Results& results) {
    video();
    kursor();
    graf2();
    setcolor(2);
    outtextxy(130, 73, results.buf1.c_str());
    outtextxy(413, 73, results.buf2.c_str());
    outtextxy(130, 125, results.buf3.c_str());
    outtextxy(413, 125, results.buf4.c_str());
    outtextxy(130, 240, results.buf5.c_str());
    outtextxy(130, 185, results.buf6.c_str());
    outtextxy(413, 185, results.buf7.c_str());
    outtextxy(413, 240, strength_word(strength_of(results.r)).c_str());
    outtextxy(499, 240, direction_word(direction_of(results.r)).c_str());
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

}  // namespace

void graf2() {
    setbkcolor(3);
    setcolor(7);
    setlinestyle(0, 0, 3);
    line(5, 400, 635, 400);
    line(5, 404, 635, 404);
    rectangle(1, 1, 638, 478);
    rectangle(5, 5, 634, 474);

    setcolor(4);
    setfillstyle(1, 4);
    bar3d(20, 425, 185, 455, 7, 1);   // Copy in the file
    bar3d(205, 425, 410, 455, 7, 1);  // Next processing of array
    bar3d(425, 425, 610, 455, 7, 1);  // Exit to menu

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
    for (const Label& label : labels()) outtextxy(label.x, label.y, label.text.c_str());
    settextstyle(0, 0, 2);
    outtextxy(150, 20, "Results of processing");
    settextstyle(0, 0, 1);
}

PassEnd results_screen() {
    const Results results = form_results();
    show_results(results);
    std::int16_t X = 350;
    std::int16_t Y = 430;
    std::int16_t k = 0;
    do {
        draw_saucer(X, Y);
        k = static_cast<std::int16_t>(getch());
        draw_saucer(X, Y);
        // As at the menu, a scan code comes as a key of its own, so H, K, M
        // and P move the arrow too; that is meant.
        switch (k) {
            case scan::up:
                if (Y > kr) Y = static_cast<std::int16_t>(Y - kr);
                break;
            case scan::down:
                if (Y < getmaxy() - kr - 10) Y = static_cast<std::int16_t>(Y + kr);
                break;
            case scan::left:
                if (X > kr) X = static_cast<std::int16_t>(X - kr);
                break;
            case scan::right:
                if (X < getmaxx() - kr - 10) X = static_cast<std::int16_t>(X + kr);
                break;
            case 'c':
                copy(results);
                break;
            case key_enter:
                if (copy_box.contains(X, Y)) copy(results);
                if (next_box.contains(X, Y)) return PassEnd::next_pass;
                if (exit_box.contains(X, Y)) k = key_escape;
                break;
            default:
                break;
        }
    } while (k != key_escape);
    return PassEnd::main_menu;
}

}  // namespace obrobka
