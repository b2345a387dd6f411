#pragma once

#include <random>

#include "support/Files.h"

namespace kvds::test {

/// Damages files. A seed gives the same damage on every run and every architecture.
class Vandal {
public:
    explicit Vandal(unsigned seed = std::mt19937::default_seed) : random_(seed) {}

    /// Cuts the content short, or spoils bytes and size fields, mostly near either end. It must not be empty.
    Bytes Damage(Bytes bytes);
    /// Repeats a stretch of the content, perhaps very often, which makes for deep nesting and long lists.
    Bytes Stutter(Bytes bytes);

    std::size_t Below(std::size_t bound) { return random_() % bound; }

private:
    std::size_t PickOffset(std::size_t size);
    void Spoil(Bytes& bytes);

    std::mt19937 random_;
};

}  // namespace kvds::test
