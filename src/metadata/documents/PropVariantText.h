#pragma once

#include <objbase.h>

namespace kvds {

/// Strings as they are, numbers in decimal, truth as "1" or "0", times as their ticks. E_FAIL for any other type.
HRESULT PropVariantToText(const PROPVARIANT& value, BSTR* text);

}  // namespace kvds
