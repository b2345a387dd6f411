#include "disc/DiscManager.h"

#include "foundation/Platform.h"
#include "foundation/com/Handles.h"

namespace kvds {

void DiscManagerDeleter::operator()(DiscManager* manager) const {
    void (*destroy)(DiscManager*) = nullptr;
    if (BindExport(library, "DvdMgr_Destroy", destroy)) destroy(manager);
}

const char* DiscManagerFileName() {
    return IsWin9x() ? "discmgr.dll" : "zdiscmgr.dll";
}

UniqueDiscManager CreateDiscManager(HMODULE library) {
    DiscManager* manager = nullptr;
    void (*create)(DiscManager**) = nullptr;
    if (library && BindExport(library, "DvdMgr_Create", create)) create(&manager);
    return UniqueDiscManager(manager, {library});
}

}  // namespace kvds
