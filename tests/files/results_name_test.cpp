// The results file is one file for the viewer, the copy and the delete,
// whatever spelling asks for it and whichever case variants stand beside it.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/files.h"
#include "files/names.h"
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

// A shipped file is the current directory's entry of its name when there
// is one (whatever it is: a link to nothing is what the user put there);
// else the installed copy, when that is a file.
TEST(ShippedFile, TheCurrentDirectoryFirstThenTheInstalledCopy) {
    const struct {
        const char* name;
        std::vector<const char*> here;
        bool link_here;
        bool installed_file;
        bool installed_folder;
        const char* folder;
        std::string expected;
    } cases[] = {
        {"installed only", {}, false, true, false, "share", "share/theory.txt"},
        {"here too", {"theory.txt"}, false, true, false, "share", "theory.txt"},
        {"here in capitals", {"THEORY.TXT"}, false, true, false, "share", "THEORY.TXT"},
        {"a link to nothing here", {}, true, true, false, "share", "theory.txt"},
        {"nowhere", {}, false, false, false, "share", "theory.txt"},
        {"a folder installed", {}, false, false, true, "share", "theory.txt"},
        {"no installed folder", {}, false, true, false, "", "theory.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDir dir("shipped-file");
        std::filesystem::create_directory("share");
        for (const char* name : c.here) write_file(name, name);
        if (c.link_here) std::filesystem::create_symlink("nowhere.txt", "theory.txt");
        if (c.installed_file) write_file("share/theory.txt", "installed");
        if (c.installed_folder) std::filesystem::create_directory("share/theory.txt");
        EXPECT_EQ(shipped_file("theory.txt", c.folder), c.expected);
    }
}

}  // namespace
}  // namespace obrobka::testing
