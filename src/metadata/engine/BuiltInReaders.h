#pragma once

#include <memory>
#include <span>

#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

struct BuiltInReader {
    std::shared_ptr<CMetaDataFactory> (*create)();
    double priority;
};

/// The readers that every engine starts with, in the order of their registration.
std::span<const BuiltInReader> GetBuiltInReaders();

}  // namespace kvds
