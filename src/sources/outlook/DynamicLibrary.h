#pragma once

#include <string>
#include <vector>

#include "foundation/com/Handles.h"

namespace kvds {

/// A DLL that is bound at run time. A derived class has a field for each entry point and lists them in a table.
class CDynamicLibrary {
public:
    /// The name, which may be NULL, is what Load loads when it is given no path.
    explicit CDynamicLibrary(const wchar_t* name);
    virtual ~CDynamicLibrary() = default;

    /// False when the library, or an entry point that is not optional, is missing.
    bool Load(const wchar_t* path);

protected:
    enum Need { Required, Optional };

    struct Binding {
        template <class Function>
        Binding(const char* exportedName, Function*& function, Need whether = Required)
            : name(exportedName), field(&function), need(whether) {}

        const char* name;
        void* field;
        Need need;
    };

    virtual std::vector<Binding> GetBindingTable() = 0;

private:
    const std::wstring name_;
    UniqueModule module_;
};

}  // namespace kvds
