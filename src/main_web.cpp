// The program in a browser page: the shell's run behind the page.

#include <string>
#include <utility>

#include "host/web/window_web.h"
#include "screen/host.h"
#include "shell/shell.h"

int main() {
    obrobka::use_web_page();
    // A pass in the page's address, typed from the welcome picture on.
    std::string link;
    std::string refusal;
    if (obrobka::page_link(link, refusal)) {
        std::string table;
        if (refusal.empty()) obrobka::link_table(link, table, refusal);
        obrobka::open_on_page(std::move(table), std::move(refusal));
    }
    obrobka::main();
    // The normal end of the run has status 0.
    obrobka::host().end_program(0);
}
