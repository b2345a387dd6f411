#pragma once

#include "foundation/com/Bstr.h"

namespace kvds {

/// Orders texts as the user's language does. Case tells them apart.
struct LocaleLess {
    bool operator()(const Bstr& first, const Bstr& second) const {
        return VarBstrCmp(first.Get(), second.Get(), LOCALE_USER_DEFAULT, 0) == VARCMP_LT;
    }
};

}  // namespace kvds
