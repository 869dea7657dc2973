#pragma once
// The pass whose results are on the screen, for a window that gives its
// data away (the page's "Share this pass" and "Save data"): while the
// results screen is up, its correlation field and notices included, the
// program sets the hooks that write the pass's pairs out, each element in
// the text it was typed in, and takes them off when it leaves.

#include <string>

namespace obrobka {

struct ShownPass {
    // The pass in a link's readable form: "x=1.5;2;3&y=2;4.5;5".
    std::string (*link)();
    // The pass as a CSV file, which the program reads back to the same pass.
    std::string (*csv)();
};

// Sets the hooks for the life of the object, and takes them off after.
class ShownPassScope {
public:
    explicit ShownPassScope(const ShownPass& pass);
    ~ShownPassScope();
    ShownPassScope(const ShownPassScope&) = delete;
    ShownPassScope& operator=(const ShownPassScope&) = delete;

private:
    const ShownPass* previous_;
};

// The hooks set now, or null while no pass's results are shown.
const ShownPass* shown_pass();

}  // namespace obrobka
