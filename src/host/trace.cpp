#include "host/trace.h"

#include <ctime>

namespace obrobka {

std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

Trace::~Trace() {
    if (file_ != nullptr) std::fclose(file_);
}

void Trace::open(const char* path) {
    if (path == nullptr || *path == '\0') return;
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::fopen(path, "w");
    if (file_ == nullptr) std::fprintf(stderr, "obrobka: cannot write the trace %s\n", path);
}

void Trace::key(const std::uint8_t* codes, std::size_t count, bool write_through) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "key %lld", static_cast<long long>(monotonic_ns()));
    for (std::size_t i = 0; i < count; ++i) std::fprintf(file_, " %d", codes[i]);
    std::fputc('\n', file_);
    if (write_through) std::fflush(file_);
}

void Trace::present() {
    if (file_ == nullptr) return;
    std::fprintf(file_, "present %lld\n", static_cast<long long>(monotonic_ns()));
    std::fflush(file_);
}

void Trace::note(const char* what, const std::string& text) {
    if (file_ == nullptr) return;
    std::fprintf(file_, "%s %lld%s%s\n", what, static_cast<long long>(monotonic_ns()), text.empty() ? "" : " ",
                 text.c_str());
    std::fflush(file_);
}

void Trace::flush() {
    if (file_ != nullptr) std::fflush(file_);
}

}  // namespace obrobka
