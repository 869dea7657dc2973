#pragma once
// The program run as a user runs it from a shell, for the command-line
// tests: no display, its exit status, and what it wrote on each stream.

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace obrobka::testing {

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline std::string drain(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// The reports with each date line's time blanked: the program takes the
// clock's time.
inline std::string without_dates(std::string text) {
    const std::string label = "     Data and time: ";
    for (std::size_t at = 0; (at = text.find(label, at)) != std::string::npos;) {
        at += label.size();
        const std::size_t end = text.find("\r\n", at);
        text.replace(at, end - at, "(date)");
    }
    return text;
}

// The command that starts the program: itself, or, in a build for another
// architecture, the emulator that runs it (qemu-user) and the program.
#ifndef OBROBKA_EMULATOR
#define OBROBKA_EMULATOR ""
#endif
inline std::vector<std::string> program_command(const char* program = OBROBKA_PROGRAM) {
    if (OBROBKA_EMULATOR[0] == '\0') return {program};
    return {OBROBKA_EMULATOR, program};
}

// Runs the command (program_command()) with the arguments in a child:
// argv, and an environment without a display.
[[noreturn]] inline void exec_command(const std::vector<std::string>& command,
                                      const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/bin:/bin";
    char* environment[] = {path, nullptr};
    ::execve(argv[0], argv.data(), environment);
    ::_exit(127);
}

// Runs the program (or another command) with the arguments, the input file
// as its standard input, and an environment without a display; its standard
// output goes to output when one is named.
inline Outcome run_command(const std::vector<std::string>& command, const std::vector<std::string>& arguments,
                           const char* input = "/dev/null", const char* output = nullptr) {
    const std::string out_name = output != nullptr ? output : "program.out";
    const std::string err_name = "program.err";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open(input, O_RDONLY);
        const int out = ::open(out_name.c_str(), O_WRONLY | O_CREAT | (output == nullptr ? O_TRUNC : 0), 0644);
        const int err = ::open(err_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::alarm(30);
        exec_command(command, arguments);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (output == nullptr) {
        outcome.out = drain(::open(out_name.c_str(), O_RDONLY));
        ::unlink(out_name.c_str());
    }
    outcome.err = drain(::open(err_name.c_str(), O_RDONLY));
    ::unlink(err_name.c_str());
    return outcome;
}

inline Outcome run_program(const std::vector<std::string>& arguments, const char* input = "/dev/null",
                           const char* output = nullptr) {
    return run_command(program_command(), arguments, input, output);
}

// Starts the program with the arguments, its standard output and error
// into program.out and program.err, and returns at once: for a test that
// ends it from outside.
inline pid_t start_program(const std::vector<std::string>& arguments) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open("program.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open("program.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::alarm(30);
        exec_command(program_command(), arguments);
    }
    return child;
}

}  // namespace obrobka::testing
