// The results file is one file for the viewer, the copy and the delete,
// whatever spelling asks for it and whichever case variants stand beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/report.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"

namespace obrobka::testing {
namespace {

// The text the viewer shows on its first page, row 2 from column 8.
std::string viewed(const char* asked) {
    ScriptHost script;
    script.key(' ');
    EXPECT_EQ(run_with(script, [asked] { read(asked); }), 0);
    if (script.snapshots.size() != 1) return "(no page)";
    std::string text;
    for (int x = 8; x <= 20; ++x) text += static_cast<char>(script.snapshots[0].console.at(x, 2).character);
    return text.substr(0, text.find(' '));
}

TEST(ResultsFileName, ViewCopyAndDeleteReachTheSameEntry) {
    const struct {
        std::vector<const char*> existing;
        const char* chosen;
    } cases[] = {
        {{"obrob.txt", "Obrob.txt"}, "Obrob.txt"},
        {{"OBROB.TXT", "obrob.txt", "Obrob.txt"}, "Obrob.txt"},
        {{"obrob.txt", "OBROB.TXT"}, "OBROB.TXT"},
        {{"obrob.txt"}, "obrob.txt"},
    };
    for (const auto& c : cases) {
        for (const char* spelling : {"obrob.txt", "Obrob.txt", "OBROB.TXT"}) {
            const ScratchDir dir("results-name");
            for (const char* name : c.existing) write_file(name, name);
            EXPECT_EQ(viewed(spelling), c.chosen) << "viewing " << spelling;
            ASSERT_TRUE(append_to_results_file("+"));
            for (const char* name : c.existing) {
                EXPECT_EQ(read_whole_file(name), std::string(name) + (name == std::string(c.chosen) ? "+" : ""))
                    << name << ": the copy goes to " << c.chosen;
            }
            ASSERT_TRUE(delete_results_file());
            for (const char* name : c.existing) {
                EXPECT_EQ(std::filesystem::exists(name), name != std::string(c.chosen)) << name << " after delete";
            }
        }
    }
}

// Other files keep the plain rule: the exact name first.
TEST(ResultsFileName, TheoryKeepsTheExactNameFirst) {
    const ScratchDir dir("theory-name");
    write_file("THEORY.TXT", "THEORY.TXT");
    write_file("theory.txt", "theory.txt");
    EXPECT_EQ(viewed("theory.txt"), "theory.txt");
    EXPECT_EQ(viewed("Theory.txt"), "THEORY.TXT");
}

}  // namespace
}  // namespace obrobka::testing
