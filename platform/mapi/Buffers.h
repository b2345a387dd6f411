#pragma once

#include <span>

#include "mapi/Profile.h"

// What is handed to a caller, who frees it with MAPIFreeBuffer. A failed allocation throws.
namespace kvds::mapi {

/// A zeroed block. With a parent, it is freed along with that.
void* Allocate(std::size_t size, void* parent = nullptr);

/// The tag under which a value is kept.
ULONG TagOf(ULONG id, const Value& value, bool unicode);

/// One value for each tag. What is missing, of another type, or Unicode without `hasUnicode` becomes a PT_ERROR.
SPropValue* AllocateValues(const Properties& properties, std::span<const ULONG> tags, bool hasUnicode);

}  // namespace kvds::mapi
