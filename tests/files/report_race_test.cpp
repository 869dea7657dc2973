// The results file under other writers and signals: two instances copying at
// once, a writer that takes no lock, a file created meanwhile, and an ending
// signal in the middle of a copy. Each order of events is made certain with
// the append's fault hook, which this test binary alone defines: a hook
// blocks one process at a chosen step until the test lets it go, or makes its
// write fail part of the way through.

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/end_signals.h"
#include "files/append_faults.h"
#include "files/report.h"
#include "shell/batch_report.h"
#include "support/scratch_dir.h"
#include "support/script_host.h"

namespace obrobka {

namespace {
std::function<int(AppendStep)> fault_hook;
}  // namespace

int append_fault(AppendStep step) { return fault_hook ? fault_hook(step) : -1; }

namespace testing {
namespace {

// Two reports of different lengths, larger than a pipe's buffer would hide.
const std::string report_a = "\r\nthe report of A\r\n" + std::string(70000, 'a') + "\r\n";
const std::string report_b = "\r\nthe report of B\r\n" + std::string(50000, 'b') + "\r\n";

class Channel {
public:
    Channel() { EXPECT_EQ(::pipe2(ends_, O_CLOEXEC), 0); }
    ~Channel() {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    void send(char c) const { (void)!::write(ends_[1], &c, 1); }
    // The next byte, or 0 when none comes within the time.
    char receive(int timeout_ms = 30000) const {
        pollfd ready{ends_[0], POLLIN, 0};
        if (::poll(&ready, 1, timeout_ms) != 1) return 0;
        char c = 0;
        return ::read(ends_[0], &c, 1) == 1 ? c : 0;
    }

private:
    int ends_[2] = {-1, -1};
};

// Runs the append in a child process: exit 0 appended, 1 refused.
pid_t append_in_child(const std::string& bytes, std::function<int(AppendStep)> hook, const Channel* done = nullptr) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(60);
        fault_hook = std::move(hook);
        const bool appended = append_to_results_file(bytes).landed;
        if (done != nullptr) done->send('d');
        ::_exit(appended ? 0 : 1);
    }
    return child;
}

int exit_status(pid_t child) {
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A copies first and stops with the lock held and the old length read; B
// then copies. Only once B is waiting for the lock (or, without one, has
// finished) does A go on, to fail half-way through its write and roll back.
// B's report, shown to its user as copied, must be in the file.
TEST(ReportRace, AFailingCopyNeverRemovesAnotherInstancesReport) {
    const struct {
        const char* name;
        bool existing;
    } cases[] = {{"an existing file", true}, {"a file A creates", false}};
    for (const auto& c : cases) {
        const ScratchDir dir("race");
        const std::string old = c.existing ? "\r\nolder\r\n" : "";
        if (c.existing) write_file("Obrob.txt", old);
        const Channel a_paused, a_go, b_state;
        const pid_t a = append_in_child(report_a, [&](AppendStep step) {
            if (step == AppendStep::length_read) {
                a_paused.send('p');
                a_go.receive();
            }
            return step == AppendStep::write ? static_cast<int>(report_a.size() / 2) : -1;
        });
        ASSERT_EQ(a_paused.receive(), 'p') << c.name;
        const pid_t b = append_in_child(
            report_b,
            [&](AppendStep step) {
                if (step == AppendStep::lock_busy) b_state.send('w');
                return -1;
            },
            &b_state);
        const char b_first = b_state.receive();
        a_go.send('g');
        EXPECT_EQ(exit_status(a), 1) << c.name << ": A's copy fails";
        EXPECT_EQ(exit_status(b), 0) << c.name << ": B's copy succeeds";
        EXPECT_EQ(b_first, 'w') << c.name << ": B waits for A's lock";
        EXPECT_EQ(read_whole_file("Obrob.txt"), old + report_b) << c.name;
    }
}

// A writer that takes no lock appends while a copy fails: its lines stay,
// and so does the part of the report that went in after them.
TEST(ReportRace, AWriterWithoutTheLockKeepsItsLines) {
    const std::string foreign = "a line from elsewhere\r\n";
    for (const bool existing : {true, false}) {
        const ScratchDir dir("foreign");
        const std::string old = existing ? "\r\nolder\r\n" : "";
        if (existing) write_file("Obrob.txt", old);
        fault_hook = [&](AppendStep step) {
            if (step != AppendStep::write) return -1;
            const int other = ::open("Obrob.txt", O_WRONLY | O_APPEND | O_CLOEXEC);
            EXPECT_GE(other, 0);
            EXPECT_EQ(::write(other, foreign.data(), foreign.size()), static_cast<ssize_t>(foreign.size()));
            ::close(other);
            return 1000;
        };
        EXPECT_FALSE(append_to_results_file(report_a));
        fault_hook = nullptr;
        EXPECT_EQ(read_whole_file("Obrob.txt"), old + foreign + report_a.substr(0, 1000))
            << (existing ? "existing file" : "new file");
    }
}

// The rollback of a lone failing copy still leaves the file as it was.
TEST(ReportRace, ALoneFailingCopyIsRolledBack) {
    for (const bool existing : {true, false}) {
        const ScratchDir dir("lone");
        if (existing) write_file("Obrob.txt", "\r\nolder\r\n");
        fault_hook = [](AppendStep step) { return step == AppendStep::write ? 1000 : -1; };
        const AppendOutcome outcome = append_to_results_file(report_a);
        fault_hook = nullptr;
        EXPECT_FALSE(outcome);
        EXPECT_EQ(outcome.reason, "No space left on device") << "a full disk is told as such";
        EXPECT_EQ(std::filesystem::exists("Obrob.txt"), existing);
        if (existing) {
            EXPECT_EQ(read_whole_file("Obrob.txt"), "\r\nolder\r\n");
        }
    }
}

// A lock that another program holds and never gives up is waited for 2 s of
// the clock, with the window kept alive meanwhile (Host::busy), however long
// the window takes at it (a picture drawn again and again while it is
// resized: 1,000 pauses of 2 ms once took as long as 1,000 of the window's
// turns); then the copy fails, with the file as it was.
TEST(ReportRace, ALockHeldElsewhereIsWaitedForTwoSecondsOfTheClockWithTheWindowAlive) {
    for (const int turn_ms : {0, 20}) {
        SCOPED_TRACE("the window's turn takes " + std::to_string(turn_ms) + " ms");
        const ScratchDir dir("race");
        write_file("Obrob.txt", "old\r\n");
        const int held = ::open("Obrob.txt", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        ScriptHost host;
        host.on_busy = [turn_ms] { ::usleep(static_cast<useconds_t>(turn_ms) * 1000); };
        const auto start = std::chrono::steady_clock::now();
        const AppendOutcome outcome = append_to_results_file(report_a);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(outcome);
        EXPECT_EQ(outcome.reason, "another program has held its lock for 2 s");
        EXPECT_GT(host.busy_calls, 0) << "the window was not kept alive";
        EXPECT_GE(waited, std::chrono::milliseconds(lock_wait_ms));
        EXPECT_LT(waited, std::chrono::milliseconds(lock_wait_ms + 500)) << "the window's turns lengthened the wait";
        EXPECT_EQ(read_whole_file("Obrob.txt"), "old\r\n");
        ::close(held);
        EXPECT_TRUE(append_to_results_file(report_b)) << "the lock given up, the next copy lands";
        EXPECT_EQ(read_whole_file("Obrob.txt"), "old\r\n" + report_b);
    }
}

// The reports of a batch are synced once, before their lines: a sync that
// fails fails the run and says so, and no line claims a report landed.
TEST(ReportRace, ABatchWhoseSyncFailsFailsAndSaysSo) {
    const ScratchDir dir("race");
    write_file("a.txt", "1 2\n2 4\n");
    write_file("b.txt", "1 5\n2 3\n");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    fault_hook = [](AppendStep step) { return step == AppendStep::sync ? 0 : -1; };
    const int status = report_files({"a.txt", "b.txt"}, out, err);
    fault_hook = nullptr;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(stream_text(out), "");
    EXPECT_EQ(stream_text(err),
              "obrobka: Obrob.txt could not be synced to the disk (Input/output error): its 2 new "
              "reports may be lost\n");
}

// A results file that an append creates has its folder synced, so that its
// name lasts a power loss as its bytes do: in the copy itself, or with a
// batch's one sync. A folder that cannot be synced fails the copy, and the
// file it made is removed. A file there already needs no sync of its folder.
TEST(ReportRace, AFileCreatedHasItsFolderSynced) {
    const ScratchDir dir("folder");
    int folder_syncs = 0;
    bool fail = false;
    fault_hook = [&](AppendStep step) {
        if (step != AppendStep::folder_sync) return -1;
        ++folder_syncs;
        return fail ? 0 : -1;
    };
    EXPECT_TRUE(append_to_results_file(report_a));
    EXPECT_EQ(folder_syncs, 1) << "created: the folder synced";
    EXPECT_TRUE(append_to_results_file(report_b));
    EXPECT_EQ(folder_syncs, 1) << "appended to: no sync of the folder";
    std::filesystem::remove("Obrob.txt");
    fail = true;
    const AppendOutcome outcome = append_to_results_file(report_a);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.reason, "its folder could not be synced to the disk: Input/output error");
    EXPECT_FALSE(std::filesystem::exists("Obrob.txt"));
    // A batch: the folder is synced with the batch's sync, once.
    fail = false;
    folder_syncs = 0;
    EXPECT_TRUE(append_to_results_file(report_a, Sync::later));
    EXPECT_TRUE(append_to_results_file(report_b, Sync::later));
    EXPECT_EQ(folder_syncs, 0);
    EXPECT_TRUE(sync_results_file());
    EXPECT_EQ(folder_syncs, 1);
    EXPECT_TRUE(sync_results_file());
    EXPECT_EQ(folder_syncs, 1);
    fault_hook = nullptr;
}

// Two first copies at once: the file the other made between this one's look
// and its creation is appended to.
TEST(ReportRace, AFileCreatedMeanwhileIsAppendedTo) {
    const ScratchDir dir("created");
    fault_hook = [](AppendStep step) {
        if (step == AppendStep::before_create) write_file("Obrob.txt", "\r\nthe other's report\r\n");
        return -1;
    };
    EXPECT_TRUE(append_to_results_file(report_b));
    fault_hook = nullptr;
    EXPECT_EQ(read_whole_file("Obrob.txt"), "\r\nthe other's report\r\n" + report_b);
}

// An ending signal that comes while the report is written ends the program
// with status 0 once the report is whole, not before: at the file's creation,
// with the lock held and the old length read, and just before the write, for
// a report as long as that of 32767 pairs.
TEST(ReportRace, AnEndingSignalWaitsForTheWholeReport) {
    const std::string largest = "\r\nthe largest report\r\n" + std::string(1'474'293 - 22, 'x');
    const struct {
        AppendStep step;
        bool existing;
        const char* name;
    } moments[] = {
        {AppendStep::before_create, false, "at the creation"},
        {AppendStep::length_read, true, "with the old length read"},
        {AppendStep::write, true, "before the write"},
    };
    for (const auto& moment : moments) {
        for (const int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
            const ScratchDir dir("signal");
            const std::string old = moment.existing ? "\r\nolder\r\n" : "";
            if (moment.existing) write_file("Obrob.txt", old);
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                catch_end_signals();
                fault_hook = [&moment, signal](AppendStep step) {
                    if (step == moment.step) ::kill(::getpid(), signal);
                    return -1;
                };
                append_to_results_file(largest);
                ::_exit(3);  // the signal did not end the program
            }
            EXPECT_EQ(exit_status(child), 0) << moment.name << ", " << strsignal(signal);
            EXPECT_EQ(read_whole_file("Obrob.txt"), old + largest) << moment.name << ", " << strsignal(signal);
        }
    }
}

}  // namespace
}  // namespace testing
}  // namespace obrobka
