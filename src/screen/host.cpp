#include "screen/host.h"

#include <cstdio>
#include <cstdlib>

namespace obrobka {

namespace {

// Without a window: graphics always opens, and a key wait with nothing
// queued means there is nobody to answer, so the run ends.
class HeadlessHost final : public Host {
public:
    bool open_graphics(std::string&) override { return true; }
    void wait_for_key() override { end_program(0); }
    [[noreturn]] void end_program(int status) override { std::exit(status); }
};

// The host module's state: the headless host, and the host in use.
struct HostState {
    HeadlessHost headless;
    Host* current = &headless;
};
HostState state;

}  // namespace

void Host::tell(const std::string& message) { std::fprintf(stderr, "obrobka: %s\n", message.c_str()); }

Host& host() { return *state.current; }

void set_host(Host* new_host) { state.current = new_host != nullptr ? new_host : &state.headless; }

}  // namespace obrobka
