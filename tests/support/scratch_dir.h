#pragma once
// Helpers of the file tests: an empty working directory for each test, files
// written byte for byte, the shipped files of the run directory, and a run
// without the privileges of root, so that a file the user may not read can
// be made even when the tests run as root.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace obrobka::testing {

// Makes an empty directory the current one for the life of the object.
class ScratchDir {
public:
    explicit ScratchDir(std::string_view tag) {
        old_ = std::filesystem::current_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("obrobka-") + std::string(tag) + "-" + std::to_string(::getpid());
        if (test != nullptr) name += std::string("-") + test->test_suite_name() + "-" + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::permissions(path_, std::filesystem::perms(0755));
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

inline void write_file(const std::string& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << name;
}

// What was written to a temporary stream (std::tmpfile), which is closed.
inline std::string stream_text(std::FILE* stream) {
    std::rewind(stream);
    std::string text;
    for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
    std::fclose(stream);
    return text;
}

inline std::string read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the current directory holds: each entry by name, with the bytes of
// a regular file (its size alone past 1 MiB) or the kind of anything else.
// Read with root's rights, so an unreadable file is read all the same.
inline std::map<std::string, std::string> directory_contents() {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        const auto status = std::filesystem::symlink_status(entry.path());
        if (std::filesystem::is_regular_file(status)) {
            const auto size = std::filesystem::file_size(entry.path());
            contents[name] = size > (1U << 20) ? "size " + std::to_string(size) : read_whole_file(entry.path());
        } else if (std::filesystem::is_directory(status)) {
            contents[name] =
                "directory of " + std::to_string(std::distance(std::filesystem::directory_iterator(entry.path()),
                                                               std::filesystem::directory_iterator()));
        } else {
            contents[name] = "special " + std::to_string(static_cast<int>(status.type()));
        }
    }
    return contents;
}

// The directory the build lays out with the shipped files: named by the test
// runner, else beside the test binary's folder.
inline std::filesystem::path shipped_dir() {
    if (const char* dir = std::getenv("OBROBKA_TEST_SHIPPED_DIR")) return dir;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "shipped";
}

enum class Privileges { keep, give_up_root };

// Runs fn in a child process and returns its result (0..255); a child that
// does not end by itself within the watchdog's time, or dies, gives 255.
// With give_up_root the child first becomes the unprivileged user "nobody"
// (65534), so that a file the user may not read stays unread even when the
// tests run as root; nothing is returned, with the reason in why_not, when
// that cannot be done here. Without root the child runs as it is.
inline std::optional<int> run_in_child(const std::function<int()>& fn, Privileges privileges, std::string& why_not) {
    constexpr unsigned watchdog_seconds = 30;
    int report[2];
    if (::pipe(report) != 0) {
        why_not = "no pipe";
        return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        why_not = "fork failed";
        return std::nullopt;
    }
    if (child == 0) {
        ::close(report[0]);
        if (privileges == Privileges::give_up_root && ::geteuid() == 0) {
            const gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
                ::setresuid(nobody, nobody, nobody) != 0) {
                const char refused = 'r';
                (void)!::write(report[1], &refused, 1);
                ::_exit(0);
            }
        }
        const char ready = 'u';
        (void)!::write(report[1], &ready, 1);
        ::close(report[1]);
        ::alarm(watchdog_seconds);
        const int result = fn();
        std::fflush(nullptr);
        ::_exit(result);
    }
    ::close(report[1]);
    char state = 0;
    const bool told = ::read(report[0], &state, 1) == 1;
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!told || state == 'r') {
        why_not = "the privileges of root cannot be given up in this environment";
        return std::nullopt;
    }
    if (!WIFEXITED(status)) return 255;
    return WEXITSTATUS(status);
}

}  // namespace obrobka::testing
