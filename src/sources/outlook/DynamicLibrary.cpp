#include "sources/outlook/DynamicLibrary.h"

#include <cstring>

#include "foundation/com/Bstr.h"

namespace kvds {

CDynamicLibrary::CDynamicLibrary(const wchar_t* name) : name_(NullToEmpty(name)) {}

bool CDynamicLibrary::Load(const wchar_t* path) {
    if (path || !name_.empty()) module_.reset(LoadLibraryW(path ? path : name_.c_str()));
    if (!module_) return false;

    for (const Binding& binding : GetBindingTable()) {
        const FARPROC address = GetProcAddress(module_.get(), binding.name);
        std::memcpy(binding.field, &address, sizeof address);
        if (!address && binding.need == Required) return false;
    }
    return true;
}

}  // namespace kvds
