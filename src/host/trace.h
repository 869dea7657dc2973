#pragma once
// The monotonic clock the window keeps its time by, and the trace it writes
// when OBROBKA_TRACE names a file: one line per key received
// ("key <ns> <codes>"; a pasted line is one such key) and per picture
// presented ("present <ns>"), and a line for other happenings ("<what> <ns>
// <text>", such as a dropped file, a beep sounded ("beep <ns>", no text), a
// change of the window's title ("title <ns> <title>"), or a paste that typed
// nothing: "paste <ns> refused" where no text is read,
// "paste <ns> undelivered: <reason>"), each written through at once so that
// a run ended by a signal loses nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace obrobka {

// Nanoseconds of the monotonic clock.
std::int64_t monotonic_ns();

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Starts the trace into the file at path, emptied; a null or empty path
    // leaves it off. A path that is no regular file (a named pipe, a
    // device), and a file that cannot be written, are told on standard
    // error and leave it off; nothing waits for them.
    void open(const char* path);
    // Starts the trace on standard output (the page's console).
    void open_standard_output();

    // A pasted line is written through only with the next picture or the
    // paste's end (write_through false), so that tracing does not slow the
    // paste down.
    void key(const std::uint8_t* codes, std::size_t count, bool write_through = true);
    void present();
    void note(const char* what, const std::string& text);
    void flush();

private:
    void close();
    std::FILE* file_ = nullptr;
};

}  // namespace obrobka
