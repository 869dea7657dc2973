#pragma once
// The points of an append where the tests of races and faults step in.
//
// The program has no hook: append_fault is a weak declaration that only the
// test binaries define, so in the program its address is null and each point
// costs one comparison. A test's hook may block (to order two processes) or
// make the write fail part of the way through.

namespace obrobka {

enum class AppendStep {
    lock_busy,      // the lock is held by another append; the wait begins
    before_create,  // no file was found; it is about to be created
    length_read,    // the lock is held and the old length read
    write,          // the report is about to be written
    sync,           // a batch's reports are about to be synced
    folder_sync,    // the folder is about to be synced: a results file created or removed
};

// For AppendStep::write: how many bytes go in before the write fails with
// ENOSPC; negative for all of them. For AppendStep::sync and folder_sync: 0
// or more makes the sync fail with EIO. Ignored at the other steps.
[[gnu::weak]] int append_fault(AppendStep step);

}  // namespace obrobka
