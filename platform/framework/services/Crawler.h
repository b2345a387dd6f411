#pragma once

#include "foundation/com/Com.h"

// The switches of the media library, kept for each user under Software\Tarno\KVCommonFramework. A switch is a text
// value, and is on when that is "1".
namespace kvds::framework {

/// Keeps what a background scanner is to go by; it scans nothing itself. The switch is the value "Enabled" of the key
/// Crawler, and the blacklist the names of the values of Crawler\Blacklist.
class CCrawler final : public ComObject<IKVDSCrawlerControl, IKVDSBgScannerBlacklistControl, IKVCFFreeThreaded> {
public:
    STDMETHODIMP GetSettings(long reserved, KVDSCrawlerSettings* settings) override;
    STDMETHODIMP AddToBlacklist(BSTR uri) override;
};

/// Reads the value "Flag" of the key Config.
class CConfigFlagSource final : public ComObject<IKVDSConfigFlagSource, IKVCFFreeThreaded> {
public:
    STDMETHODIMP Query() override;
};

}  // namespace kvds::framework
