#pragma once
// The run's ending by signal: SIGINT and SIGTERM end it with status 0. At a
// key wait no file is open for writing, so the end comes at once (with the
// terminal put back); elsewhere (a report being appended) it is only
// noted, and comes at the next key wait.

namespace obrobka {

// Installs the handlers.
void catch_end_signals();

// True once an ending signal came outside a key wait.
bool end_requested();

// Marks a key wait for the life of the object.
class KeyWait {
public:
    KeyWait();
    ~KeyWait();
    KeyWait(const KeyWait&) = delete;
    KeyWait& operator=(const KeyWait&) = delete;
};

// Within a key wait, a stretch that writes a file (a screenshot): an ending
// signal waits until it is over.
class WritingInKeyWait {
public:
    WritingInKeyWait();
    ~WritingInKeyWait();
    WritingInKeyWait(const WritingInKeyWait&) = delete;
    WritingInKeyWait& operator=(const WritingInKeyWait&) = delete;
};

}  // namespace obrobka
