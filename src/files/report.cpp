#include "files/report.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "base/end_signals.h"
#include "files/append_faults.h"
#include "files/names.h"
#include "screen/host.h"

namespace obrobka {

namespace {

// The appends' state: whether one created the results file since the last
// sync of a batch, whose folder is then synced with it.
struct ReportState {
    bool folder_unsynced = false;
};
ReportState state;

std::string system_reason(int error) { return std::strerror(error); }

// Why a name cannot be appended to, by what stands there, where errno
// alone would mislead (ENXIO for a pipe, ELOOP for a link); else errno's.
std::string reason_for(const std::string& name, int error) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return "a directory";
        if (S_ISLNK(info.st_mode)) return "a symbolic link, which is never followed";
        if (S_ISFIFO(info.st_mode)) return "a named pipe, not a file";
        if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a file";
        if (S_ISSOCK(info.st_mode)) return "a socket, not a file";
    }
    return system_reason(error);
}

// Writes all the bytes; written counts those that went in, a failure or not.
bool write_all(int fd, const std::string& bytes, std::size_t& written) {
    written = 0;
    std::size_t allowed = bytes.size();
    if (append_fault != nullptr) {
        const int limit = append_fault(AppendStep::write);
        if (limit >= 0) allowed = std::min(allowed, static_cast<std::size_t>(limit));
    }
    while (written < allowed) {
        const ssize_t done = ::write(fd, bytes.data() + written, allowed - written);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (done == 0) {
            errno = EIO;
            return false;
        }
        written += static_cast<std::size_t>(done);
    }
    if (allowed < bytes.size()) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

constexpr int open_flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the file for appending, creating it when it does not exist. A file
// that appears between the look and the creation (another instance's first
// copy) is opened and appended to.
int open_results(const std::string& name, bool& created) {
    created = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(name.c_str(), open_flags);
        if (fd >= 0 || errno != ENOENT) return fd;
        if (append_fault != nullptr) append_fault(AppendStep::before_create);
        fd = ::open(name.c_str(), open_flags | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            created = true;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// True while name is still the entry of the open file: another append may
// have removed the file it created between this one's open and its lock.
bool still_named(int fd, const std::string& name) {
    struct stat open_info {};
    struct stat named_info {};
    return ::fstat(fd, &open_info) == 0 && open_info.st_nlink > 0 && ::lstat(name.c_str(), &named_info) == 0 &&
           same_file(open_info, named_info);
}

std::int64_t monotonic_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Takes the exclusive lock that every append holds from before it reads the
// old length until its data is synced or rolled back. While another append
// holds it, the wait is given up for an ending signal: nothing is written
// yet. The wait is measured by the clock, so that the window's work between
// the tries (a picture drawn again while it is resized) never lengthens it.
bool lock_results(int fd, std::string& reason) {
    constexpr long pause_ns = 2'000'000;
    const std::int64_t deadline = monotonic_ns() + std::int64_t{lock_wait_ms} * 1'000'000;
    bool told = false;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            reason = system_reason(errno);
            return false;
        }
        if (!told && append_fault != nullptr) append_fault(AppendStep::lock_busy);
        told = true;
        if (FileWriting::ending_waits()) {
            reason = "the program is ending";
            return false;
        }
        if (monotonic_ns() >= deadline) {
            reason = "another program has held its lock for " + std::to_string(lock_wait_ms / 1000) + " s";
            return false;
        }
        host().busy();
        const timespec pause{0, static_cast<long>(std::clamp<std::int64_t>(deadline - monotonic_ns(), 0, pause_ns))};
        ::nanosleep(&pause, nullptr);
    }
}

// Undoes a failed append while the lock is held: only when the file is still
// exactly the old length plus what this append wrote. Anything else means
// another writer has appended since (one that takes no lock), and then
// nothing is removed.
void roll_back(int fd, const std::string& name, off_t old_length, std::size_t written, bool created) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size != old_length + static_cast<off_t>(written)) return;
    if (created && old_length == 0) {
        struct stat named {};
        if (::lstat(name.c_str(), &named) == 0 && same_file(info, named) && ::unlink(name.c_str()) == 0) return;
    }
    if (::ftruncate(fd, old_length) != 0) {
        // The failure is reported all the same.
    }
}

// An open, locked results file, or none.
struct LockedFile {
    int fd = -1;
    bool created = false;
};

LockedFile open_locked(const std::string& name, std::string& reason) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        LockedFile file;
        file.fd = open_results(name, file.created);
        if (file.fd < 0) {
            reason = reason_for(name, errno);
            return {};
        }
        if (!lock_results(file.fd, reason)) {
            ::close(file.fd);
            return {};
        }
        if (still_named(file.fd, name)) return file;
        ::close(file.fd);
    }
    reason = "it was removed and created again while this copy waited";
    return {};
}

// Makes the current directory's entries durable: a new or removed name
// lasts only once the directory is synced. A file system that cannot sync a
// directory (EINVAL) has nothing more to do.
bool sync_directory() {
    if (append_fault != nullptr && append_fault(AppendStep::folder_sync) >= 0) {
        errno = EIO;
        return false;
    }
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int why = errno;
    ::close(fd);
    errno = why;
    return synced;
}

AppendOutcome failed(std::string reason) { return AppendOutcome{false, std::move(reason)}; }

}  // namespace

std::string not_appended(const AppendOutcome& outcome) {
    const std::string file = resolve_name(results_file_name);
    return "the report could not be appended to " + file + " (" + outcome.reason + "), which is left as it was";
}

AppendOutcome append_to_results_file(const std::string& bytes, Sync sync) {
    // From the open to the close the endings wait: the file is left whole
    // or as it was.
    const FileWriting guard;
    const std::string name = resolve_name(results_file_name);
    std::string reason;
    const LockedFile file = open_locked(name, reason);
    if (file.fd < 0) return failed(reason);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int why = errno;
        ::close(file.fd);
        return failed(S_ISREG(info.st_mode) ? system_reason(why) : reason_for(name, why));
    }
    const off_t length = info.st_size;
    if (append_fault != nullptr) append_fault(AppendStep::length_read);
    std::size_t written = 0;
    bool landed = write_all(file.fd, bytes, written);
    if (!landed) {
        reason = system_reason(errno);
    } else if (sync == Sync::now && ::fsync(file.fd) != 0) {
        reason = "it could not be synced to the disk: " + system_reason(errno);
        landed = false;
    } else if (file.created && sync == Sync::now && !sync_directory()) {
        reason = "its folder could not be synced to the disk: " + system_reason(errno);
        landed = false;
    }
    if (!landed) {
        roll_back(file.fd, name, length, written, file.created);
        ::close(file.fd);
        return failed(reason);
    }
    if (file.created && sync == Sync::later) state.folder_unsynced = true;
    // The close gives up the lock. One that fails (a network file system's
    // late error) fails the copy: the same file, reopened and locked again,
    // is rolled back under the same rule.
    if (::close(file.fd) == 0) return AppendOutcome{true, {}};
    reason = system_reason(errno);
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(reason);
    struct stat again {};
    std::string ignored;
    if (lock_results(fd, ignored) && ::fstat(fd, &again) == 0 && same_file(again, info)) {
        roll_back(fd, name, length, bytes.size(), file.created);
    }
    ::close(fd);
    return failed(reason);
}

bool sync_results_file() {
    const std::string name = resolve_name(results_file_name);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    if (append_fault != nullptr && append_fault(AppendStep::sync) >= 0) {
        errno = EIO;
        synced = false;
    }
    int why = errno;
    ::close(fd);
    if (synced && state.folder_unsynced) {
        synced = sync_directory();
        why = errno;
        if (synced) state.folder_unsynced = false;
    }
    errno = why;
    return synced;
}

bool delete_results_file() {
    const std::string name = resolve_name(results_file_name);
    // unlink, not remove: an empty directory of that name is not the file.
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) return false;
    return sync_directory();
}

}  // namespace obrobka
