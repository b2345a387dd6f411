#pragma once

#include "foundation/com/Com.h"
#include "foundation/com/KeptClassFactory.h"

namespace kvds {

/// Makes, loads and saves playlists. It remembers nothing of them, so any thread may call.
class KVDSPlaylistManager final : public ComObject<IKVDSPlaylistManager, IKVCFFreeThreaded> {
public:
    STDMETHODIMP CreatePlaylist(IKVDSPlaylist** playlist) override;
    STDMETHODIMP CreatePlaylistItem(IKVDSPlaylistItem** item) override;
    STDMETHODIMP CreatePlaylistItemFromUri(BSTR uri, IKVDSPlaylistItem** item) override;
    STDMETHODIMP LoadPlaylist(BSTR uri, BSTR format, IStream* stream, IKVDSPlaylist** playlist) override;
    STDMETHODIMP SavePlaylist(BSTR uri, BSTR format, IKVDSPlaylist* playlist) override;

private:
    template <class Class, class Interface>
    HRESULT CreateWithProperties(Interface** object) const;

    const KeptClassFactory containerFactories_{CLSID_KVCFPropertyContainerFactory};
};

}  // namespace kvds
