/*
 * Keeps the times and duration of the headers, widening the box when a value outgrows 32 bits.
 */
#include "mp4/TimedHeaders.h"

#include <ctime>

namespace kvds::mp4 {
namespace {

std::uint64_t SecondsSince1904() {
    constexpr std::uint64_t SecondsFrom1904To1970 = 2'082'844'800;
    return static_cast<std::uint64_t>(std::time(nullptr)) + SecondsFrom1904To1970;
}

}  // namespace

TimedHeader::TimedHeader() {
    MarkModified();
    // Copied, so that both times agree even if the clock ticks meanwhile.
    creationTime_ = modificationTime_;
}

void TimedHeader::SetDuration(std::uint64_t duration) {
    Set(duration_, duration);
}

void TimedHeader::MarkModified() {
    Set(modificationTime_, SecondsSince1904());
}

void TimedHeader::Set(std::uint64_t& field, std::uint64_t value) {
    if (field == value) return;
    field = value;
    // One version sets the width of all three fields, and it is never lowered again.
    if (Needs64Bits(value)) full.version = 1;
    DropOriginal();
}

}  // namespace kvds::mp4
