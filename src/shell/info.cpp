// The information box, drawn over the middle of the main menu's panel. It
// only draws; the main loop waits for the key and redraws the menu over it.

#include "screen/canvas.h"
#include "shell/shell.h"

namespace obrobka {

void info() {
    setfillstyle(1, 7);
    bar(128, 150, 532, 310);
    setcolor(1);
    setlinestyle(0, 0, 3);
    rectangle(127, 149, 533, 311);
    line(135, 201, 525, 201);
    settextstyle(0, 0, 2);
    outtextxy(141, 160, "The program of universal");
    outtextxy(170, 179, "processing of arrays");
    settextstyle(0, 0, 1);
    // The trademark sign stands in the two blanks of the maker line, raised
    // above its text.
    outtextxy(400, 207, "R");
    setlinestyle(0, 0, 1);
    circle(403, 210, 5);
    outtextxy(220, 212, "Statistics corporation  ,2002");
    outtextxy(150, 230, "Course work on the statistical processing");
    outtextxy(131, 240, "of arrays, written for MS-DOS and carried to");
    outtextxy(220, 250, "modern systems (Linux, SDL2)");
    outtextxy(270, 262, "by the obrobka");
    outtextxy(284, 272, "project");
    outtextxy(230, 296, "For an exit press any key");
}

}  // namespace obrobka
