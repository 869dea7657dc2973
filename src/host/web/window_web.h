#pragma once
// The browser page behind the in-memory screen and keyboard: the one part of
// the program that knows the browser (its script side is window_web.js).
//
// The page's canvas is the 640x480 picture, one canvas pixel per picture
// pixel; a text screen is stretched to 480 rows as on the desktop. At every
// key wait the picture is drawn (in the rows that changed) and the program
// sleeps, through Asyncify, until a key or a paste comes: no timer runs then,
// but for the text cursor's blink. Keys become codes through the same key
// table as the desktop (keymap.h); a key the program takes does nothing in
// the browser. A paste (Ctrl+V, Shift+Insert) types the page's clipboard
// text through the paste feed, a line at a time, with a look at the keys
// every few milliseconds so that Esc stops it; as on the desktop, only line
// input takes it, and anywhere else it types nothing and beeps once. The
// key wait is the desktop's (host/key_wait.h); with ?trace in the page's
// address it writes the desktop's trace to the browser's console.
//
// A pass in the page's address (its fragment, "#x=1;2&y=3;4" or the
// compact "#z=...") is typed as if by its user, through the welcome
// picture and the menu to the count prompt, as a pasted table.
//
// The results file lives in the browser's persistent storage, one file for
// every tab of the site: the report's flush to disk waits until the storage
// has it, and a storage that refuses it fails the write; a removal lasts
// once the folder is synced. The end of the program leaves the page saying
// so; the next key starts it again.

#include <string>

namespace obrobka {

// Waits until the files the program reads are in its working folder (the
// current directory from then on), then makes the page the host of the
// screen and keyboard.
void use_web_page();

// The pass the page's address carries: true with its readable form in
// text, or with the page's reason why it cannot be read (a compact form
// that does not unpack) in refusal; false when it carries none.
bool page_link(std::string& text, std::string& refusal);

// A pass brought from the page's link, typed from the welcome picture on
// through the program's own screens (host/key_wait.h): table the table's
// text, refusal why it is refused (then the run stops at the menu, telling
// it in the page's status line).
void open_on_page(std::string table, std::string refusal);

}  // namespace obrobka
