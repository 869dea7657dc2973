// The run: the welcome picture, the main menu loop and the end. Each menu
// item is a plain call that runs to completion; on its return the loop
// repairs what the item destroyed and waits for the next key with the
// sprite shown.

#include <cstdint>
#include <string>

#include "files/files.h"
#include "files/names.h"
#include "files/report.h"
#include "processing/processing.h"
#include "screen/graph_mode.h"
#include "screen/keyboard.h"
#include "shell/shell.h"
#include "widgets/arrow.h"

namespace obrobka {

namespace {

// The run's state: where the installed copies of theory.txt and
// Welcome.bmp are, for a run in a directory that has none of its own.
struct MainMenuState {
    std::string shipped_folder;
};
MainMenuState state;

std::string shipped(const char* name) { return shipped_file(name, state.shipped_folder); }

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

void view_item(const std::string& fname) {
    release_saucer();
    read(fname.c_str());  // leaves graphics itself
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

// Runs a menu item; false for the way out.
bool run_item(MenuItem item) {
    switch (item) {
        case MenuItem::processing:
            processing_item();
            break;
        case MenuItem::exit:
            return false;
        case MenuItem::help:
            help_item();
            break;
        case MenuItem::theory:
            view_item(shipped("theory.txt"));
            break;
        case MenuItem::look:
            view_item("obrob.txt");
            break;
        case MenuItem::remove:
            delete_item();
            break;
        case MenuItem::information:
            information_item();
            break;
    }
    return true;
}

}  // namespace

void main(const std::string& folder) {
    state.shipped_folder = folder;
    video();
    bmp(shipped("Welcome.bmp").c_str(), 0, 0);
    getch();
    video();
    kursor();
    graf();
    std::int16_t X = 350;
    std::int16_t Y = 430;

    std::int16_t c = 0;
    do {
        draw_saucer(X, Y);
        {
            const ArrowWait tapped(menu_hits, X, Y);
            c = static_cast<std::int16_t>(getch());
        }
        draw_saucer(X, Y);
        // The 0 of a function or cursor key does nothing, and only the scan
        // codes of F1 and the cursor keys follow it (keyboard.h); they come
        // as keys of their own, so the letters H, K, M and P move the arrow
        // as Up, Left, Right and Down do (move_arrow), and ";" opens help as
        // F1 does. That is meant; the menu has always answered them.
        switch (c) {
            case scan::f1:
                help_item();
                break;
            case 'p':
                processing_item();
                break;
            case 't':
                view_item(shipped("theory.txt"));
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
                for (const MenuButton& entry : menu_buttons) {
                    if (entry.button.hit.contains(X, Y) && !run_item(entry.item)) c = key_escape;
                }
                break;
            default:
                move_arrow(c, X, Y);
                break;
        }
    } while (c != key_escape);

    release_saucer();
    closegraph();
}

}  // namespace obrobka
