#pragma once

#include <string>

#include "foundation/com/AgileGITPtr.h"
#include "metadata/engine/MetaDataFactory.h"

namespace kvds {

/// Gives a playlist file its title, and the class that follows from those of its items.
class CPlaylistClassMetaDataFactory final : public CMetaDataFactory {
public:
    /// Fails, and writes nothing, when the playlist does not load or a file that it lists cannot be asked.
    HRESULT ExtractFromStream(const CMetaDataKeys* requested, IStream* stream, CMediaMetaData& target) override;

private:
    HRESULT Load(IStream* stream, IKVDSPlaylist** playlist);
    HRESULT FindPlaylistClass(IKVDSPlaylist* playlist, const wchar_t*& playlistClass);
    HRESULT FindItemClass(IKVDSUriAccessFactory* factory, IKVDSPlaylistItem* item, std::wstring& itemClass);
    HRESULT AskFileForClass(IKVDSUriAccessFactory* factory, const std::wstring& path, std::wstring& fileClass);
    HRESULT CreateHelpers();

    CAgileGITPtr<IKVDSPlaylistManager> manager_;
    CAgileGITPtr<IKVCFStringList> classKeyOnly_;
    bool isAskingFile_ = false;
};

}  // namespace kvds
