#pragma once

#include "foundation/properties/PropertyValue.h"

namespace kvds::console {

/// A value of any type, for people to read.
std::wstring ValueText(const ComPtr<IKVCFPropertyValue>& value);

}  // namespace kvds::console
