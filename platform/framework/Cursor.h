#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "foundation/com/Result.h"

namespace kvds::framework {

/// The state of an enumerator: its own copy of the items, and a position that starts before the first.
template <class Item>
class Cursor {
public:
    explicit Cursor(std::vector<Item> items) : items_(std::move(items)) {}

    HRESULT MoveNext(VARIANT_BOOL* hasCurrent) {
        RETURN_IF_FAILED(ClearOut(hasCurrent));
        return SetOut(hasCurrent, ToVariantBool(moves_ <= items_.size() && ++moves_ <= items_.size()));
    }

    /// NULL before the first item and after the last.
    const Item* Current() const {
        const std::size_t moves = moves_;
        return moves > 0 && moves <= items_.size() ? &items_[moves - 1] : nullptr;
    }

    void Reset() { moves_ = 0; }

private:
    const std::vector<Item> items_;
    std::atomic<std::size_t> moves_ = 0;
};

/// Whether a caller's index names an element.
bool IsIndexOf(const auto& elements, long index) {
    return index >= 0 && index < std::ssize(elements);
}

}  // namespace kvds::framework
