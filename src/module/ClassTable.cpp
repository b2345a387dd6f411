#include "module/ClassTable.h"

#include "metadata/engine/MetaDataFactoryRegistry.h"

namespace kvds {
namespace {

using enum ThreadingModel;

// The entries name type libraries that other parts of the product install.
constexpr wchar_t TypeLibrary[] = L"{13588D33-C949-4D27-B43A-66DA4B96E1FA}";

// Most ProgIDs are cut to the 39 characters that COM allows. Where that makes them equal, the last class has them.
constinit const ClassEntry Classes[] = {
    {CLSID_KVDSMetaDataFactoryRegistry, L"KVDSMetaDataFactoryRegistry", CreateInstanceOf<KVDSMetaDataFactoryRegistry>,
     Both, L"KVDataServices.KVDSMetaDataFactoryReg.1", L"KVDataServices.KVDSMetaDataFactoryRegis", TypeLibrary},
};

}  // namespace

std::span<const ClassEntry> GetClassTable() {
    return Classes;
}

}  // namespace kvds
