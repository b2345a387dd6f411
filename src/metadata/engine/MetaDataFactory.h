#pragma once

#include <KVDataServices.h>

#include "metadata/engine/MediaMetaData.h"
#include "metadata/engine/MetaDataKeys.h"
#include "metadata/engine/StreamEditor.h"

namespace kvds {

/// The base of every reader and writer. The engine calls one from one thread at a time, though not always the same.
///
/// `requested` holds the keys that the caller wants, or is NULL for all of them; no other pointer is ever NULL. What a
/// factory does not override, it cannot do.
class CMetaDataFactory {
public:
    enum Capability : unsigned { Extracts = 0x1, WritesToStream = 0x100, WritesToUri = 0x200 };

    virtual ~CMetaDataFactory() = default;

    virtual unsigned GetCapabilities() const { return Extracts; }

    /// Adds the keys that other readers must have set before this one can work.
    virtual void GetRequiredKeys(const CMetaDataKeys* /*requested*/, CMetaDataKeySet& required) const {
        required.Add(Key::MimeType);
    }

    virtual HRESULT ExtractFromStream(const CMetaDataKeys* /*requested*/, IStream*, CMediaMetaData& /*target*/) {
        return E_NOTIMPL;
    }

    /// An empty entry is the directory itself.
    virtual HRESULT ExtractFromDirectory(const CMetaDataKeys* /*requested*/, IKVDSDirectory*, BSTR /*entry*/,
                                         CMediaMetaData& /*target*/) {
        return E_NOTIMPL;
    }

    /// Asked of every stream writer before any of them writes; a failure spares the stream all changes.
    virtual HRESULT CheckWriteToStream(IStream*, CMediaMetaData& /*source*/) { return S_OK; }
    /// Changes the stream only through the editor, which the writers of one write share. S_FALSE when the stream is not
    /// of this writer's kind.
    virtual HRESULT WriteToStream(CStreamEditor&, CMediaMetaData& /*source*/) { return E_NOTIMPL; }
    virtual HRESULT WriteToUri(BSTR /*uri*/, CMediaMetaData& /*source*/) { return E_NOTIMPL; }
};

}  // namespace kvds
