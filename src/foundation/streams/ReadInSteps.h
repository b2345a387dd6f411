#pragma once

#include <cstdint>
#include <span>

#include <objidl.h>

namespace kvds {

/// Fills the buffer step by step, as a stream's Read does that takes its bytes from several places, until it is full
/// or a step answers other than S_OK. Returns that answer; `total` counts what the steps delivered.
template <class Step>
HRESULT ReadInSteps(std::span<std::uint8_t> buffer, ULONG& total, Step step) {
    total = 0;
    HRESULT result = S_OK;
    while (total < buffer.size() && result == S_OK) {
        ULONG delivered = 0;
        result = step(buffer.subspan(total), delivered);
        total += delivered;
    }
    return result;
}

}  // namespace kvds
