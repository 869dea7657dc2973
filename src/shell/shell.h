#pragma once
// The program shell: start-up, the main menu loop, and the screens drawn
// over the menu.

namespace obrobka {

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

// The whole run: welcome picture, menu loop, end. Returns normally at the
// end of the run.
void main();

}  // namespace obrobka
