#include "indexstore/GlobalConfig.h"

#include <KVCommonFramework.h>

namespace kvds {
namespace {

HRESULT AskCrawler(short& enabled) {
    ComPtr<IKVDSCrawlerControl> crawler;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSCrawler, IID_PPV_ARGS(&crawler)));
    KVDSCrawlerSettings settings{};
    const HRESULT result = crawler->GetSettings(0, &settings);
    if (SUCCEEDED(result)) enabled = settings.enabled;
    return result;
}

HRESULT AskFlagSource(short& isSet) {
    ComPtr<IKVDSConfigFlagSource> source;
    RETURN_IF_FAILED(CreateInstance(CLSID_KVDSConfigFlagSource, IID_PPV_ARGS(&source)));
    const HRESULT result = source->Query();
    isSet = result == S_OK;
    return result;
}

}  // namespace

STDMETHODIMP MediaLibraryGetGlobalConfig::GetGlobalConfig(KVDSGlobalConfigItem item, short* value) {
    RETURN_IF_FAILED(ClearOut(value));
    switch (item) {
    case GlobalConfigCrawlerEnabled:
    case GlobalConfigScannerEnabled: return AskCrawler(*value);
    case GlobalConfigFlag: return AskFlagSource(*value);
    default: return E_INVALIDARG;
    }
}

}  // namespace kvds
