#pragma once

#include <map>
#include <string>

#include "foundation/com/Com.h"

namespace kvds {

/// The kind of media that metadata describes, as one line: "CONTAINER.MPEG4{VIDEO.MPEG4_P2,AUDIO.AAC}".
///
/// Video streams come first, then audio, images and the rest, each kind in its own order. When one stream cannot be
/// read, the places of all stay empty.
class CMediaTypeDescriptor {
public:
    /// NULL describes an object of which nothing is known. Throws when the main container cannot be read.
    explicit CMediaTypeDescriptor(IKVCFMetaData* metaData);

    void SetStreamText(long slot, const wchar_t* text) { streamTexts_[slot] = NullToEmpty(text); }
    std::wstring ToString() const;

private:
    void ReadStreams(IKVCFMetaData* metaData);

    std::wstring containerText_;
    long streamCount_ = 0;
    std::map<long, std::wstring> streamTexts_;
};

}  // namespace kvds
