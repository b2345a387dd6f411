/*
 * Writes each stream's index as its number and stores the totals of video, audio and image streams
 * in the container section, so it has to run after whatever appends streams or sets their type.
 */
#include "metadata/readers/StreamCounter.h"

namespace kvds {

HRESULT CStreamCounter::ExtractFromStream(const CMetaDataKeys*, IStream*, CMediaMetaData& target) {
    long count = 0;
    RETURN_IF_FAILED(target.GetStreamCount(count));

    long video = 0;
    long audio = 0;
    long image = 0;
    CMetaDataSection section;
    for (long i = 0; i < count; ++i) {
        RETURN_IF_FAILED(target.GetStreamSection(i, section));
        const std::wstring type = section.GetString(Key::StreamType);
        // Each comparison adds 0 or 1; a stream of another type is numbered but enters no total.
        video += type == StreamType::Video;
        audio += type == StreamType::Audio;
        image += type == StreamType::Image;
        section.SetLong(Key::StreamNumber, i);
    }

    RETURN_IF_FAILED(target.GetContainerSection(section));
    section.SetLong(Key::NumberOfVideoStreams, video);
    section.SetLong(Key::NumberOfAudioStreams, audio);
    section.SetLong(Key::NumberOfImageStreams, image);
    return S_OK;
}

}  // namespace kvds
