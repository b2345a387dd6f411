#include "foundation/com/Module.h"

#include "foundation/com/CritSec.h"
#include "foundation/com/Result.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace kvds {

HMODULE ThisModule() {
    return reinterpret_cast<HMODULE>(&__ImageBase);
}

HRESULT GetGlobalInterfaceTable(IGlobalInterfaceTable** table) {
    static CCritSec lock;
    static ComPtr<IGlobalInterfaceTable> kept;

    RETURN_IF_FAILED(ClearOut(table));
    const CCritSecLock guard(&lock);
    if (!kept) {
        RETURN_IF_FAILED(
            CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&kept)));
    }
    return SetOut(table, kept);
}

}  // namespace kvds
