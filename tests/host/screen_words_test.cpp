// What the screen says in words, through the real screens with a scripted
// keyboard: the menu's items, a notice drawn over them, the count prompt
// with the reply typed so far, and the results with their seven values, the
// correlation's words and the button under the arrow.

#include "host/screen_words.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/shell.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"

namespace obrobka::testing {
namespace {

class ScreenWordsTest : public ::testing::Test {
protected:
    void SetUp() override { reset_program(); }
    void TearDown() override { reset_program(); }

    // The lines at the waits of a run of main with these steps; each call
    // of `look` takes the lines of the wait it runs at.
    std::vector<std::vector<std::string>> seen;
    ScriptHost& look(ScriptHost& host) {
        return host.call([this] { seen.push_back(screen_lines()); });
    }

    ScratchDir dir_{"screen-words"};
};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(ScreenWordsTest, TheMenuANoticeOverItThePromptAndTheResults) {
    ScriptHost host;
    host.key(' ');
    look(host).key('d');
    look(host).key(' ');
    look(host).key('p');
    look(host).text("4 1 2 3 4 2 4");
    look(host).line("").line("5 5");
    look(host).key(27).key(27);
    run_with(host, [] { main(); });
    ASSERT_EQ(seen.size(), 6u);

    // The arrow starts between the menu's buttons.
    const std::vector<std::string> menu = seen[0];
    EXPECT_EQ(joined(menu).find("The arrow is on"), std::string::npos) << joined(menu);
    for (const char* item :
         {"Information", "To delete", "the file", "To look", "The theory", "Help-F1", "Processing of array  Exit"}) {
        EXPECT_NE(joined(menu).find(item), std::string::npos) << item << " in\n" << joined(menu);
    }
    // The notice's words beside the menu's; the menu drawn again over the
    // notice takes them away.
    const std::string notice = joined(seen[1]);
    for (const char* words : {"The file is", "deleted", "For an exit press any key", "To look"}) {
        EXPECT_NE(notice.find(words), std::string::npos) << words << " in\n" << notice;
    }
    EXPECT_EQ(seen[2], menu);
    seen.erase(seen.begin() + 2);
    // Text mode: the prompt and what is typed, without the frame.
    EXPECT_EQ(seen[2], (std::vector<std::string>{"Vvedit kilkist elementiv y masuvah:"}));
    EXPECT_EQ(seen[3], (std::vector<std::string>{"Vvedit kilkist elementiv y masuvah:4 1 2 3 4 2 4"}));

    EXPECT_EQ(seen[4], (std::vector<std::string>{
                           "Results of processing",
                           "Середнi значення масивiв:",
                           "1 масив:  2.500000  2 масив:  4.000000",
                           "Дисперсiя:",
                           "1 масив:  1.666667  2 масив:  2.000000",
                           "Стандартнi вiдхилення:",
                           "1 масив:  1.290994  2 масив:  1.414214",
                           "Коефiцiент парноi кореляцii:",
                           "0.912871  -кореляцiйна  залежнiсть э  сильною,  прямою",
                           "Copy in the file  Next processing of array  Exit to menu",
                           "The arrow is on: Next processing of array",
                       }));
}

}  // namespace
}  // namespace obrobka::testing
