// The help screen: a blue page of key texts drawn over the main menu. It only
// draws; the main loop waits for the key and restarts graphics.

#include <array>

#include "base/cp866.h"
#include "screen/canvas.h"
#include "shell/shell.h"

namespace obrobka {

namespace {

struct KeyText {
    int x;
    int y;
    const char* text;
};

// In drawing order: the line at y = 100 follows the line at y = 120.
constexpr std::array<KeyText, 17> key_texts = {{
    {20, 60, cp866<"Управлiння курсором здiйснюэться за допомогою вiдповiдних клавiш">.data()},
    {140, 80, "(Left,Right,Up,Down)"},
    {20, 120, cp866<"Клавiша ENTER фiксуэ вибўр пункту меню">.data()},
    {20, 100, cp866<"Клавiша F1 викликаэ допомогу програми">.data()},
    {20, 140, cp866<"Клавiша Esc виконуэ вихiд з програми або пункту меню">.data()},
    {20, 180, cp866<"Максимальна кiлькiсть елементiв масиву обмежена тiльки RAM вашого ПК">.data()},
    {20, 200, cp866<"Для змiни сторiнки тексту потрiбно натиснути будь-яку клавiшу">.data()},
    {20, 220, cp866<"Якщо при виборi пункту меню <Theory> видаэться повiдомлення про те, що">.data()},
    {20, 240, cp866<" файл не знайдений, потрiбно перевiрити чи э файл Theory.txt y поточнiй">.data()},
    {20, 260, cp866<" директорii">.data()},
    {60, 280, cp866<" Пунктам меню вiдповiдають такi клавiшi:">.data()},
    {20, 295, "Processing of array - P"},
    {20, 310, "The theory - T"},
    {20, 325, "To look the file - L"},
    {20, 340, "Information - I"},
    {20, 355, "To delete the file - D"},
    {20, 370, "Copy in the file - C"},
}};

}  // namespace

void help() {
    setfillstyle(1, 1);
    bar(1, 1, 638, 478);
    setcolor(15);
    setlinestyle(0, 0, 1);
    line(1, 420, 638, 420);
    settextstyle(0, 0, 3);
    setcolor(10);
    outtextxy(40, 10, "The help of the program");
    settextstyle(0, 0, 2);
    setcolor(13);
    outtextxy(110, 440, "For an exit press any key");
    settextstyle(0, 0, 1);
    setcolor(11);
    for (const KeyText& key : key_texts) outtextxy(key.x, key.y, key.text);
}

}  // namespace obrobka
