#pragma once

#include "foundation/FileTime.h"
#include "foundation/com/Com.h"

namespace kvds {

/// The base of the basic information of an entry that has no times. `More` continues the list.
template <class... More>
class TimelessBasicInfo : public ComObject<IKVDSDirEntryBasicInfo, More...> {
public:
    STDMETHODIMP GetTimes(FILETIME* creation, FILETIME* lastWrite, FILETIME* lastAccess) final {
        for (FILETIME* time : {creation, lastWrite, lastAccess}) SetOut(time, UnknownTime);
        return creation && lastWrite && lastAccess ? S_OK : E_POINTER;
    }
};

}  // namespace kvds
