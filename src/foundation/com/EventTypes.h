#pragma once

#include <guiddef.h>

/// The ids under which event factories are registered with the framework.
namespace kvds::EventType {

/// Something in a watched folder has changed.
inline constexpr GUID DirEntry{0x61C426BE, 0x6D75, 0x45DD, {0xBE, 0x2D, 0xEA, 0x73, 0xB0, 0x57, 0x11, 0x73}};

}  // namespace kvds::EventType
