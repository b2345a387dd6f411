#pragma once

#include <winsock2.h>

#include <string_view>

#include "foundation/text/Text.h"

namespace kvds {

/// An address in network byte order; 0 when the text is none.
class CIPv4Address {
public:
    explicit CIPv4Address(std::wstring_view text) : address_(inet_addr(ToNarrow(text, CP_ACP).c_str())) {
        if (address_ == INADDR_NONE) address_ = 0;
    }

    bool IsLoopback() const { return address_ == htonl(INADDR_LOOPBACK); }

private:
    unsigned long address_;
};

}  // namespace kvds
