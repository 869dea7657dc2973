// Long runs of the window tests, outside the test suite:
//   obrobka_soak endings N [SEED]  N random endings from outside, each at a
//                                  random kind of wait, with a summary;
//   obrobka_soak passes N [SEED]   N processing passes of random data in one
//                                  run, a copy after each: N exact reports,
//                                  one cursor sprite, and a peak memory
//                                  that stops growing after the tenth pass;
//   obrobka_soak largest [SEED]    one pass of 32767 pairs, pasted, through
//                                  the results, a copy and the viewer;
//   obrobka_soak idle SECONDS      the program's CPU use while it waits at
//                                  the main menu.
// The program and its run directory come from the build, or from
// OBROBKA_E2E_PROGRAM and OBROBKA_E2E_SHIPPED_DIR.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "flows.h"

namespace {

using namespace obrobka::e2e;

int usage() {
    std::fprintf(stderr,
                 "usage: obrobka_soak endings N [SEED] | obrobka_soak passes N [SEED] | obrobka_soak largest [SEED] | "
                 "obrobka_soak idle SECONDS\n");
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

// The program's peak resident memory so far (VmHWM), in KiB.
long peak_kib(const Session& session) {
    const std::string status = read_bytes("/proc/" + std::to_string(session.pid()) + "/status");
    const auto at = status.find("VmHWM:");
    if (at == std::string::npos) throw DriverError("no VmHWM in the program's status");
    return std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// Whether the program was built with AddressSanitizer, so that its exit
// runs LeakSanitizer.
bool sanitized(const Launch& launch) {
    return read_bytes(launch.program).find("__asan_init") != std::string::npos;
}

// The end of a run from the main menu: Esc, status 0, and nothing from the
// sanitizers on standard error.
bool end_from_menu(Session& session, std::string& problem) {
    session.escape();
    const auto status = session.wait_exit(default_timeout);
    const std::string output = session.output();
    if (status != 0) {
        problem = "the program ended with " + session.end_description() + "\n" + output;
    } else if (output.find("Sanitizer") != std::string::npos || output.find("runtime error") != std::string::npos) {
        problem = "the sanitizers reported:\n" + output;
    }
    return problem.empty();
}

// Enters a pass at the count prompt, pasted or typed, and waits for the
// results screen.
void enter_pass(Session& session, const RandomPass& pass, bool typed, std::chrono::milliseconds timeout) {
    session.wait_for("the count prompt", shows_count_prompt);
    if (typed) {
        session.type(pass.text);
    } else {
        session.paste(pass.text, timeout);
    }
    session.wait_for("the results screen", shows_results, timeout);
}

// Checks the results file against the expected reports, one for one.
bool check_reports(const Session& session, const std::vector<std::string>& expected, std::string& problem) {
    const std::string file = read_bytes(session.work_dir() / "Obrob.txt");
    const auto bodies = report_bodies(file);
    if (!bodies) {
        problem = "Obrob.txt holds something that is not a report with its date line";
        return false;
    }
    if (bodies->size() != expected.size()) {
        problem = "Obrob.txt holds " + std::to_string(bodies->size()) + " reports, not " + std::to_string(expected.size());
        return false;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if ((*bodies)[i] != expected[i]) {
            const auto [mine, theirs] = std::mismatch(expected[i].begin(), expected[i].end(), (*bodies)[i].begin(),
                                                      (*bodies)[i].end());
            const auto from = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, mine - expected[i].begin() - 40));
            problem = "report " + std::to_string(i + 1) + " differs; expected ..." + expected[i].substr(from, 80) +
                      "\nfound ..." + (*bodies)[i].substr(from, 80);
            return false;
        }
    }
    return true;
}

// The cursor sprite as the menu shows it: its white pixels relative to the
// first of them, so that the same sprite anywhere compares equal.
std::vector<std::pair<int, int>> sprite_shape(const Shot& menu) {
    auto pixels = white_pixels(menu);
    if (pixels.empty()) return pixels;
    const auto origin = pixels.front();
    for (auto& [px, py] : pixels) {
        px -= origin.first;
        py -= origin.second;
    }
    return pixels;
}

// The peak memory still grows by a few pages after the tenth pass, once, as
// the allocator and the window's libraries settle (48 to 68 KiB by pass 100
// on this machine, then 4 KiB over the next 900): 32 pages of 4 KiB allow
// for that, while a leak of 150 bytes a pass, less than one pass's arrays
// and report, passes it over 990 passes.
constexpr long peak_slack_kib = 128;

int passes(int count, unsigned seed) {
    const auto launch = default_launch();
    const bool leak_check = sanitized(launch);
    std::printf("%d passes in one run, seed %u, program %s%s\n", count, seed, launch.program.c_str(),
                leak_check ? " (with LeakSanitizer)" : "");
    std::fflush(stdout);
    const auto started = Clock::now();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pairs(1, 50);
    XServer server;
    Session session(server, launch);
    std::vector<std::string> expected;
    long peak_at_ten = 0;
    std::string problem;
    int typed_passes = 0;
    std::size_t exact = 0;
    try {
        start_at_menu(session);
        const auto sprite = sprite_shape(session.settle());
        session.type("p");
        for (int pass = 1; pass <= count; ++pass) {
            // The first pass has the largest count, so that the peak after
            // the tenth has seen the largest arrays and report.
            const RandomPass data = random_pass(pass == 1 ? 50 : pairs(random), random);
            // Every eighth pass is typed key by key, the others pasted.
            const bool typed = pass % 8 == 2;
            typed_passes += typed ? 1 : 0;
            enter_pass(session, data, typed, default_timeout);
            copy_by_key(session);
            leave_notice(session);
            expected.push_back(expected_report_body(data.x, data.y));
            if (pass == 10) peak_at_ten = peak_kib(session);
            if (pass % 100 == 0) {
                std::printf("  %d passes, %.0f s, peak memory %ld KiB\n", pass,
                            std::chrono::duration<double>(Clock::now() - started).count(), peak_kib(session));
                std::fflush(stdout);
            }
            // The results cursor starts inside "Next processing of array".
            if (pass < count) session.enter();
        }
        session.escape();
        const Shot menu = session.wait_for("the main menu", shows_menu);
        if (sprite.empty() || sprite_shape(menu) != sprite) problem = "the menu does not show the one cursor sprite";
        const long peak_at_end = peak_kib(session);
        std::printf("peak memory (VmHWM): %ld KiB after pass 10, %ld KiB at the end (slack %ld KiB)\n",
                    peak_at_ten, peak_at_end, peak_slack_kib);
        if (count >= 10 && peak_at_end > peak_at_ten + peak_slack_kib) {
            // The sanitizers' allocator keeps freed blocks in quarantine, so
            // its peak grows by design.
            if (leak_check) {
                std::printf("  (grows under AddressSanitizer's quarantine; not counted)\n");
            } else {
                problem = "the peak memory grew by " + std::to_string(peak_at_end - peak_at_ten) + " KiB after pass 10";
            }
        }
        std::string ending;
        if (!end_from_menu(session, ending)) problem += (problem.empty() ? "" : "; ") + ending;
        std::string reports;
        if (check_reports(session, expected, reports)) {
            exact = expected.size();
        } else {
            problem += (problem.empty() ? "" : "; ") + reports;
        }
    } catch (const DriverError& error) {
        problem = std::string("after ") + std::to_string(expected.size()) + " passes: " + error.what();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("%d passes (%d typed, %d pasted): %zu reports in Obrob.txt, each exact; %s, %.1f s\n", count,
                typed_passes, count - typed_passes, exact, problem.empty() ? "ok" : "FAIL", seconds);
    if (!problem.empty()) std::printf("  %s\n  (files kept in %s)\n", problem.c_str(), session.keep_files().c_str());
    return problem.empty() ? 0 : 1;
}

int largest(unsigned seed) {
    constexpr int count = 32767;
    constexpr auto slow = std::chrono::milliseconds(300'000);
    const auto launch = default_launch();
    std::printf("one pass of %d pairs, seed %u, program %s%s\n", count, seed, launch.program.c_str(),
                sanitized(launch) ? " (with LeakSanitizer)" : "");
    std::fflush(stdout);
    const auto started = Clock::now();
    std::mt19937 random(seed);
    const RandomPass data = random_pass(count, random);
    const std::string body = expected_report_body(data.x, data.y);
    XServer server;
    Session session(server, launch);
    std::string problem;
    int pages = 0;
    try {
        start_at_menu(session);
        session.type("p");
        enter_pass(session, data, false, slow);
        const double entered = std::chrono::duration<double>(Clock::now() - started).count();
        copy_by_key(session);
        leave_notice(session);
        session.escape();
        session.wait_for("the main menu", shows_menu);
        std::string reports;
        if (!check_reports(session, {body}, reports)) throw DriverError(reports);
        // The viewer on the results file: the first pages, each line as the
        // report holds it.
        const auto lines = viewer_lines(read_bytes(session.work_dir() / "Obrob.txt"));
        session.type("l");
        for (pages = 1; pages <= 4; ++pages) {
            const std::size_t first = static_cast<std::size_t>(pages - 1) * 22;
            session.wait_for("viewer page " + std::to_string(pages),
                             [&](const Shot& shot) { return shows_viewer_lines(shot, lines, first); });
            if (pages < 4) session.type(" ");
        }
        session.escape();
        session.wait_for("the main menu", shows_menu);
        std::printf("entry of %d pairs to the results: %.1f s; %zu bytes of report; %d viewer pages checked; peak "
                    "memory %ld KiB\n",
                    count, entered, body.size() + 48, pages - 1, peak_kib(session));
        end_from_menu(session, problem);
    } catch (const DriverError& error) {
        problem = error.what();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("largest pass: %s, %.1f s\n", problem.empty() ? "ok" : "FAIL", seconds);
    if (!problem.empty()) std::printf("  %s\n  (files kept in %s)\n", problem.c_str(), session.keep_files().c_str());
    return problem.empty() ? 0 : 1;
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
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "largest") {
            return largest(argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                    : static_cast<unsigned>(std::random_device{}()));
        }
        if (argc < 3) return usage();
        if (mode == "endings") {
            const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                           : static_cast<unsigned>(std::random_device{}());
            return endings(std::atoi(argv[2]), seed);
        }
        if (mode == "passes") {
            const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                           : static_cast<unsigned>(std::random_device{}());
            return passes(std::atoi(argv[2]), seed);
        }
        if (mode == "idle") return idle(std::atoi(argv[2]));
    } catch (const DriverError& error) {
        std::fprintf(stderr, "obrobka_soak: %s\n", error.what());
        return 1;
    }
    return usage();
}
