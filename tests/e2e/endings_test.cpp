// How the real program ends when its surroundings are hostile: standard
// streams closed or full, signals of every kind, no window to be had. Each
// case starts the program itself, with the descriptors and environment the
// case needs.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "xdriver.h"

namespace obrobka::e2e {
namespace {

namespace fs = std::filesystem;

// Where the program's standard output goes.
enum class Output { file, full_device, closed_pipe };

// Every field has a default, so a case names just what differs from a plain run. Designated
// initializers must follow the order of declaration, so moving a field here can stop the cases
// below from compiling.
struct Start {
    std::vector<std::string> arguments{};
    std::string display{};  // DISPLAY; empty for none
    Output output = Output::file;
    bool close_standard_error = false;
    bool traced = true;  // OBROBKA_TRACE, which opens a file first
    std::vector<std::pair<std::string, std::string>> environment{};
};

// One run of the program in a scratch directory of its own.
class ProgramRun {
public:
    // Forks and starts the program straight away; the constructor doesn't wait for it, so a caller
    // learns of a failed start through ending().
    explicit ProgramRun(const Start& start) : dir_("obrobka-endings") {
        trace_ = dir_.path() / "trace.txt";
        int pipe_ends[2] = {-1, -1};
        if (start.output == Output::closed_pipe) {
            // The read end is closed before the fork, so no process holds it and the first write
            // to the pipe fails with EPIPE or raises SIGPIPE. O_CLOEXEC keeps the original
            // descriptors out of the program; the copy that dup2 makes on standard output doesn't
            // carry that flag and survives execv.
            EXPECT_EQ(::pipe2(pipe_ends, O_CLOEXEC), 0);
            ::close(pipe_ends[0]);
        }
        const Launch launch = default_launch();
        // The child's branch doesn't return into the test: it ends in execv or in _exit, with 126
        // when the directory can't be entered and 127 when the program can't be started. ending()
        // would report those as "exit 126" and "exit 127". The child also asks for SIGKILL on its
        // parent's death, so a killed runner leaves no program behind.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // The test runner's own signal settings are not the program's.
            ::signal(SIGPIPE, SIG_DFL);
            // Blocked signals stay blocked across execv, as ignored ones stay ignored, so a mask
            // inherited from the runner could hold back the very signal a case sends.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // This has to come before the opens below, whose relative names put stdout.txt and
            // stderr.txt in the scratch directory. A core file with a relative name would land
            // there too.
            if (::chdir(dir_.path().c_str()) != 0) ::_exit(126);
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, STDIN_FILENO);
            int out = -1;
            switch (start.output) {
                case Output::file:
                    out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    break;
                case Output::full_device:
                    out = ::open("/dev/full", O_WRONLY);
                    break;
                case Output::closed_pipe:
                    out = pipe_ends[1];
                    break;
            }
            ::dup2(out, STDOUT_FILENO);
            // Nothing is opened between this close and execv, so the program starts with
            // descriptor 2 free and the first file it opens gets that number.
            if (start.close_standard_error) {
                ::close(STDERR_FILENO);
            } else {
                const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ::dup2(err, STDERR_FILENO);
            }
            if (start.display.empty()) {
                ::unsetenv("DISPLAY");
            } else {
                ::setenv("DISPLAY", start.display.c_str(), 1);
            }
            ::unsetenv("SDL_VIDEODRIVER");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("XAUTHORITY");
            if (start.traced) {
                ::setenv("OBROBKA_TRACE", trace_.c_str(), 1);
            } else {
                ::unsetenv("OBROBKA_TRACE");
            }
            ::setenv("LSAN_OPTIONS", "suppressions=" OBROBKA_LSAN_SUPPRESSIONS, 1);
            // The case's own variables go in last and so win over the settings above, even over a
            // variable that was just unset.
            for (const auto& [name, value] : start.environment) ::setenv(name.c_str(), value.c_str(), 1);
            // execv wants pointers to non-const characters but doesn't change them. The strings
            // belong to launch and start, which outlive the call, and the null pointer pushed last
            // marks the end of the list.
            std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
            for (const std::string& argument : start.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(launch.program.c_str(), argv.data());
            ::_exit(127);
        }
        // The child has its own copy of the write end by now, so the parent gives up the one it
        // had to keep open until the fork.
        if (pipe_ends[1] >= 0) ::close(pipe_ends[1]);
    }
    // Ends a program that is still running and reaps it, so no case leaves a process or a zombie.
    // After a failed fork pid_ is -1, and kill(-1, SIGKILL) would hit every process the user may
    // signal, hence the check. Once ending() has reaped the child, its number may belong to
    // another process, which ended_ guards against.
    ~ProgramRun() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would kill and reap the same process a second time.
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    pid_t pid() const { return pid_; }
    const fs::path& dir() const { return dir_.path(); }

    // Whether the window has shown a picture, within the time.
    bool shows_a_picture(std::chrono::milliseconds timeout = default_timeout) const {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            // Polls the trace file for a "present " entry, so it needs a run with traced set;
            // without one it waits out the time and returns false.
            if (read_bytes(trace_).find("present ") != std::string::npos) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // "exit N" or "signal N", or "running" at the deadline.
    std::string ending(std::chrono::milliseconds timeout = default_timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            int status = 0;
            // WNOHANG makes waitpid return 0 while the program runs, which lets the loop keep its
            // deadline. Success reaps the child, so the status can be collected just once.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                // Without WUNTRACED or WCONTINUED, waitpid reports only children that have ended,
                // so a status that isn't an exit is a death by signal. Exit code 1 gives "exit 1";
                // an uncaught SIGTERM gives "signal 15".
                return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                         : "signal " + std::to_string(WTERMSIG(status));
            }
            std::this_thread::sleep_for(5ms);
        }
        return "running";
    }

private:
    // Declared first and so destroyed last: the destructor's body has killed and reaped the
    // program before the directory object goes.
    TempDir dir_;
    fs::path trace_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Whether a window named obrobka is mapped on the display within the time,
// asked of the X server itself.
bool window_mapped(const std::string& display_name, std::chrono::milliseconds timeout = default_timeout) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) return false;
    const auto deadline = Clock::now() + timeout;
    bool found = false;
    while (!found && Clock::now() < deadline) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // Looks at the direct children of the root window only, so a window placed inside another
        // one, as a reparenting window manager does, isn't found.
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                char* name = nullptr;
                if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
                    // A window can exist with its name set before it is mapped. IsViewable also
                    // asks that its ancestors are mapped, so a match means it can be seen.
                    found = std::strcmp(name, "obrobka") == 0 &&
                            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                            attributes.map_state == IsViewable;
                    XFree(name);
                }
            }
            if (children != nullptr) XFree(children);
        }
        if (!found) std::this_thread::sleep_for(20ms);
    }
    XCloseDisplay(display);
    return found;
}

// The two runs into a plain file are the control: they show that the failures come from the
// device, where every write fails with ENOSPC, and not from the options.
TEST(Endings, HelpAndVersionOnAFullDeviceFail) {
    const struct {
        const char* argument;
        Output output;
        const char* ending;
    } cases[] = {
        {"--version", Output::full_device, "exit 1"},
        {"--help", Output::full_device, "exit 1"},
        {"--version", Output::file, "exit 0"},
        {"--help", Output::file, "exit 0"},
    };
    for (const auto& c : cases) {
        ProgramRun run({.arguments = {c.argument}, .output = c.output});
        EXPECT_EQ(run.ending(), c.ending) << c.argument;
    }
}

// SIGPIPE has its default action when the program starts, so a program that left it so would be
// reported as "signal 13" and not as "exit 1".
TEST(Endings, TheNoWindowMessageIntoAClosedPipeEndsWithOne) {
    ProgramRun run({.output = Output::closed_pipe});
    EXPECT_EQ(run.ending(), "exit 1");
}

TEST(Endings, WithStandardErrorClosedTheWindowShowsAndSigtermEndsIt) {
    const XServer server;
    // Without a trace file, which would take descriptor 2 first.
    ProgramRun run({.display = server.display_name(),
                    .close_standard_error = true,
                    .traced = false,
                    .environment = {{"OBROBKA_SCALE", "bogus"}}});
    // With no trace to read, shows_a_picture() can't serve here, so the X server is asked instead.
    EXPECT_TRUE(window_mapped(server.display_name(), 10s)) << "no window";
    ::kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.ending(10s), "exit 0");
}

// Every ending signal at a key wait (the welcome picture) ends with 0.
TEST(Endings, EveryEndingSignalAtAKeyWaitEndsWithZero) {
    const XServer server;
    for (const int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGINT, SIGTERM}) {
        // Declared after the server and so destroyed before it: the program is gone when the next
        // signal's run starts on the same display.
        ProgramRun run({.display = server.display_name(), .environment = {{"OBROBKA_SCALE", "1"}}});
        // The signal must wait for the picture. Sent earlier, it would test the start of the
        // program and not the key wait.
        ASSERT_TRUE(run.shows_a_picture()) << strsignal(signal);
        ::kill(run.pid(), signal);
        EXPECT_EQ(run.ending(10s), "exit 0") << strsignal(signal);
        // The default action of SIGQUIT dumps core, and the scratch directory is the program's
        // working directory.
        EXPECT_FALSE(fs::exists(run.dir() / "core")) << strsignal(signal);
    }
}

// A display server that accepts every connection and never answers, as a
// stalled remote X forwarding does: a listener on 127.0.0.1, port 6000 + N
// for display N.
class SilentDisplay {
public:
    SilentDisplay() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int number = 150; number < 250 && name_.empty(); ++number) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                name_ = "127.0.0.1:" + std::to_string(number);
            }
        }
        EXPECT_FALSE(name_.empty()) << "no free port for a display";
        EXPECT_EQ(::listen(listener_, 8), 0);
    }
    ~SilentDisplay() {
        for (const int connection : connections_) ::close(connection);
        ::close(listener_);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    const std::string& name() const { return name_; }

    // Takes the next connection within the time, reads what the client
    // sends, and answers nothing; false when none came.
    bool accept_one(std::chrono::milliseconds timeout = default_timeout) {
        pollfd waiting{listener_, POLLIN, 0};
        // poll gives 0 on a timeout and -1 on an error; both count as no connection.
        if (::poll(&waiting, 1, static_cast<int>(timeout.count())) != 1) return false;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return false;
        // The connection stays open until the destructor. Closing it here would give the client an
        // end of file, and its wait for a reply would end by itself.
        connections_.push_back(connection);
        // The client's setup request arrives; it waits for the reply.
        pollfd request{connection, POLLIN, 0};
        char bytes[256];
        if (::poll(&request, 1, 5000) == 1) (void)!::read(connection, bytes, sizeof bytes);
        return true;
    }

private:
    int listener_ = -1;
    std::string name_;
    std::vector<int> connections_;
};

TEST(Endings, WithADisplayThatNeverAnswersSigtermAndSigintEndTheProgram) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SilentDisplay display;
        ProgramRun run({.display = display.name()});
        ASSERT_TRUE(display.accept_one()) << "the program never connected";
        // Gives the program time to settle into its wait for the reply before the signal arrives.
        std::this_thread::sleep_for(100ms);
        ::kill(run.pid(), signal);
        EXPECT_EQ(run.ending(10s), "exit 0") << strsignal(signal);
    }
}

// Without a window on a terminal, the key wait holds the terminal raw; every
// ending puts its line mode and echo back.
TEST(Endings, EveryEndingPutsTheTerminalBack) {
    const Launch launch = default_launch();
    for (const int signal : {SIGHUP, SIGQUIT, SIGTERM, SIGINT, SIGUSR1, SIGALRM}) {
        const TempDir dir("obrobka-terminal");
        int terminal = -1;
        std::fflush(nullptr);
        // The child gets a new session with the pseudo-terminal as its controlling terminal and as
        // its three standard streams; the parent holds the master side in terminal.
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::chdir(dir.path().c_str()) != 0) ::_exit(126);
            ::signal(SIGPIPE, SIG_DFL);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("SDL_VIDEODRIVER");
            ::setenv("LSAN_OPTIONS", "suppressions=" OBROBKA_LSAN_SUPPRESSIONS, 1);
            ::execl(launch.program.c_str(), launch.program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The terminal goes raw once the failure message is out.
        const auto deadline = Clock::now() + default_timeout;
        termios modes{};
        bool raw = false;
        while (!raw && Clock::now() < deadline) {
            char bytes[512];
            pollfd output{terminal, POLLIN, 0};
            // Reading drains what the program prints, so it can't block on a full terminal buffer
            // before it reaches the key wait. The 10 ms limit also paces the loop.
            if (::poll(&output, 1, 10) == 1) (void)!::read(terminal, bytes, sizeof bytes);
            // On Linux, tcgetattr on the master side reports the modes the program set on its own
            // side. ICANON cleared is taken as the sign of raw mode.
            raw = ::tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
        }
        EXPECT_TRUE(raw) << strsignal(signal) << ": the key wait never held the terminal raw";
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(signal) << ": status " << status;
        // The master is still open here, which keeps the terminal and its modes in being after the
        // program has ended; they must be read before the close.
        ASSERT_EQ(::tcgetattr(terminal, &modes), 0);
        EXPECT_NE(modes.c_lflag & ICANON, 0u) << strsignal(signal) << ": line mode left off";
        EXPECT_NE(modes.c_lflag & ECHO, 0u) << strsignal(signal) << ": echo left off";
        ::close(terminal);
    }
}

}  // namespace
}  // namespace obrobka::e2e
