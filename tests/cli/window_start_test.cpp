// How obrobka finds the window's program it starts in its place: beside
// itself, or where it is installed, from its own absolute path, and never
// from the current folder; without /proc (a mount namespace with an empty
// file system over it) as with it. A program that cannot be started is
// told with each path tried and that path's error.

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "run_program.h"
#include "support/scratch_dir.h"

namespace obrobka::testing {
namespace {

namespace fs = std::filesystem;

constexpr int no_namespace = 77;

bool write_text(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool done = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return done;
}

// In a child: a mount namespace of its own (in a user namespace of its own
// when not root) with /proc hidden under an empty file system.
bool hide_proc() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!write_text("/proc/self/setgroups", "deny") ||
            !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    }
    // Nothing of this namespace's mounts reaches the machine's.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("none", "/proc", "tmpfs", 0, "size=16k") == 0 && !fs::exists("/proc/self/exe");
}

// Runs the program by the name given, with no display, in the current
// folder, with /proc hidden or not.
Outcome run_as(const std::string& name, bool without_proc) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (without_proc && !hide_proc()) ::_exit(no_namespace);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("program.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("program.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        char path[] = "PATH=/usr/bin:/bin";
        // The leak check of a sanitizer build needs /proc.
        char sanitizer[] = "ASAN_OPTIONS=detect_leaks=0";
        char* environment[] = {path, sanitizer, nullptr};
        char* argv[] = {const_cast<char*>(name.c_str()), nullptr};
        ::alarm(30);
        ::execve(name.c_str(), argv, environment);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = read_whole_file("program.out");
    // Without /proc a sanitizer build's own warnings ("==123==WARNING:
    // reading executable name failed") come too; they are not the
    // program's.
    for (std::string line; const char c : read_whole_file("program.err")) {
        line += c;
        if (c != '\n') continue;
        if (!line.starts_with("==")) outcome.err += line;
        line.clear();
    }
    return outcome;
}

// A program of the window's name in the current folder, as an attacker
// would plant it: it leaves a mark when it runs.
void plant_window_program() {
    write_file("obrobka-window", "#!/bin/sh\ntouch planted-program-ran\n");
    fs::permissions("obrobka-window", fs::perms::owner_all);
}

TEST(WindowStart, NeverFromTheCurrentFolderWithoutProc) {
    const ScratchDir dir("window-start");
    plant_window_program();
    // Started by a relative name: its own path is unknown, and it says so.
    const std::string relative = fs::relative(OBROBKA_PROGRAM, fs::current_path()).string();
    ASSERT_FALSE(relative.starts_with("/"));
    const Outcome by_relative = run_as(relative, true);
    if (by_relative.status == no_namespace) GTEST_SKIP() << "no mount namespace can be had to hide /proc in";
    EXPECT_EQ(by_relative.status, 1);
    EXPECT_EQ(by_relative.err,
              "obrobka: the window's program cannot be found: this program's own path is unknown (no "
              "/proc/self/exe, and it was started by a relative name); start it by its full path\n");
    EXPECT_FALSE(fs::exists("planted-program-ran"));

    // Started by its full path: the window's program beside it runs (and,
    // with no display, says so), not the planted one.
    const Outcome by_path = run_as(OBROBKA_PROGRAM, true);
    EXPECT_EQ(by_path.status, 1);
    EXPECT_NE(by_path.out.find("Graphics hardware not detected"), std::string::npos) << by_path.out << by_path.err;
    EXPECT_FALSE(fs::exists("planted-program-ran"));
}

// A copy of the program with no window's program where it looks, or one
// that may not be run: each path tried is named with its own error.
TEST(WindowStart, AProgramThatCannotBeStartedIsToldByEachPathAndItsError) {
    const ScratchDir dir("window-start");
    fs::create_directories("tree/bin");
    fs::copy_file(OBROBKA_PROGRAM, "tree/bin/obrobka");
    plant_window_program();
    const std::string folder = fs::canonical("tree/bin").string();
    const std::string beside = folder + "/obrobka-window";
    const std::string installed = folder + "/" OBROBKA_WINDOW_FROM_BIN "/obrobka-window";
    const Outcome missing = run_as(folder + "/obrobka", false);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "obrobka: the window's program cannot be started: " + beside +
                               ": No such file or directory; " + installed + ": No such file or directory\n");
    write_file(beside, "#!/bin/sh\ntouch beside-program-ran\n");
    fs::permissions(beside, fs::perms::owner_read | fs::perms::owner_write);
    const Outcome refused = run_as(folder + "/obrobka", false);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "obrobka: the window's program cannot be started: " + beside + ": Permission denied; " +
                               installed + ": No such file or directory\n");
    EXPECT_FALSE(fs::exists("beside-program-ran"));
    EXPECT_FALSE(fs::exists("planted-program-ran"));
}

}  // namespace
}  // namespace obrobka::testing
