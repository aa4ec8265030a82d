#pragma once
// What a record beside a file set means for the next open or write of it.

namespace vordal::nox {

enum class RecordOutcome {
    // Nothing stands in the way: no record, one that is not of this set's
    // files (or is damaged), or one whose change is wholly done or undone.
    kClear,
    // A change of this very set was cut short; finishing or undoing it
    // needs the writer lock.
    kPending,
    // A record of the set cannot be read or carried out now: the set may
    // be half-changed and is left as it is.
    kBlocked,
};

}  // namespace vordal::nox
