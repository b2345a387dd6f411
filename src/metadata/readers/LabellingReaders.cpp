/*
 * Labels MIDI and raw DV files without reading a byte of them: the accepted MIME type settles the
 * container format, and AppendLabel adds a section for each kind of stream.
 */
#include "metadata/readers/LabellingReaders.h"

#include "metadata/mime/FormatNames.h"
#include "metadata/mime/MimeTypeRegistry.h"

namespace kvds {
namespace {

HRESULT AppendLabel(const CMediaMetaData& target, const wchar_t* streamType, const wchar_t* format) {
    CMetaDataSection stream;
    RETURN_IF_FAILED(target.AppendStream(streamType, stream));
    stream.SetString(Key::StreamFormat, format);
    return S_OK;
}

}  // namespace

bool CMidiReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"audio/midi"});
}

HRESULT CMidiReader::Read(Extraction& extraction) {
    RETURN_IF_FAILED(AppendLabel(extraction.target, StreamType::Audio, L"MIDI"));
    extraction.container.SetString(Key::ContainerFormat, L"MIDI");
    return S_OK;
}

bool CDvReader::Accepts(const std::wstring& mimeType) const {
    return IsMimeTypeAmong(mimeType, {L"video/x-dv"});
}

HRESULT CDvReader::Read(Extraction& extraction) {
    extraction.container.SetString(Key::ContainerFormat, L"DV");
    // The MIME type does not tell the codecs, so both streams get UnknownFormat. A failed append
    // ends the read with the container format already set.
    RETURN_IF_FAILED(AppendLabel(extraction.target, StreamType::Video, UnknownFormat));
    return AppendLabel(extraction.target, StreamType::Audio, UnknownFormat);
}

}  // namespace kvds
