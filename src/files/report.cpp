#include "files/report.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/files.h"
#include "files/names.h"
#include "processing/correlation.h"
#include "processing/statistics.h"
#include "screen/console.h"
#include "screen/keyboard.h"

namespace obrobka {

namespace {

ReportClock report_clock = nullptr;

std::time_t now() { return report_clock != nullptr ? report_clock() : std::time(nullptr); }

// Text mode: every line end becomes CR LF.
std::string dos_line_ends(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// A size limit on the process must fail the write, not end the program.
class IgnoreFileSizeSignal {
public:
    IgnoreFileSizeSignal() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        saved_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~IgnoreFileSizeSignal() {
        if (saved_) ::sigaction(SIGXFSZ, &previous_, nullptr);
    }
    IgnoreFileSizeSignal(const IgnoreFileSizeSignal&) = delete;
    IgnoreFileSizeSignal& operator=(const IgnoreFileSizeSignal&) = delete;

private:
    struct sigaction previous_ {};
    bool saved_ = false;
};

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

constexpr int open_flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the file for appending, creating it when it does not exist.
int open_results(const std::string& name, bool& created) {
    created = false;
    int fd = ::open(name.c_str(), open_flags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(name.c_str(), open_flags | O_CREAT | O_EXCL, 0644);
        created = fd >= 0;
    }
    return fd;
}

// Undoes a failed append whose descriptor is already closed: the same file,
// reopened, is cut back.
void cut_back_closed(const std::string& name, const struct stat& file, off_t length, bool created) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat now_info {};
    if (::fstat(fd, &now_info) == 0 && now_info.st_dev == file.st_dev && now_info.st_ino == file.st_ino) {
        if (created) {
            ::unlink(name.c_str());
        } else if (::ftruncate(fd, length) != 0) {
            // Nothing more can be done; the caller reports the failure.
        }
    }
    ::close(fd);
}

}  // namespace

std::string date_text(const std::tm& when) {
    static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int weekday = when.tm_wday >= 0 && when.tm_wday < 7 ? when.tm_wday : 0;
    const int month = when.tm_mon >= 0 && when.tm_mon < 12 ? when.tm_mon : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d\n", weekdays[weekday], months[month],
                  when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec, when.tm_year + 1900);
    return text;
}

std::string report_text(const float* x, const float* y, std::int16_t q, const std::tm& when) {
    // The pairs, the bulk of a long report, go straight into one buffer with
    // their CR LF; the closing lines pass through dos_line_ends.
    constexpr std::size_t usual_pair_bytes = 48;
    std::string pairs;
    pairs.reserve(static_cast<std::size_t>(std::max<int>(q, 0)) * usual_pair_bytes);
    for (int i = 0; i < q; ++i) {
        char digits[16];
        const std::string_view number(digits, static_cast<std::size_t>(
                                                  std::to_chars(digits, digits + sizeof digits, i + 1).ptr - digits));
        pairs += "\r\nx[";
        pairs += number;
        pairs += "]=";
        pairs += result_text(x[i]);
        pairs += "      y[";
        pairs += number;
        pairs += "]=";
        pairs += result_text(y[i]);
    }
    std::string text;
    const float r = korel(x, y, q);
    text += "\nKoeficient korelasii: " + result_text(r);
    text += strength_text(strength_of(r));
    text += direction_text(direction_of(r));
    text += "\nSeredni znachenna: 1 masiv " + result_text(sered_arefm(x, q)) + ", 2 masiv " +
            result_text(sered_arefm(y, q));
    text += "\nDuspersia 1 masivy: " + result_text(duspercia(x, q));
    text += "\nDuspersia 2 masivy: " + result_text(duspercia(y, q));
    text += "\nStandartne zmishenna 1 masivy: " + result_text(stand_zmish(x, q));
    text += "\nStandartne zmishenna 2 masivy: " + result_text(stand_zmish(y, q)) + "\n";
    text += "     Data and time: " + date_text(when) + "\n";
    pairs += dos_line_ends(text);
    return pairs;
}

bool append_to_results_file(const std::string& bytes) {
    const std::string name = resolve_name(results_file_name);
    bool created = false;
    const int fd = open_results(name, created);
    if (fd < 0) return false;
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
        ::close(fd);
        return false;
    }
    const off_t length = file.st_size;
    bool written = false;
    {
        const IgnoreFileSizeSignal guard;
        written = write_all(fd, bytes) && ::fsync(fd) == 0;
    }
    if (!written) {
        if (created) {
            ::unlink(name.c_str());
        } else if (::ftruncate(fd, length) != 0) {
            // The failure is reported all the same.
        }
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        cut_back_closed(name, file, length, created);
        return false;
    }
    return true;
}

bool delete_results_file() {
    const std::string name = resolve_name(results_file_name);
    // unlink, not remove: an empty directory of that name is not the file.
    return ::unlink(name.c_str()) == 0 || errno == ENOENT;
}

void set_report_clock(ReportClock clock) { report_clock = clock; }

bool append_report(const float* x, const float* y, std::int16_t q) {
    const std::time_t time = now();
    std::tm when {};
    if (::localtime_r(&time, &when) == nullptr) when = std::tm{};
    return append_to_results_file(report_text(x, y, q, when));
}

bool write_report(const float* x, const float* y, std::int16_t q) {
    if (append_report(x, y, q)) return true;
    obrobka::printf("\n Error- file is not found!!!!!");
    getch();
    return false;
}

}  // namespace obrobka
