// The two notice boxes. They set no drawing colour: the outline and the
// texts take the colour in force, yellow over the main menu and green over
// the results screen. Each only draws; the caller waits for the key and
// removes the box.

#include "files/files.h"
#include "screen/canvas.h"

namespace obrobka {

namespace {

void notice_box(int left, int top, int right, int bottom) {
    setfillstyle(1, 7);
    bar(left, top, right, bottom);
    setlinestyle(0, 0, 3);
    rectangle(left - 2, top - 2, right + 2, bottom + 2);
}

}  // namespace

void pd(bool deleted) {
    notice_box(220, 160, 440, 260);
    settextstyle(0, 0, 2);
    outtextxy(245, 180, "The file is");
    // A removal that failed says so in the same box, centred as "deleted".
    if (deleted) {
        outtextxy(275, 204, "deleted");
    } else {
        outtextxy(243, 204, "not deleted");
    }
    settextstyle(0, 0, 1);
    outtextxy(230, 240, "For an exit press any key");
}

void pc() {
    notice_box(220, 270, 440, 370);
    settextstyle(0, 0, 2);
    outtextxy(245, 280, "The results");
    outtextxy(255, 304, "are copied");
    settextstyle(0, 0, 1);
    outtextxy(230, 355, "For an exit press any key");
}

}  // namespace obrobka
