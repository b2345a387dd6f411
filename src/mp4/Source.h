#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace kvds::mp4 {

using Bytes = std::vector<std::uint8_t>;

/// Bytes that can be read at any position. A failed read sets a latch that is never cleared; every loop over boxes
/// stops at it, which is how a truncated file yields what came before the cut.
class Source {
public:
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    virtual std::uint64_t Size() const = 0;
    bool Failed() const { return failed_; }

    /// Whether the bytes are there to be read; sets the latch when they are not.
    bool Expect(std::uint64_t position, std::uint64_t count) {
        failed_ = failed_ || position > Size() || count > Size() - position;
        return !failed_;
    }

    void ReadAt(std::uint64_t position, std::span<std::uint8_t> into) {
        if (!into.empty() && Expect(position, into.size())) failed_ = !Fetch(position, into);
    }

protected:
    Source() = default;
    ~Source() = default;

private:
    virtual bool Fetch(std::uint64_t position, std::span<std::uint8_t> into) = 0;

    bool failed_ = false;
};

/// A source over bytes that it does not own.
class MemorySource final : public Source {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t Size() const override { return bytes_.size(); }

private:
    bool Fetch(std::uint64_t position, std::span<std::uint8_t> into) override {
        std::ranges::copy(bytes_.subspan(static_cast<std::size_t>(position), into.size()), into.begin());
        return true;
    }

    std::span<const std::uint8_t> bytes_;
};

}  // namespace kvds::mp4
