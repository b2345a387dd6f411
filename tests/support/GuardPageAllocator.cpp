// Replaces operator new in the guarded build. Each block ends at a page that cannot be touched and becomes
// untouchable itself when freed, so that an overrun or a use after free faults at the very instruction.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t PageSize = 4096;
constexpr std::size_t Alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr unsigned char FreshByte = 0xCD;

/// No input of any test justifies a larger block.
constexpr std::size_t OutsizedBlock = 256 << 20;

/// The kernel limits a process's mappings. With this many blocks alive, further ones come unguarded from the heap.
constexpr std::size_t SlotCount = 8192;
/// Address space is plentiful in a 64-bit process. Larger blocks than fit a slot are unguarded too.
constexpr std::size_t SlotSize = 1 << 20;

[[noreturn]] void Stop(const char* what, std::size_t size) {
    std::fprintf(stderr, "guarded build: %s (%zu bytes)\n", what, size);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    std::abort();
}

constexpr std::size_t RoundUp(std::size_t size, std::size_t unit) {
    return (size + unit - 1) / unit * unit;
}

/// Freed slots queue up, so that each stays untouchable for as long as possible.
class Arena {
public:
    Arena() {
        InitializeCriticalSection(&lock_);
        for (std::size_t i = 0; i < SlotCount; ++i) queue_[i] = i;
    }

    bool Owns(const void* block) const { return block >= base_ && block < base_ + SlotCount * SlotSize; }

    void* Allocate(std::size_t size) {
        if (size > SlotSize - PageSize) return nullptr;
        EnterCriticalSection(&lock_);
        const std::size_t slot = taken_ - returned_ < SlotCount ? queue_[taken_++ % SlotCount] : SlotCount;
        LeaveCriticalSection(&lock_);
        if (slot == SlotCount) return nullptr;

        sizes_[slot] = size;
        const std::size_t pages = RoundUp(size, PageSize);
        if (!VirtualAlloc(GuardOf(slot) - pages, pages, MEM_COMMIT, PAGE_READWRITE)) Stop("no memory left", size);
        const std::size_t padded = RoundUp(size, Alignment);
        return std::memset(GuardOf(slot) - padded, FreshByte, padded);
    }

    void Free(void* block) {
        auto* const bytes = static_cast<unsigned char*>(block);
        const std::size_t slot = (bytes - base_) / SlotSize;
        const std::size_t size = sizes_[slot];
        if (size == 0 || bytes != GuardOf(slot) - RoundUp(size, Alignment)) Stop("bad or repeated free", size);
        for (const unsigned char* padding = bytes + size; padding != GuardOf(slot); ++padding) {
            if (*padding != FreshByte) Stop("write past the end of a block", size);
        }

        sizes_[slot] = 0;
        const std::size_t pages = RoundUp(size, PageSize);
        VirtualFree(GuardOf(slot) - pages, pages, MEM_DECOMMIT);
        EnterCriticalSection(&lock_);
        queue_[returned_++ % SlotCount] = slot;
        LeaveCriticalSection(&lock_);
    }

private:
    unsigned char* GuardOf(std::size_t slot) const { return base_ + (slot + 1) * SlotSize - PageSize; }

    unsigned char* const base_ =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, SlotCount* SlotSize, MEM_RESERVE, PAGE_NOACCESS));
    CRITICAL_SECTION lock_;
    std::size_t sizes_[SlotCount]{};
    std::size_t queue_[SlotCount];
    std::size_t taken_ = 0;
    std::size_t returned_ = 0;
};

Arena& TheArena() {
    static Arena arena;
    return arena;
}

}  // namespace

void* operator new(std::size_t size) {
    if (size > OutsizedBlock) Stop("outsized allocation", size);
    if (size == 0) size = 1;
    if (void* const block = TheArena().Allocate(size)) return block;
    if (void* const block = std::malloc(size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    TheArena().Owns(block) ? TheArena().Free(block) : std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
