// A paste types only where data entry reads a line. Anywhere else (the
// welcome picture, the menu, the viewer, help, the information box, the
// results screen and every notice) it types nothing, whichever way it was
// asked for, beeps once however long it is, and the files stay as they
// were: a pasted "d" at the menu once deleted the results file.

#include <functional>
#include <iostream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "flows.h"

namespace obrobka::e2e {
namespace {

using Way = Session::PasteWay;

struct WayName {
    Way way;
    const char* name;
};
constexpr WayName ways[] = {
    {Way::ctrl_v, "Ctrl+V"}, {Way::shift_insert, "Shift+Insert"}, {Way::middle_button, "middle button"}};

// Texts whose letters are menu keys: d deletes, l and t view, i informs,
// p processes, and the Enter that follows would dismiss a notice.
constexpr std::string_view hostile = "Send the data\nand done\n";

// Each of the three ways, the text is refused: it types nothing and beeps
// once, however long it is.
void expect_refused_with_one_beep(Session& session, std::string_view text, const char* where) {
    for (const WayName& way : ways) {
        const int before = session.trace_beeps();
        EXPECT_EQ(session.refused_paste(text, way.way), "refused") << where << ", " << way.name;
        session.settle();
        EXPECT_EQ(session.trace_beeps(), before + 1) << where << ", " << way.name;
    }
}

// Waits for a screen, refuses the text there each of the three ways, and
// finds the screen still shown.
void expect_refused_at(Session& session, const char* where, const std::function<bool(const Shot&)>& shown,
                       std::string_view text = hostile) {
    session.wait_for(where, shown);
    expect_refused_with_one_beep(session, text, where);
    EXPECT_TRUE(shown(session.settle())) << where;
}

TEST(PasteRefused, AtTheWelcomeMenuAndViewerAPasteTypesNothingAndBeepsOnce) {
    const XServer server;
    Session session(server, default_launch());
    const std::string report = "\r\nan earlier report\r\n";
    write_bytes(session.work_dir() / "Obrob.txt", report);
    session.start();
    const std::filesystem::path bmp = session.work_dir() / "Welcome.bmp";
    expect_refused_at(session, "the welcome picture", [&](const Shot& shot) { return shows_welcome(shot, bmp); });
    session.type(" ");
    expect_refused_at(session, "the main menu", shows_menu);
    session.type("l");
    expect_refused_at(session, "the results file in the viewer", shows_viewer_page);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    EXPECT_EQ(read_bytes(session.work_dir() / "Obrob.txt"), report);
    session.escape();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description() << "\n" << session.output();
}

TEST(PasteRefused, AtHelpTheResultsAndTheCopyNoticeAPasteTypesNothingAndBeepsOnce) {
    const XServer server;
    Session session(server, default_launch());
    start_at_menu(session);
    std::string long_text;
    while (long_text.size() < 100'000) long_text += hostile;
    session.key(XK_F1);
    expect_refused_at(session, "the help screen", shows_help, long_text);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    session.type("p");
    enter_data(session, data_sets()[0]);
    expect_refused_at(session, "the results screen", shows_results, long_text);
    copy_by_key(session);
    expect_refused_at(session, "the copy notice", shows_copy_notice, long_text);
    leave_notice(session);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    // At the count prompt, one pasted line of 200,000 digits: one beep for
    // all that the line cannot hold (each once cost a beep of its own, 2.6 s
    // of CPU in all) and the count refused with them.
    session.type("p");
    session.wait_for("the count prompt", shows_count_prompt);
    const int before = session.trace_beeps();
    const double cpu_before = session.cpu_seconds();
    session.paste(std::string(200'000, '7') + "\n", 120s);
    EXPECT_TRUE(shows_count_prompt(session.settle()));
    EXPECT_EQ(session.trace_beeps(), before + 1);
    std::cout << "a pasted line of 200,000 digits: " << session.cpu_seconds() - cpu_before << " s of CPU" << std::endl;
    session.type("0\n");
    session.wait_for("the main menu", shows_menu);
    const auto reports = whole_reports(read_bytes(session.work_dir() / "Obrob.txt"));
    EXPECT_EQ(reports, std::optional(std::vector<std::string>{std::string(data_sets()[0].name)}));
    session.escape();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description() << "\n" << session.output();
}

TEST(PasteRefused, AtTheTheoryTheNoticesAndTheInformationAPasteTypesNothingAndBeepsOnce) {
    const XServer server;
    Session session(server, default_launch());
    start_at_menu(session);
    session.type("t");
    expect_refused_at(session, "the theory in the viewer", shows_viewer_page);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    // No results file yet: the viewer tells so, the delete notice says the
    // file is deleted; each waits for a key, as the information box does.
    const struct {
        const char* key;
        const char* name;
        bool (*shown)(const Shot&);
    } waits[] = {{"l", "the viewer's missing file", shows_viewer_missing_file},
                 {"i", "the information box", shows_information},
                 {"d", "the delete notice", shows_delete_notice}};
    for (const auto& wait : waits) {
        session.type(wait.key);
        expect_refused_at(session, wait.name, wait.shown);
        session.type(" ");
        session.wait_for("the main menu", shows_menu);
    }
    // A results file that cannot be appended to: the copy's failure message.
    const std::filesystem::path results = session.work_dir() / "Obrob.txt";
    std::filesystem::create_directory(results);
    session.type("p");
    enter_data(session, data_sets()[0]);
    session.type("c");
    expect_refused_at(session, "the copy's failure message", shows_copy_failure);
    session.type(" ");
    session.wait_for("the results screen", shows_results);
    session.escape();
    session.wait_for("the main menu", shows_menu);
    EXPECT_TRUE(std::filesystem::is_directory(results));
    EXPECT_TRUE(std::filesystem::is_empty(results));
    session.escape();
    EXPECT_EQ(session.wait_exit(default_timeout), 0) << session.end_description() << "\n" << session.output();
}

// A large clipboard, served by a real owner (xclip, which hands over a text
// larger than one request allows in pieces, as desktop programs do): at the
// count prompt either its codes arrive or the paste is told as undelivered,
// never silence. The sizes that arrive are printed for the record (with
// Debian 12's SDL 2.26: 100 kB and 1 MB arrive, 2.5 MB is told undelivered).
TEST(PasteRefused, ALargeClipboardArrivesOrIsTold) {
    if (::system("command -v xclip >/dev/null 2>&1") != 0) GTEST_SKIP() << "xclip is not installed";
    const XServer server;
    for (const std::size_t bytes : {std::size_t{100'000}, std::size_t{1'000'000}, std::size_t{2'500'000}}) {
        Session session(server, default_launch());
        start_at_menu(session);
        session.type("p");
        session.wait_for("the count prompt", shows_count_prompt);
        // One count, then the digit 7 on lines of 100: the rest after the
        // pass is dropped at the results screen.
        std::string text = "1\n5\n6\n";
        while (text.size() < bytes) text += std::string(99, '7') + "\n";
        const std::filesystem::path file = session.work_dir() / "clipboard.txt";
        write_bytes(file, text);
        std::fflush(nullptr);
        const pid_t owner = ::fork();
        if (owner == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("DISPLAY", server.display_name().c_str(), 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execlp("xclip", "xclip", "-quiet", "-selection", "clipboard", "-i", file.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(300ms);  // xclip owns the clipboard
        const auto t0 = Clock::now();
        const Session::ForeignPaste pasted = session.foreign_paste(1500ms);
        ::kill(owner, SIGTERM);
        ::waitpid(owner, nullptr, 0);
        std::cout << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count() << " ms: ";
        std::cout << "clipboard of " << bytes << " bytes: " << pasted.codes << " codes typed, outcome \""
                  << pasted.outcome << "\"" << std::endl;
        EXPECT_TRUE(pasted.codes >= 3 || pasted.outcome.rfind("undelivered", 0) == 0)
            << bytes << " bytes: " << pasted.codes << " codes, outcome " << pasted.outcome;
    }
}

}  // namespace
}  // namespace obrobka::e2e
