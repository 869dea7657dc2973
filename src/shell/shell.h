#pragma once
// The program shell: start-up, the main menu loop, and the screens drawn
// over the menu.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "widgets/buttons.h"

namespace obrobka {

// The items of the main menu.
enum class MenuItem { processing, exit, help, theory, look, remove, information };

// Each item's push button; Enter fires where the button is drawn. In the
// order Enter tests them (the boxes do not overlap, so at most one fires).
struct MenuButton {
    MenuItem item;
    Button button;
};
inline constexpr std::array<MenuButton, 7> menu_buttons = {{
    {MenuItem::processing, button({145, 425, 315, 455}, {155, 437, "Processing of array"})},
    {MenuItem::exit, button({390, 425, 575, 455}, {470, 437, "Exit"})},
    {MenuItem::help, button({15, 425, 100, 455}, {32, 437, "Help-F1"})},
    {MenuItem::theory, button({15, 365, 100, 395}, {18, 377, "The theory"})},
    {MenuItem::look, button({15, 305, 100, 335}, {19, 311, "To look"}, {30, 323, "the file"})},
    {MenuItem::remove, button({15, 245, 100, 275}, {19, 251, "To delete"}, {30, 263, "the file"})},
    {MenuItem::information, button({15, 185, 100, 215}, {14, 197, "Information"})},
}};
// Where Enter fires each item, for a tap (ArrowWait).
inline constexpr std::array<Box, menu_buttons.size()> menu_hits = [] {
    std::array<Box, menu_buttons.size()> hits{};
    for (std::size_t i = 0; i < hits.size(); ++i) hits[i] = menu_buttons[i].button.hit;
    return hits;
}();

// The main menu screen and its logo figure.
void graf();
void lis();
// The two components of the logo curve. They return the value unnarrowed:
// the figure truncates it to whole pixels, and a value just short of a whole
// number (29.99999999999997) must truncate to 29, not round to 30 first.
double FI(float T);
double PSI(float T);

// The help screen and the information box; each only draws.
void help();
void info();

// A pass brought from outside the program, checked before the window types
// it at the count prompt: a data file opened with the program (obrobka
// FILE), its bytes as the table; or the readable form of a page's link
// (files/pass_link.h), the table it gives. False, with the reason the
// window tells, for a file or a link that gives no pass.
bool opened_file_table(const std::string& path, std::string& table, std::string& reason);
bool link_table(std::string_view fragment, std::string& table, std::string& reason);

// The whole run: welcome picture, menu loop, end. Returns normally at the
// end of the run. theory.txt and Welcome.bmp are the current directory's;
// where it has none, the installed copies in shipped_folder are shown.
void main(const std::string& shipped_folder = "");

}  // namespace obrobka
