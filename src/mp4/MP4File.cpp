/*
 * Puts the public operations on top of the internal file model. Most of them check their
 * arguments, get the internal File from the handle and do the work inside Guarded, so that a
 * failure leaves as a result code and no exception escapes a noexcept function. Tag operations
 * first let ItemsOf choose between the file's own list and that of one chapter. Chapters and tag
 * items are changed in memory, and closing a writable file is what saves it.
 */
#include "mp4/MP4File.h"

#include <new>
#include <stdexcept>

#include "mp4/Chapters.h"
#include "mp4/Summaries.h"
#include "mp4/TagItems.h"

namespace kvds {
namespace {

using mp4::File;
using mp4::Require;

/// Runs an operation and turns what it throws into its result code.
MP4Result Guarded(auto operation) noexcept {
    try {
        operation();
        return MP4Ok;
    } catch (const mp4::Error& error) {
        // The error brings its own result code, such as the MP4Missing that a failed Require
        // names.
        return error.code;
    } catch (const std::bad_alloc&) {
        return MP4OutOfMemory;
    } catch (const std::length_error&) {
        // A container throws this when asked to grow beyond its largest possible size, so it
        // counts as lack of memory too.
        return MP4OutOfMemory;
    } catch (...) {
        return MP4IoError;  // only a callback throws anything else
    }
}

/// The list that a tag operation means, or null.
mp4::TagItems* ItemsOf(MP4FileHandle* file, bool perChapter, std::uint32_t chapter) {
    // The index matters only with `perChapter`. With two chapters, index 1 is the last one
    // accepted and 2 gives null.
    if (!file || (perChapter && chapter >= file->chapters.size())) return nullptr;
    return perChapter ? &file->chapters[chapter].items : &file->items;
}

}  // namespace

MP4Result MP4OpenFile(MP4FileHandle** file, const MP4OpenParams* params, MP4OpenMode mode) noexcept {
    if (!file || !params) return MP4BadArgument;
    // Checked before `open`, which would already empty an existing file.
    if (mode == MP4ModeCreate && (params->compatibleBrandCount == 0 || !params->compatibleBrands)) {
        return MP4BadArgument;
    }
    // The assignment waits for the constructor, so one that throws leaves the caller's pointer as
    // it was.
    return Guarded([&] { *file = new File(*params, mode); });
}

MP4Result MP4CloseFile(MP4FileHandle* file) noexcept {
    return Guarded([&] {
        // Ownership is taken before saving, so the handle is deleted even when Save throws, and
        // the caller still gets the code of that failure.
        const std::unique_ptr<File> owned(&File::From(file));
        if (owned->IsWritable()) owned->Save();
    });
}

MP4Result MP4GetMovieInfo(MP4FileHandle* file, MP4MovieInfo* info) noexcept {
    if (!file || !info) return MP4BadArgument;
    *info = {};
    // The caller's record is already cleared here, so a failed summary leaves zeros and no values
    // from an earlier call.
    return Guarded([&] { *info = mp4::SummarizeMovie(File::From(file)); });
}

MP4Result MP4GetTrackInfo(MP4FileHandle* file, std::uint32_t trackId, MP4TrackInfo* info) noexcept {
    // Zero is no valid track id in ISO files, so it is refused before any lookup.
    if (!file || trackId == 0 || !info) return MP4BadArgument;
    *info = {};
    return Guarded([&] { *info = mp4::SummarizeTrack(File::From(file), trackId); });
}

MP4TrackIterator* MP4CreateTrackIterator(MP4FileHandle* file, bool filter, MP4HandlerClass handlerClass) noexcept {
    // Null means either no file or no memory. The iterator only points to the handle, so it must
    // not be used after the file is closed.
    return file ? new (std::nothrow) MP4TrackIterator{file, filter, handlerClass} : nullptr;
}

MP4Result MP4NextTrack(MP4TrackIterator* iterator, MP4TrackInfo* info) noexcept {
    if (!iterator || !iterator->file || !info) return MP4BadArgument;
    const auto& movie = File::From(iterator->file).root.movie;
    // The index moves on before the track is examined, so a track that is filtered out or fails
    // does not come up again. With audio, video and audio tracks and an audio filter, the calls
    // reach index 0, then 2, then return MP4NoMore. A file without a movie ends at once.
    while (movie && iterator->nextIndex < movie->tracks.size()) {
        const mp4::Track& track = *movie->tracks[iterator->nextIndex++];
        if (iterator->filter && track.HandlerClass() != iterator->handlerClass) continue;
        // The summary is looked up by id, which a track without a header does not have. The caller
        // may go on to the next track after this MP4Missing.
        return track.header ? MP4GetTrackInfo(iterator->file, track.header->trackId, info) : MP4Missing;
    }
    return MP4NoMore;
}

void MP4FreeTrackIterator(MP4TrackIterator* iterator) noexcept {
    delete iterator;
}

void* MP4GetAtomPayload(mp4::Root* root, MP4BoxId id) noexcept {
    return root ? root->FindPayload(id) : nullptr;
}

MP4Result MP4GetTagSummary(MP4FileHandle* file, MP4TagSummary* summary) noexcept {
    if (!file || !summary) return MP4BadArgument;
    *summary = {file->tagContainer, static_cast<std::uint32_t>(file->items.size()),
                static_cast<std::uint32_t>(file->chapters.size())};
    return MP4Ok;
}

MP4Result MP4AddChapter(MP4FileHandle* file, std::uint64_t startTime, const char* title) noexcept {
    // A null title becomes an empty one.
    return Guarded([&] { mp4::AddChapter(File::From(file), startTime, title ? title : ""); });
}

MP4Result MP4DeleteChapter(MP4FileHandle* file, std::uint32_t chapter) noexcept {
    return Guarded([&] { mp4::DeleteChapter(File::From(file), chapter); });
}

MP4TagItem* MP4FindTagItem(MP4FileHandle* file, const char* name, bool perChapter, std::uint32_t chapter,
                           std::uint32_t* index) noexcept {
    mp4::TagItems* items = ItemsOf(file, perChapter, chapter);
    if (!items || !name) return nullptr;
    const auto found = mp4::FindItem(*items, name);
    if (found == items->end()) return nullptr;
    // The items form a linked list, so the index is found by walking from its start.
    if (index) *index = static_cast<std::uint32_t>(std::distance(items->begin(), found));
    return &*found;
}

MP4TagItem* MP4AddTagItem(MP4FileHandle* file, const char* name, std::uint32_t kind, std::uint32_t flags,
                          bool perChapter, std::uint32_t chapter) noexcept {
    mp4::TagItems* items = ItemsOf(file, perChapter, chapter);
    MP4TagItem* item = nullptr;
    // The result code is dropped: an exception leaves `item` null, just as an unknown chapter or a
    // null name does.
    if (items && name) Guarded([&] { item = &mp4::FindOrAddItem(*items, name, kind, flags); });
    return item;
}

MP4Result MP4SetTagItemData(MP4FileHandle* file, const char* name, const void* data, std::uint32_t size,
                            bool perChapter, std::uint32_t chapter) noexcept {
    if (!file || !name || !data || size == 0) return MP4BadArgument;
    return Guarded([&] {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // The item must exist already. An unknown name or chapter gives a null pointer, which
        // Required turns into a failure; nothing is added on the way.
        mp4::AddValue(mp4::Required(MP4FindTagItem(file, name, perChapter, chapter, nullptr)), {bytes, bytes + size});
    });
}

MP4Result MP4DeleteTagItem(MP4FileHandle* file, const char* name, bool perChapter, std::uint32_t chapter) noexcept {
    if (!file || !name) return MP4BadArgument;
    return Guarded([&] {
        mp4::TagItems& items = mp4::Required(ItemsOf(file, perChapter, chapter));
        const auto found = mp4::FindItem(items, name);
        // Erasing the end iterator would be undefined, so a name that is not found has to stop
        // here.
        Require(found != items.end(), MP4Missing);
        items.erase(found);
    });
}

MP4Result MP4DeleteAllTagItems(MP4FileHandle* file) noexcept {
    if (!file) return MP4BadArgument;
    // Only the file's own list is emptied; the items of the chapters stay.
    file->items.clear();
    return MP4Ok;
}

}  // namespace kvds
