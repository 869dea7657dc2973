// Long runs of the window tests, outside the test suite:
//   obrobka_soak endings N [SEED]  N random endings from outside, each at a
//                                  random kind of wait, with a summary;
//   obrobka_soak idle SECONDS      the program's CPU use while it waits at
//                                  the main menu.
// The program and its run directory come from the build, or from
// OBROBKA_E2E_PROGRAM and OBROBKA_E2E_RUN_DIR.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "flows.h"

namespace {

using namespace obrobka::e2e;

int usage() {
    std::fprintf(stderr, "usage: obrobka_soak endings N [SEED] | obrobka_soak idle SECONDS\n");
    return 2;
}

int endings(int runs, unsigned seed) {
    std::printf("%d random endings, seed %u\n", runs, seed);
    std::mt19937 random(seed);
    constexpr WaitKind waits[] = {WaitKind::menu,        WaitKind::data_entry,  WaitKind::results,
                                  WaitKind::copy_notice, WaitKind::viewer_page, WaitKind::help};
    constexpr EndKind ends[] = {EndKind::close_window, EndKind::sigterm, EndKind::sigint};
    std::map<std::string, int> tally;
    int failures = 0;
    int reports = 0;
    double slowest = 0;
    double total_seconds = 0;
    const auto launch = default_launch();
    // A fresh server now and then, so that one bad server cannot spoil the rest.
    std::optional<XServer> server;
    for (int run = 1; run <= runs; ++run) {
        if ((run - 1) % 25 == 0) {
            server.reset();
            server.emplace();
        }
        const WaitKind wait = waits[std::uniform_int_distribution<int>(0, 5)(random)];
        const EndKind end = ends[std::uniform_int_distribution<int>(0, 2)(random)];
        const EndingResult result = run_ending(*server, launch, wait, end, random);
        ++tally[std::string(name_of(end)) + " at " + std::string(name_of(wait))];
        if (result.ok) {
            reports += result.reports_added;
            slowest = std::max(slowest, result.exit_seconds);
            total_seconds += result.exit_seconds;
        } else {
            ++failures;
        }
        std::printf("%3d  %-22s at %-20s %s  exit after %.3f s, %d reports added%s%s\n", run,
                    std::string(name_of(end)).c_str(), std::string(name_of(wait)).c_str(), result.ok ? "ok  " : "FAIL",
                    result.exit_seconds, result.reports_added, result.ok ? "" : ": ", result.problem.c_str());
        std::fflush(stdout);
    }
    std::printf("\nendings by kind:\n");
    for (const auto& [kind, count] : tally) std::printf("  %-45s %d\n", kind.c_str(), count);
    const int passed = runs - failures;
    std::printf("\n%d endings: %d passed, %d failed; %d whole reports added; exit after the ending: mean %.3f s, "
                "slowest %.3f s\n",
                runs, passed, failures, reports, passed > 0 ? total_seconds / passed : 0.0, slowest);
    return failures == 0 ? 0 : 1;
}

// CPU time over a wait, as a share of one core.
double cpu_share(Session& session, int seconds, double& wall) {
    const double before = session.cpu_seconds();
    const auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    wall = std::chrono::duration<double>(Clock::now() - started).count();
    return (session.cpu_seconds() - before) / wall;
}

int idle(int seconds) {
    XServer server;
    Session session(server, default_launch());
    start_at_menu(session);
    session.settle();
    double wall = 0;
    const double at_menu = cpu_share(session, seconds, wall);
    bool ok = shows_menu(session.settle());
    std::printf("idle at the main menu for %.1f s: %.3f%% of a core%s\n", wall, 100.0 * at_menu,
                ok ? "" : " (the menu was gone afterwards)");
    // The text screens blink their cursor, the one timer the program has.
    session.type("p");
    session.wait_for("the count prompt", shows_count_prompt);
    const double at_prompt = cpu_share(session, seconds, wall);
    std::printf("idle at the count prompt for %.1f s: %.3f%% of a core\n", wall, 100.0 * at_prompt);
    session.type("0\n");
    ok = ok && shows_menu(session.wait_for("the main menu", shows_menu));
    session.escape();
    const auto status = session.wait_exit(default_timeout);
    return ok && status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "endings") {
            const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                           : static_cast<unsigned>(std::random_device{}());
            return endings(std::atoi(argv[2]), seed);
        }
        if (mode == "idle") return idle(std::atoi(argv[2]));
    } catch (const DriverError& error) {
        std::fprintf(stderr, "obrobka_soak: %s\n", error.what());
        return 1;
    }
    return usage();
}
