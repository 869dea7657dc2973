// Long runs of the window tests, outside the test suite:
//   obrobka_soak endings N [SEED]  N random endings from outside, each at a
//                                  random kind of wait, with a summary;
//   obrobka_soak passes N [SEED]   N processing passes of random data in one
//                                  run, a copy after each: N exact reports,
//                                  one cursor sprite, and a peak memory
//                                  that stops growing after the tenth pass;
//   obrobka_soak largest [SEED]    one pass of 32767 pairs, pasted, through
//                                  the results, a copy and the viewer;
//   obrobka_soak fill DIR N [SEED] two instances in the one folder DIR, a
//                                  small file system, copying at once N
//                                  times while a filler fills the disk and
//                                  now and then gives some of it back: every
//                                  report shown as copied is in Obrob.txt,
//                                  whole, and the file holds nothing else;
//   obrobka_soak hangups N [SEED]  N runs of obrobka --report on 32767
//                                  pairs, each sent SIGHUP at a random
//                                  moment: Obrob.txt whole or absent;
//   obrobka_soak idle SECONDS      the program's CPU use while it waits at
//                                  the main menu.
// The program and its run directory come from the build, or from
// OBROBKA_E2E_PROGRAM and OBROBKA_E2E_SHIPPED_DIR.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flows.h"

namespace {

using namespace obrobka::e2e;

int usage() {
    std::fprintf(stderr,
                 "usage: obrobka_soak endings N [SEED] | obrobka_soak passes N [SEED] | obrobka_soak largest [SEED] | "
                 "obrobka_soak fill DIR N [SEED] | obrobka_soak hangups N [SEED] | obrobka_soak idle SECONDS\n");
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
    std::printf(
        "\n%d endings: %d passed, %d failed; %d whole reports added; exit after the ending: mean %.3f s, "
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

// The program's resident memory now, by kind of mapping (from its smaps),
// in KiB: so that a step of the peak can be put down to the heap, the other
// anonymous memory (the allocator's large blocks, the libraries' own), the
// stack, shared memory (the window's picture with the X server) or files.
struct Resident {
    long heap = 0, anonymous = 0, stack = 0, shared = 0, files = 0;
};

Resident resident_kib(const Session& session) {
    std::ifstream smaps("/proc/" + std::to_string(session.pid()) + "/smaps");
    Resident resident;
    long* kind = nullptr;
    std::string line;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            if (kind != nullptr) *kind += std::strtol(line.c_str() + 4, nullptr, 10);
            continue;
        }
        // A mapping's line: its range, then its permissions, offset, device,
        // inode and name.
        const auto dash = line.find('-');
        if (dash == std::string::npos || dash == 0 || line.find_first_not_of("0123456789abcdef") != dash) continue;
        std::string name;
        const auto inode_end = [&] {
            std::size_t at = 0;
            for (int field = 0; field < 5 && at != std::string::npos; ++field) {
                at = line.find(' ', line.find_first_not_of(' ', at));
            }
            return at;
        }();
        if (inode_end != std::string::npos) {
            const auto start = line.find_first_not_of(' ', inode_end);
            if (start != std::string::npos) name = line.substr(start);
        }
        if (name == "[heap]") {
            kind = &resident.heap;
        } else if (name == "[stack]") {
            kind = &resident.stack;
        } else if (name.empty() || name[0] == '[') {
            kind = &resident.anonymous;
        } else if (name.rfind("/SYSV", 0) == 0 || name.rfind("/dev/shm/", 0) == 0 || name.rfind("/memfd:", 0) == 0) {
            kind = &resident.shared;
        } else {
            kind = &resident.files;
        }
    }
    return resident;
}

std::string resident_change(const Resident& now, const Resident& before) {
    char text[160];
    std::snprintf(text, sizeof text, "heap %+ld, other anonymous %+ld, stack %+ld, shared %+ld, files %+ld KiB",
                  now.heap - before.heap, now.anonymous - before.anonymous, now.stack - before.stack,
                  now.shared - before.shared, now.files - before.files);
    return text;
}

// Whether the program was built with AddressSanitizer, so that its exit
// runs LeakSanitizer.
bool sanitized(const Launch& launch) { return read_bytes(launch.program).find("__asan_init") != std::string::npos; }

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
        // A line at a time, as a typist's keys come: the whole pass sent at
        // once would wait in the window libraries' event queues, which keep
        // what such a backlog took (up to 280 KiB of peak memory seen for a
        // few hundred keys behind).
        std::size_t from = 0;
        while (from < pass.text.size()) {
            const std::size_t end = pass.text.find('\n', from);
            session.type(std::string_view(pass.text).substr(from, end + 1 - from));
            session.wait_arrived(timeout);
            from = end + 1;
        }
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
        problem =
            "Obrob.txt holds " + std::to_string(bodies->size()) + " reports, not " + std::to_string(expected.size());
        return false;
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if ((*bodies)[i] != expected[i]) {
            const auto [mine, theirs] =
                std::mismatch(expected[i].begin(), expected[i].end(), (*bodies)[i].begin(), (*bodies)[i].end());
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

// The peak memory still grows by a few pages after the tenth pass, ever
// more rarely, as the C library's heap finds its working size among blocks
// of changing sizes (20 to 60 KiB by pass 100 on this machine, 12 to 20 KiB
// over the next 900, all of it in the heap): 32 pages of 4 KiB allow for that, while
// a leak of 150 bytes a pass, less than one pass's arrays and report,
// passes it over 990 passes.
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
    long last_peak = 0;
    Resident last_resident;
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
            // Each step of the peak after the first pass, with the pass that
            // made it, so that a growth can be put down to its cause.
            const long peak = peak_kib(session);
            const Resident resident = resident_kib(session);
            if (pass > 1 && peak > last_peak) {
                std::printf(
                    "  pass %d (%d pairs, %s): peak memory %ld KiB, %+ld KiB; resident since the last step: %s\n", pass,
                    static_cast<int>(data.x.size()), typed ? "typed" : "pasted", peak, peak - last_peak,
                    resident_change(resident, last_resident).c_str());
            }
            if (pass == 1 || peak > last_peak) last_resident = resident;
            last_peak = peak;
            if (pass == 10) peak_at_ten = peak;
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
        std::printf("peak memory (VmHWM): %ld KiB after pass 10, %ld KiB at the end (slack %ld KiB)\n", peak_at_ten,
                    peak_at_end, peak_slack_kib);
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
        std::printf(
            "entry of %d pairs to the results: %.1f s; %zu bytes of report; %d viewer pages checked; peak "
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

// One of the two instances of the filling run, with a server of its own so
// that each has the keyboard's focus.
struct Copier {
    std::string name;
    std::unique_ptr<XServer> server;
    std::unique_ptr<Session> session;
    std::string body;  // its report up to the date line
    int copied = 0;    // copies shown as made
    int failed = 0;    // copies shown as failed
};

// The filler's size changed by delta bytes, as far as the disk allows.
void change_filler(const std::filesystem::path& filler, long delta) {
    const long size = std::filesystem::exists(filler) ? static_cast<long>(std::filesystem::file_size(filler)) : 0;
    if (delta < 0) {
        std::filesystem::resize_file(filler, static_cast<std::uintmax_t>(std::max(0L, size + delta)));
        return;
    }
    std::ofstream out(filler, std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    for (long written = 0; written < delta && out; written += 4096) out.write(block.data(), block.size());
}

int fill(const std::filesystem::path& dir, int rounds, unsigned seed) {
    std::printf("two instances copying %d times while %s fills, seed %u\n", rounds, dir.c_str(), seed);
    std::fflush(stdout);
    const auto started = Clock::now();
    std::mt19937 random(seed);
    Launch launch = default_launch();
    launch.work_dir = dir;
    const std::filesystem::path results = dir / "Obrob.txt";
    const std::filesystem::path filler = dir / "filler";
    std::filesystem::remove(results);
    std::filesystem::remove(filler);
    std::vector<Copier> copiers(2);
    copiers[0].name = "A";
    copiers[1].name = "B";
    std::string problem;
    int both_failed = 0;
    int one_failed = 0;
    try {
        std::uniform_int_distribution<int> pairs(500, 3000);
        for (Copier& copier : copiers) {
            copier.server = std::make_unique<XServer>();
            copier.session = std::make_unique<Session>(*copier.server, launch);
            start_at_menu(*copier.session);
            copier.session->type("p");
            const RandomPass data = random_pass(pairs(random), random);
            enter_pass(*copier.session, data, false, std::chrono::milliseconds(120'000));
            copier.body = expected_report_body(data.x, data.y);
        }
        // The disk nearly full from the start, about a megabyte left.
        change_filler(filler, static_cast<long>(std::filesystem::space(dir).available) - 1'000'000);
        bool last_both_failed = false;
        for (int round = 1; round <= rounds; ++round) {
            // The disk fills; once it refuses both copies, some of it is
            // given back, so that the copies go on meeting its edge.
            change_filler(filler, last_both_failed ? -std::uniform_int_distribution<long>(100'000, 600'000)(random)
                                                   : std::uniform_int_distribution<long>(0, 200'000)(random));
            for (Copier& copier : copiers) copier.session->type("c");
            int failures = 0;
            for (Copier& copier : copiers) {
                Session& session = *copier.session;
                const Shot shot = session.wait_for("the copy notice or the copy's failure", [](const Shot& shown) {
                    return shows_copy_notice(shown) || shows_copy_failure(shown);
                });
                if (shows_copy_failure(shot)) {
                    ++copier.failed;
                    ++failures;
                    session.type(" ");
                    session.wait_for("the results screen again", [](const Shot& shown) {
                        return shows_results(shown) && !shows_copy_failure(shown);
                    });
                } else {
                    ++copier.copied;
                    leave_notice(session);
                }
            }
            last_both_failed = failures == 2;
            both_failed += failures == 2 ? 1 : 0;
            one_failed += failures == 1 ? 1 : 0;
        }
        for (Copier& copier : copiers) {
            Session& session = *copier.session;
            session.escape();
            session.wait_for("the main menu", shows_menu);
            std::string ending;
            if (!end_from_menu(session, ending)) problem += copier.name + ": " + ending + "; ";
        }
        const auto bodies = report_bodies(read_bytes(results));
        if (!bodies) {
            problem += "Obrob.txt holds something that is not a whole report; ";
        } else {
            for (const Copier& copier : copiers) {
                const auto found = std::count(bodies->begin(), bodies->end(), copier.body);
                if (found != copier.copied) {
                    problem += "Obrob.txt holds " + std::to_string(found) + " reports of " + copier.name +
                               ", shown as copied " + std::to_string(copier.copied) + "; ";
                }
            }
            if (bodies->size() != static_cast<std::size_t>(copiers[0].copied + copiers[1].copied)) {
                problem += "Obrob.txt holds " + std::to_string(bodies->size()) + " reports in all; ";
            }
        }
        if (copiers[0].failed + copiers[1].failed == 0) problem += "the disk never refused a copy; ";
    } catch (const DriverError& error) {
        problem = error.what();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    for (const Copier& copier : copiers) {
        std::printf("  %s: report of %zu bytes, %d copies shown as made, %d shown as failed\n", copier.name.c_str(),
                    copier.body.size() + 48, copier.copied, copier.failed);
    }
    std::printf("%d rounds: %d with one copy refused, %d with both; Obrob.txt %ju bytes; %s, %.1f s\n", rounds,
                one_failed, both_failed,
                std::filesystem::exists(results) ? std::filesystem::file_size(results) : std::uintmax_t{0},
                problem.empty() ? "every report shown as copied is whole in Obrob.txt" : "FAIL", seconds);
    if (!problem.empty()) std::printf("  %s\n", problem.c_str());
    return problem.empty() ? 0 : 1;
}

// One run of obrobka --report in dir, sent SIGHUP after delay (none when
// negative); its wait status.
int report_run(const Launch& launch, const std::filesystem::path& dir, std::chrono::microseconds delay) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) throw DriverError("fork failed");
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_RDWR);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::signal(SIGHUP, SIG_DFL);
        ::execl(launch.program.c_str(), launch.program.c_str(), "--report", "pairs.txt", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (delay.count() >= 0) {
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGHUP);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) throw DriverError("waitpid failed");
    return status;
}

// A hang-up at any moment of a report's copy, the largest: the program ends
// with status 0, or 129 when the signal ended the run, and Obrob.txt holds
// the whole report or does not exist. A
// signal that comes before the program has set its handlers (while the
// system starts it and the dynamic loader maps its libraries) ends it by
// the default action, and then nothing can have been written.
int hangups(int runs, unsigned seed) {
    const auto launch = default_launch();
    std::printf("%d hang-ups of obrobka --report on 32767 pairs, seed %u\n", runs, seed);
    std::fflush(stdout);
    std::mt19937 random(seed);
    const TempDir dir("obrobka-hangups");
    std::string pairs;
    std::uniform_int_distribution<int> value(-100000, 100000);
    for (int i = 0; i < 32767; ++i) pairs += std::to_string(value(random)) + " " + std::to_string(value(random)) + "\n";
    write_bytes(dir.path() / "pairs.txt", pairs);
    const std::filesystem::path results = dir.path() / "Obrob.txt";
    const auto started = Clock::now();
    if (report_run(launch, dir.path(), std::chrono::microseconds(-1)) != 0)
        throw DriverError("obrobka --report failed");
    const auto one_run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    const auto bodies = report_bodies(read_bytes(results));
    if (!bodies || bodies->size() != 1) throw DriverError("obrobka --report gave no one report");
    const std::string whole = bodies->front();
    std::printf("one run %.1f ms, a report of %ju bytes; the signals come 0 to %.1f ms after the start\n",
                static_cast<double>(one_run.count()) / 1000.0, std::filesystem::file_size(results),
                1.5 * static_cast<double>(one_run.count()) / 1000.0);
    std::uniform_int_distribution<long> moment(0, one_run.count() * 3 / 2);
    int kept = 0, absent = 0, before_handlers = 0, failures = 0;
    for (int run = 1; run <= runs; ++run) {
        std::filesystem::remove(results);
        const auto delay = std::chrono::microseconds(moment(random));
        const int status = report_run(launch, dir.path(), delay);
        const bool exists = std::filesystem::exists(results);
        std::string problem;
        // Status 0 when the signal came after the run was done; 128 + SIGHUP
        // when it ended the run (after the report, or before it began).
        if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + SIGHUP)) {
            if (!exists) {
                ++absent;
            } else if (const auto found = report_bodies(read_bytes(results)); found && *found == std::vector{whole}) {
                ++kept;
            } else {
                problem = "Obrob.txt holds " + std::to_string(std::filesystem::file_size(results)) +
                          " bytes, not the whole report";
            }
        } else if (WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP && !exists) {
            ++before_handlers;
        } else {
            problem = "wait status " + std::to_string(status) + (exists ? ", Obrob.txt there" : "");
        }
        if (!problem.empty()) {
            ++failures;
            std::printf("  run %d, SIGHUP after %ld us: %s\n", run, static_cast<long>(delay.count()), problem.c_str());
        }
    }
    std::printf(
        "%d hang-ups: %d with the report whole, %d before it was begun, %d before the handlers were set "
        "(default action, no file); %d failed\n",
        runs, kept, absent, before_handlers, failures);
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
        if (mode == "fill") {
            if (argc < 4) return usage();
            const unsigned seed = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10))
                                           : static_cast<unsigned>(std::random_device{}());
            return fill(argv[2], std::atoi(argv[3]), seed);
        }
        if (mode == "hangups") {
            const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10))
                                           : static_cast<unsigned>(std::random_device{}());
            return hangups(std::atoi(argv[2]), seed);
        }
        if (mode == "idle") return idle(std::atoi(argv[2]));
    } catch (const DriverError& error) {
        std::fprintf(stderr, "obrobka_soak: %s\n", error.what());
        return 1;
    }
    return usage();
}
