// The run: the welcome picture, the main menu loop and the end. Each menu
// item is a plain call that runs to completion; on its return the loop
// repairs what the item destroyed and waits for the next key with the
// sprite shown.

#include <cstdint>

#include "files/files.h"
#include "files/report.h"
#include "processing/processing.h"
#include "screen/canvas.h"
#include "screen/graphics.h"
#include "screen/keyboard.h"
#include "shell/shell.h"

namespace obrobka {

namespace {

constexpr HitBox processing_box{145, 425, 315, 455};
constexpr HitBox exit_box{390, 425, 575, 455};
constexpr HitBox help_box{15, 425, 100, 455};
constexpr HitBox theory_box{15, 365, 100, 395};
constexpr HitBox look_box{15, 305, 100, 335};
constexpr HitBox delete_box{15, 245, 100, 275};
constexpr HitBox information_box{15, 185, 100, 215};

void restart_menu() {
    video();
    kursor();
    graf();
}

void help_item() {
    help();
    getch();
    release_saucer();
    closegraph();
    restart_menu();
}

void view_item(const char* fname) {
    release_saucer();
    read(fname);  // leaves graphics itself
    restart_menu();
}

void processing_item() {
    working();
    restart_menu();
}

void delete_item() {
    // The notice shows either way; it says whether the file is gone.
    pd(delete_results_file());
    getch();
    graf();
}

void information_item() {
    info();
    getch();
    graf();
}

}  // namespace

void main() {
    video();
    bmp("Welcome.bmp", 0, 0);
    getch();
    video();
    kursor();
    graf();
    std::int16_t X = 350;
    std::int16_t Y = 430;

    std::int16_t c = 0;
    do {
        draw_saucer(X, Y);
        c = static_cast<std::int16_t>(getch());
        draw_saucer(X, Y);
        // The 0 before a scan code does nothing, and the scan code then
        // comes as a key of its own: so the letters H, K, M and P move the
        // arrow as Up, Left, Right and Down do, and ";" opens help as F1
        // does. That is meant; the menu has always answered them.
        switch (c) {
            case scan::up:
                if (Y > kr) Y = static_cast<std::int16_t>(Y - kr);
                break;
            case scan::left:
                if (X > kr) X = static_cast<std::int16_t>(X - kr);
                break;
            case scan::right:
                if (getmaxx() - kr - 10 > X) X = static_cast<std::int16_t>(X + kr);
                break;
            case scan::down:
                if (getmaxy() - kr - 10 > Y) Y = static_cast<std::int16_t>(Y + kr);
                break;
            case scan::f1:
                help_item();
                break;
            case 'p':
                processing_item();
                break;
            case 't':
                view_item("theory.txt");
                break;
            case 'l':
                view_item("obrob.txt");
                break;
            case 'd':
                delete_item();
                break;
            case 'i':
                information_item();
                break;
            case key_enter:
                // Each test is made on its own, in this order; the boxes do
                // not overlap, so at most one fires.
                if (processing_box.contains(X, Y)) processing_item();
                if (exit_box.contains(X, Y)) c = key_escape;
                if (help_box.contains(X, Y)) help_item();
                if (theory_box.contains(X, Y)) view_item("theory.txt");
                if (look_box.contains(X, Y)) view_item("obrob.txt");
                if (delete_box.contains(X, Y)) delete_item();
                if (information_box.contains(X, Y)) information_item();
                break;
            default:
                break;
        }
    } while (c != key_escape);

    release_saucer();
    closegraph();
}

}  // namespace obrobka
