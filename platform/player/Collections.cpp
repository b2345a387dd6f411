/*
 * Implements Windows Media Player's collection interfaces over a library that is only read. The
 * media and playlist collections share the library by shared_ptr, while the playlists, media and
 * string lists they lead to hold copies and so do not depend on it. A search filters the library's
 * media into a new playlist without attributes. Items are reached by an index from zero, and each
 * request makes a new COM object.
 */
#include "player/Collections.h"

#include <algorithm>
#include <set>

#include "common/Unimplemented.h"

namespace kvds::player {
namespace {

HRESULT CheckIndex(const auto& items, LONG index) {
    // std::ssize gives a signed size, so a negative index is not turned into a huge one by the
    // comparison. Of 3 items, 0 to 2 pass while -1 and 3 fail; an empty list refuses every index.
    // Callers need this first, because operator[] checks nothing.
    return index >= 0 && index < std::ssize(items) ? S_OK : E_INVALIDARG;
}

class CMedia final : public DualObject<IWMPMedia> {
public:
    // Copies the media, so the object stays usable after the playlist that made it has been
    // released.
    explicit CMedia(const Media& media) : media_(media) {}

    STDMETHODIMP get_sourceURL(BSTR* url) override { return CopyToBstr(url, media_.Find(L"SourceURL")); }
    // NullToEmpty turns a missing title into an empty text. The URL and the item info hand on the
    // result of Find as it is, so a null there reaches CopyToBstr.
    STDMETHODIMP get_name(BSTR* name) override { return CopyToBstr(name, NullToEmpty(media_.Find(L"Title"))); }
    STDMETHODIMP getItemInfo(BSTR name, BSTR* value) override { return CopyToBstr(value, media_.Find(name)); }

    UNIMPLEMENTED(get_isIdentical, IWMPMedia*, VARIANT_BOOL*)
    UNIMPLEMENTED(put_name, BSTR)
    UNIMPLEMENTED(get_imageSourceWidth, LONG*)
    UNIMPLEMENTED(get_imageSourceHeight, LONG*)
    UNIMPLEMENTED(get_markerCount, LONG*)
    UNIMPLEMENTED(getMarkerTime, LONG, double*)
    UNIMPLEMENTED(getMarkerName, LONG, BSTR*)
    UNIMPLEMENTED(get_duration, double*)
    UNIMPLEMENTED(get_durationString, BSTR*)
    UNIMPLEMENTED(get_attributeCount, LONG*)
    UNIMPLEMENTED(getAttributeName, LONG, BSTR*)
    UNIMPLEMENTED(setItemInfo, BSTR, BSTR)
    UNIMPLEMENTED(getItemInfoByAtom, LONG, BSTR*)
    UNIMPLEMENTED(isMemberOf, IWMPPlaylist*, VARIANT_BOOL*)
    UNIMPLEMENTED(isReadOnlyItem, BSTR, VARIANT_BOOL*)

private:
    const Media media_;
};

class CPlaylist final : public DualObject<IWMPPlaylist> {
public:
    // Has to copy, since the content may be a temporary: the searches of CMediaCollection build
    // theirs inside the call. Later changes to the source do not show here.
    explicit CPlaylist(const Playlist& playlist) : attributes_(playlist.attributes), items_(playlist.items) {}

    STDMETHODIMP get_count(LONG* count) override { return SetOut(count, std::ssize(items_)); }
    STDMETHODIMP get_name(BSTR* name) override { return CopyToBstr(name, NullToEmpty(attributes_.Find(L"Title"))); }
    STDMETHODIMP getItemInfo(BSTR name, BSTR* value) override { return CopyToBstr(value, attributes_.Find(name)); }

    STDMETHODIMP get_Item(LONG index, IWMPMedia** media) override {
        RETURN_IF_FAILED(CheckIndex(items_, index));
        // Asking twice for the same index gives two objects, so compare media by what they contain
        // and not by pointer.
        return CreateObject<CMedia>(media, items_[index]);
    }

    UNIMPLEMENTED(put_name, BSTR)
    UNIMPLEMENTED(get_attributeCount, LONG*)
    UNIMPLEMENTED(get_attributeName, LONG, BSTR*)
    UNIMPLEMENTED(setItemInfo, BSTR, BSTR)
    UNIMPLEMENTED(get_isIdentical, IWMPPlaylist*, VARIANT_BOOL*)
    UNIMPLEMENTED(clear)
    UNIMPLEMENTED(insertItem, LONG, IWMPMedia*)
    UNIMPLEMENTED(appendItem, IWMPMedia*)
    UNIMPLEMENTED(removeItem, IWMPMedia*)
    UNIMPLEMENTED(moveItem, LONG, LONG)

private:
    const Attributes attributes_;
    const std::vector<Media> items_;
};

class CStringCollection final : public DualObject<IWMPStringCollection> {
public:
    // The set has already sorted the texts and removed duplicates. The vector adds access by
    // index, which a set does not offer.
    explicit CStringCollection(const std::set<std::wstring>& texts) : texts_(texts.begin(), texts.end()) {}

    STDMETHODIMP get_count(LONG* count) override { return SetOut(count, std::ssize(texts_)); }

    STDMETHODIMP Item(LONG index, BSTR* text) override {
        RETURN_IF_FAILED(CheckIndex(texts_, index));
        return CopyToBstr(text, texts_[index].c_str());
    }

private:
    const std::vector<std::wstring> texts_;
};

class CMediaCollection final : public DualObject<IWMPMediaCollection> {
public:
    explicit CMediaCollection(const std::shared_ptr<const Library>& library) : library_(library) {}

    // The empty braces stand for the playlist's attributes, so a result of a search has no title
    // of its own. Copying the media may throw, and the function-level try keeps that from crossing
    // the COM boundary.
    STDMETHODIMP getAll(IWMPPlaylist** items) override try { return CreatePlaylist({{}, library_->media}, items); }
    CATCH_RETURN()

    STDMETHODIMP getByAttribute(BSTR attribute, BSTR value, IWMPPlaylist** items) override try {
        // When nothing matches, the caller gets a playlist with a count of 0 and not an error.
        return CreatePlaylist({{}, Select(attribute, value)}, items);
    }
    CATCH_RETURN()

    STDMETHODIMP getAttributeStringCollection(BSTR attribute, BSTR mediaType, IWMPStringCollection** out) override try {
        // The set drops repeated values and orders the rest by character code, so capitals come
        // before small letters. Media with the genres Rock, Jazz and Rock give two texts, Jazz and
        // then Rock.
        std::set<std::wstring> values;
        // Media of the right type that lack the attribute add one empty text between them. The
        // loop keeps the vector returned by Select alive until it ends, and insert copies each
        // text, so no pointer into that vector remains.
        for (const Media& media : Select(L"MediaType", mediaType)) values.insert(NullToEmpty(media.Find(attribute)));
        return CreateObject<CStringCollection>(out, values);
    }
    CATCH_RETURN()

    UNIMPLEMENTED(add, BSTR, IWMPMedia**)
    UNIMPLEMENTED(getByName, BSTR, IWMPPlaylist**)
    UNIMPLEMENTED(getByGenre, BSTR, IWMPPlaylist**)
    UNIMPLEMENTED(getByAuthor, BSTR, IWMPPlaylist**)
    UNIMPLEMENTED(getByAlbum, BSTR, IWMPPlaylist**)
    UNIMPLEMENTED(remove, IWMPMedia*, VARIANT_BOOL)
    UNIMPLEMENTED(getMediaAtom, BSTR, LONG*)
    UNIMPLEMENTED(setDeleted, IWMPMedia*, VARIANT_BOOL)
    UNIMPLEMENTED(isDeleted, IWMPMedia*, VARIANT_BOOL*)

private:
    std::vector<Media> Select(const wchar_t* attribute, const wchar_t* value) const {
        std::vector<Media> selected;
        // Copies the matches in the library's own order. What counts as a match is left to
        // Media::Is.
        std::ranges::copy_if(library_->media, std::back_inserter(selected),
                             [&](const Media& media) { return media.Is(attribute, value); });
        return selected;
    }

    const std::shared_ptr<const Library> library_;
};

class CPlaylistArray final : public DualObject<IWMPPlaylistArray> {
public:
    // Takes a copy of the whole list, so count and indexes stay the same for as long as a caller
    // holds the array.
    explicit CPlaylistArray(const std::vector<Playlist>& playlists) : playlists_(playlists) {}

    STDMETHODIMP get_count(LONG* count) override { return SetOut(count, std::ssize(playlists_)); }

    STDMETHODIMP Item(LONG index, IWMPPlaylist** playlist) override {
        RETURN_IF_FAILED(CheckIndex(playlists_, index));
        // The new playlist copies its content in turn and may outlive this array.
        return CreatePlaylist(playlists_[index], playlist);
    }

private:
    const std::vector<Playlist> playlists_;
};

class CPlaylistCollection final : public DualObject<IWMPPlaylistCollection> {
public:
    explicit CPlaylistCollection(const std::shared_ptr<const Library>& library) : library_(library) {}

    STDMETHODIMP getAll(IWMPPlaylistArray** playlists) override {
        // Only the playlists are copied out of the library; the array holds no reference to the
        // library itself.
        return CreateObject<CPlaylistArray>(playlists, library_->playlists);
    }

    UNIMPLEMENTED(newPlaylist, BSTR, IWMPPlaylist**)
    UNIMPLEMENTED(getByName, BSTR, IWMPPlaylistArray**)
    UNIMPLEMENTED(remove, IWMPPlaylist*)
    UNIMPLEMENTED(setDeleted, IWMPPlaylist*, VARIANT_BOOL)
    UNIMPLEMENTED(isDeleted, IWMPPlaylist*, VARIANT_BOOL*)
    UNIMPLEMENTED(importPlaylist, IWMPPlaylist*, IWMPPlaylist**)

private:
    const std::shared_ptr<const Library> library_;
};

}  // namespace

HRESULT CreatePlaylist(const Playlist& content, IWMPPlaylist** playlist) {
    // The content need only last for this call, because CPlaylist keeps its own copy.
    return CreateObject<CPlaylist>(playlist, content);
}

HRESULT CreateMediaCollection(const std::shared_ptr<const Library>& library, IWMPMediaCollection** collection) {
    // The collection becomes a further owner of the library, which therefore lives on if the
    // caller lets go of its pointer first. The pointer must not be null, since getAll and the
    // searches read through it unchecked.
    return CreateObject<CMediaCollection>(collection, library);
}

HRESULT CreatePlaylistCollection(const std::shared_ptr<const Library>& library, IWMPPlaylistCollection** collection) {
    // Shares ownership in the same way, so both collections can be made from one library and
    // released in either order.
    return CreateObject<CPlaylistCollection>(collection, library);
}

}  // namespace kvds::player
