#pragma once
// Standard error sent to /dev/null for the life of the object: around the
// calls into SDL whose libraries (display, sound) tell standard error of
// every device they do not find, where the program says in its own words
// what failed, or nothing.

namespace obrobka {

class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace obrobka
