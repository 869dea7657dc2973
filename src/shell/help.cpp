// The help screen: a blue page of key texts drawn over the main menu. It only
// draws; the main loop waits for the key and restarts graphics.

#include <array>
#include <cstddef>

#include "screen/canvas.h"
#include "shell/shell.h"

namespace obrobka {

namespace {

// A text written in UTF-8 in the source and drawn as code page 866 bytes.
// The conversion runs at compile time, and a character that code page 866
// lacks (such as the Ukrainian і, which the texts spell with a Latin i)
// stops the build.
template <std::size_t N>
struct Utf8Text {
    char text[N]{};
    consteval Utf8Text(const char (&utf8)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = utf8[i];
    }
};

consteval char cp866_byte(char32_t code_point) {
    if (code_point < 0x80) return static_cast<char>(code_point);
    if (code_point >= 0x0410 && code_point < 0x0440) return static_cast<char>(0x80 + (code_point - 0x0410));
    if (code_point >= 0x0440 && code_point < 0x0450) return static_cast<char>(0xE0 + (code_point - 0x0440));
    switch (code_point) {
        case 0x0401: return static_cast<char>(0xF0);  // Ё
        case 0x0451: return static_cast<char>(0xF1);  // ё
        case 0x0404: return static_cast<char>(0xF2);  // Є
        case 0x0454: return static_cast<char>(0xF3);  // є
        case 0x0407: return static_cast<char>(0xF4);  // Ї
        case 0x0457: return static_cast<char>(0xF5);  // ї
        case 0x040E: return static_cast<char>(0xF6);  // Ў
        case 0x045E: return static_cast<char>(0xF7);  // ў
        default: throw "no code page 866 byte for this character";
    }
}

template <Utf8Text source>
consteval auto to_cp866() {
    std::array<char, sizeof(source.text)> bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; source.text[i] != '\0';) {
        const auto lead = static_cast<unsigned char>(source.text[i]);
        char32_t code_point = lead;
        if (lead >= 0xC0 && lead < 0xE0) {
            code_point = ((lead & 0x1FU) << 6) | (static_cast<unsigned char>(source.text[i + 1]) & 0x3FU);
            i += 2;
        } else if (lead < 0x80) {
            ++i;
        } else {
            throw "only one- and two-byte characters are expected";
        }
        bytes[out++] = cp866_byte(code_point);
    }
    return bytes;
}

template <Utf8Text source>
inline constexpr auto cp866 = to_cp866<source>();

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
