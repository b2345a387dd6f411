// The classes of KVCommonFramework.dll, which stands in for the product's common framework.

#include "common/StandIn.h"
#include "foundation/com/Com.h"
#include "foundation/com/ProxyEntryPoints.h"
#include "framework/events/EventDispatcher.h"
#include "framework/events/EventQueue.h"
#include "framework/events/FileSystemEvents.h"
#include "framework/indexstore/IndexStoreHub.h"
#include "framework/search/SearchConfig.h"
#include "framework/search/SearchService.h"
#include "framework/search/SyntaxTreeParser.h"
#include "framework/services/Crawler.h"
#include "framework/services/FilterHost.h"
#include "framework/services/HttpHeaders.h"
#include "framework/services/Logger.h"
#include "framework/services/ProviderRegistry.h"
#include "framework/services/ThumbnailService.h"
#include "framework/services/UriParser.h"
#include "framework/strings/CachedStringEnumerator.h"
#include "framework/strings/StringList.h"
#include "framework/values/MetaData.h"
#include "framework/values/PropertyContainer.h"
#include "framework/values/PropertyValue.h"

namespace kvds::framework {
namespace {

// Each row joins a CLSID to its name and to the function that makes an instance. The shared entry
// points build their server from this table, so a new class needs a row here; a CLSID that the
// server does not know is passed on to getClassObject below. The name is the CLSID's identifier
// without its prefix, while the C++ class may be called otherwise, as CValueFactory is.
const ClassEntry Classes[] = {
    {CLSID_KVCFCachedStringEnumerator, L"KVCFCachedStringEnumerator", CreateInstanceOf<CCachedStringEnumerator>},
    {CLSID_KVCFEventDispatcher, L"KVCFEventDispatcher", CreateInstanceOf<CEventDispatcher>},
    {CLSID_KVCFEventQueue, L"KVCFEventQueue", CreateInstanceOf<CEventQueue>},
    {CLSID_KVCFFileSystemEvents, L"KVCFFileSystemEvents", CreateInstanceOf<CFileSystemEvents>},
    {CLSID_KVCFFilterHost, L"KVCFFilterHost", CreateInstanceOf<CFilterHost>},
    {CLSID_KVCFHttpHeaders, L"KVCFHttpHeaders", CreateInstanceOf<CHttpHeaders>},
    {CLSID_KVCFIndexStoreHub, L"KVCFIndexStoreHub", CreateInstanceOf<CIndexStoreHub>},
    {CLSID_KVCFIndexStoreLauncher, L"KVCFIndexStoreLauncher", CreateInstanceOf<CIndexStoreLauncher>},
    {CLSID_KVCFLogger, L"KVCFLogger", CreateInstanceOf<CLogger>},
    {CLSID_KVCFMetaDataFactory, L"KVCFMetaDataFactory", CreateInstanceOf<CMetaDataFactory>},
    {CLSID_KVCFPropertyContainerFactory, L"KVCFPropertyContainerFactory", CreateInstanceOf<CPropertyContainerFactory>},
    {CLSID_KVCFPropertyValueFactorySource, L"KVCFPropertyValueFactorySource", CreateInstanceOf<CValueFactory>},
    {CLSID_KVCFProviderRegistry, L"KVCFProviderRegistry", CreateInstanceOf<CProviderRegistry>},
    {CLSID_KVCFSearchConfig, L"KVCFSearchConfig", CreateInstanceOf<CSearchConfig>},
    {CLSID_KVCFSearchService, L"KVCFSearchService", CreateInstanceOf<CSearchService>},
    {CLSID_KVCFStringList, L"KVCFStringList", CreateInstanceOf<CStringList>},
    {CLSID_KVCFSyntaxTreeParser, L"KVCFSyntaxTreeParser", CreateInstanceOf<CSyntaxTreeParser>},
    {CLSID_KVCFSyntaxTreeParserFallback, L"KVCFSyntaxTreeParserFallback", CreateInstanceOf<CSyntaxTreeParserFallback>},
    {CLSID_KVCFThumbnailService, L"KVCFThumbnailService", CreateInstanceOf<CThumbnailService>},
    {CLSID_KVCFUri, L"KVCFUri", CreateInstanceOf<CUriParser>},
    {CLSID_KVDSConfigFlagSource, L"KVDSConfigFlagSource", CreateInstanceOf<CConfigFlagSource>},
    {CLSID_KVDSCrawler, L"KVDSCrawler", CreateInstanceOf<CCrawler>},
};

}  // namespace
}  // namespace kvds::framework

// The four functions bring in the proxy code beside the table: a class that the table lacks is
// sought there, the DLL stays loaded while either part is in use, and registration does the
// table's classes first and then the proxies. A field left out would fall back to a default that
// knows no class or just answers S_OK, and the proxies would be missed without an error. The
// initialisers must keep the order of the fields in StandIn. The span takes just address and size
// from the table, which lets this object be constinit.
constinit const kvds::StandIn kvds::ThisStandIn{
    .classes = framework::Classes,
    .getClassObject = PrxDllGetClassObject,
    .canUnloadNow = PrxDllCanUnloadNow,
    .registerServer = PrxDllRegisterServer,
    .unregisterServer = PrxDllUnregisterServer,
};

// A DLL has one DllMain, so that of the proxy code goes by another name and is called from here.
// Without this call it would get neither the module handle nor word of the DLL being loaded and
// unloaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void* reserved) {
    return PrxDllMain(module, reason, reserved);
}
