/*
 * Shows a text file in pages of 22 pieces, after closing graphics mode. Each full page waits for a
 * key: Esc leaves at once, and another key clears the screen for the next page. The end of the
 * text waits once more, and a file that does not open gets a message and one key wait.
 */
#include <cstdio>
#include <memory>
#include <string>

#include "files/dos_file.h"
#include "files/files.h"
#include "files/lines.h"
#include "screen/console.h"
#include "screen/graph_mode.h"
#include "screen/keyboard.h"
#include "screen/ramka.h"

namespace obrobka {

namespace {

constexpr int lines_per_page = 22;
constexpr int text_column = 8;
constexpr const char* prompt = "<Esc> to quit in menu";

void show_prompt() {
    gotoxy(23, 24);
    printf("%s", prompt);
}

struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void read(const char* fname) {
    closegraph();
    textbackground(9);
    // The deleter closes the file on either way out, Esc or the end of the text.
    const std::unique_ptr<std::FILE, CloseFile> file(open_for_reading(fname));
    if (!file) {
        gotoxy(3, 10);
        printf("\n                          Error-file is not found!");
        getch();
        return;
    }
    clrscr();
    textcolor(15);
    ramka();

    DosText text = dos_text(file.get());
    std::string str;
    int row = 1;
    int lines = 0;
    while (next_piece(text, str)) {
        ++lines;
        // Raised before use, so pieces 1 to 22 stand on rows 2 to 23 and the prompt has row 24 to
        // itself.
        ++row;
        gotoxy(text_column, row);
        textcolor(15);
        // A NUL byte ends the piece on the screen, as it ended the old
        // program's string.
        cputs(str.c_str());
        if (lines == lines_per_page) {
            show_prompt();
            const int c = getch();
            textcolor(15);
            if (c == key_escape) return;
            clrscr();
            ramka();
            row = 1;
            lines = 0;
        }
    }
    show_prompt();
    getch();
}

}  // namespace obrobka
