#pragma once

#include <cstdint>
#include <map>
#include <new>

namespace kvds {

/// Ends an operation of a file-system reader from however deep in the disc's structures. It never leaves the readers:
/// each of their operations runs inside FailIfDamaged.
struct DamagedDisc {};

inline void RequireIntact(bool condition) {
    if (!condition) throw DamagedDisc{};
}

/// The result of `operation`, or that of a failure (false, no value) when the disc is damaged or memory runs out.
template <class Operation>
auto FailIfDamaged(Operation operation) -> decltype(operation()) {
    try {
        return operation();
    } catch (const DamagedDisc&) {
        return {};
    } catch (const std::bad_alloc&) {
        return {};
    }
}

/// Tells the debugger why an operation is about to fail.
void ReportBrokenInvariant(const char* condition, int line, const char* file);

/// Bounds the work of one operation, so that structures which form a circle or share their parts cannot make a few
/// sectors look like an endless disc. Going over a bound throws DamagedDisc.
class WorkBudget {
public:
    /// Counts a directory entry or an extent.
    void CountItem() { RequireIntact(++items_ <= MaxItems); }

    void CountDirectorySector(std::uint32_t sector) { RequireIntact(++visits_[sector] <= MaxVisits); }

private:
    static constexpr std::uint32_t MaxItems = 1 << 20;

    /// More than one, because the deleted entry of a directory that was moved may still point at it.
    static constexpr unsigned MaxVisits = 8;

    std::uint32_t items_ = 0;
    std::map<std::uint32_t, unsigned> visits_;
};

}  // namespace kvds
