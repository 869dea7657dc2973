/*
 * Checks how the console's contents become plain UTF-8 text for a terminal and how a key comes
 * back from it. The tests print through the program's own console; a TextScreen made beforehand
 * counts what already stands there as shown, and wait_for_key writes what came later, then queues
 * the key it reads. A temporary file takes the place of the output and a pseudo-terminal that of
 * the keyboard.
 */
#include "host/text_screen.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/terminal.h"
#include "screen/console.h"
#include "screen/keyboard.h"
#include "support/script_host.h"

namespace obrobka {
namespace {

class TextScreenTest : public ::testing::Test {
protected:
    void SetUp() override { testing::reset_program(); }
    void TearDown() override { testing::reset_program(); }
};

// Plain output from (1, 1), as the program writes it.
void write(const std::string& text) { obrobka::printf("%s", text.c_str()); }

struct TextCase {
    const char* name;
    std::string written;
    int from_x, from_y;
    std::string expected;  // up to the cursor after `written`
};

TEST_F(TextScreenTest, ConsoleTextIsWhatWasWrittenSinceAPlace) {
    const std::string full_row(console_columns, 'w');
    const std::vector<TextCase> cases = {
        {"nothing written", "", 1, 1, ""},
        {"one line", "Hello\n", 1, 1, "Hello\n"},
        {"a line under way", "Hello\nwor", 1, 1, "Hello\nwor"},
        {"from within a row", "Hello\nworld", 3, 2, "rld"},
        {"blanks before a line end dropped", "a   \nb", 1, 1, "a\nb"},
        {"a full row wraps, no line end", full_row + "next", 1, 1, full_row + "next"},
        // Code page 866 comes out as UTF-8: "Да".
        {"Cyrillic", "\x84\xa0\n", 1, 1, "\xd0\x94\xd0\xb0\n"},
        {"from after the cursor: nothing", "ab", 5, 1, ""},
    };
    for (const TextCase& c : cases) {
        testing::reset_program();
        write(c.written);
        // The end is exclusive: after "Hello" and "world" on two rows the cursor stands at (6, 2),
        // so from (3, 2) columns 3 to 5 give "rld".
        EXPECT_EQ(console_text(c.from_x, c.from_y, console().cursor_x, console().cursor_y), c.expected) << c.name;
    }
}

TEST_F(TextScreenTest, RowsOutsideTheConsoleAreClamped) {
    // Row -4 counts as 1 and row 65 as 25. Rows 3 to 24 are empty and give the 22 line ends; the
    // last row gets none and keeps its six blanks, as column 7 is not included.
    write("top\nbottom");
    // From row 1, and to column 6 of the last row.
    EXPECT_EQ(console_text(1, -4, 7, console_rows + 40), "top\nbottom\n" + std::string(22, '\n') + "      ");
}

// A temporary file standing in for standard output.
struct Output {
    std::FILE* file = std::tmpfile();
    ~Output() { std::fclose(file); }
    std::string text() const {
        std::fflush(file);
        std::rewind(file);
        std::string all;
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) all += static_cast<char>(c);
        return all;
    }
};

TEST_F(TextScreenTest, WithoutATerminalTheTextIsWrittenAndNoKeyComes) {
    write("before\n");
    TextScreen screen;                    // what stands now counts as shown
    write("\x8e\xe8\xa8\xa1\xaa\xa0 x");  // "Ошибка x"
    Output out;
    // Readable but no terminal, so the wait must come back false instead of blocking.
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(null, 0);
    EXPECT_FALSE(screen.wait_for_key(out.file, null));
    close(null);
    EXPECT_EQ(out.text(), "\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0 x");
    EXPECT_EQ(keys_pending(), 0u);
}

// A pseudo-terminal: the program reads the slave side, the test types into
// the master side.
class Pty {
public:
    Pty() {
        // The slave side can be opened only after grantpt and unlockpt. A step that fails leaves
        // slave_ at -1, which ok() reports.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Pty() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    // A copy would close the same two descriptors a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    bool ok() const { return slave_ >= 0; }
    int terminal() const { return slave_; }
    void type(const std::string& bytes) const {
        // The :: is needed, as plain write in this namespace is the helper that prints to the
        // console. A failed ASSERT returns from type only, not from the test that called it.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

TEST_F(TextScreenTest, ATerminalGivesOneKeyAndKeepsItsSettings) {
    const Pty pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
    termios before{};
    ASSERT_EQ(tcgetattr(pty.terminal(), &before), 0);
    // Typed without Enter and before the read: a terminal in line mode would hold the key back,
    // and a mode change that discards waiting input would lose it.
    pty.type("q");
    std::uint8_t code = 0;
    ASSERT_TRUE(read_terminal_key(pty.terminal(), code));
    EXPECT_EQ(code, 'q');
    termios after{};
    ASSERT_EQ(tcgetattr(pty.terminal(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    // Nothing is left raw for a signal to put back.
    restore_terminal();
}

TEST_F(TextScreenTest, TheTextScreenQueuesTheKeyRead) {
    const Pty pty;
    if (!pty.ok()) GTEST_SKIP() << "no pseudo-terminal";
    TextScreen screen;
    write("Press a key");
    Output out;
    pty.type("y");
    ASSERT_TRUE(screen.wait_for_key(out.file, pty.terminal()));
    EXPECT_EQ(out.text(), "Press a key");
    // Asserted, so that getch is called only with a key in the queue.
    ASSERT_EQ(keys_pending(), 1u);
    EXPECT_EQ(getch(), 'y');
}

}  // namespace
}  // namespace obrobka
