/*
 * Calls five format readers directly, without the manager, to show that an error from InsertItem
 * comes back as the result of Read. The playlist under test wraps a real one, refuses insertions
 * and forwards the rest, so a reader can still store properties before it meets the refusal. The
 * stream is then rewound and read into the real playlist, which proves that the text does contain
 * an item.
 */
#include "Playlists.h"
#include "playlists/AsxReader.h"
#include "playlists/M3uReader.h"
#include "playlists/PlsReader.h"
#include "playlists/SlideshowReader.h"
#include "playlists/WplReader.h"

namespace kvds::test {
namespace {

// Differs from E_FAIL, the result for a malformed document, so a match shows that the playlist's
// own code was passed on unchanged.
constexpr HRESULT Refusal = E_OUTOFMEMORY;

/// A playlist that keeps its properties but takes no item.
class CRefusingPlaylist final : public ComObject<IKVDSPlaylist> {
public:
    explicit CRefusingPlaylist(IKVDSPlaylist* real) : real_(real) {}

    STDMETHODIMP GetProperties(IKVCFPropertyContainer** container) override { return real_->GetProperties(container); }
    STDMETHODIMP GetItemCount(long* count) override { return real_->GetItemCount(count); }
    STDMETHODIMP GetItem(long index, IKVDSPlaylistItem** item) override { return real_->GetItem(index, item); }
    STDMETHODIMP InsertItem(long, IKVDSPlaylistItem*) override { return Refusal; }
    STDMETHODIMP RemoveItem(long index) override { return real_->RemoveItem(index); }

private:
    const ComPtr<IKVDSPlaylist> real_;
};

// Gives the reader classes one signature, so that instances of this template fit the function
// pointer in the case table.
template <class Reader>
HRESULT ReadWith(const PlaylistSource& source, IKVDSPlaylist* playlist) {
    return Reader(source).Read(playlist);
}

TEST_F(Playlists, AnItemThatThePlaylistRefusesFailsTheRead) {
    const struct {
        const char* text;
        HRESULT (*read)(const PlaylistSource&, IKVDSPlaylist*);
    } cases[] = {
        {"a.mp3\nb.mp3\n", ReadWith<CM3uReader>},
        {"[playlist]\nFile1=a.mp3\n", ReadWith<CPlsReader>},
        {"<smil><body><seq><media src='a.mp3'/><media src='b.mp3'/></seq></body></smil>", ReadWith<CWplReader>},
        {"<asx><entry><ref href='a.mp3'/></entry><entryref href='b.asx'/></asx>", ReadWith<CAsxReader>},
        {"<KevaMedia><Version>1.0.0.0</Version><ContentType>application/x-kvx-slideshow</ContentType>"
         "<Content><DIDL-Lite><item><res>a.jpg</res></item></DIDL-Lite></Content></KevaMedia>",
         ReadWith<CSlideshowReader>},
    };
    for (const auto& [text, read] : cases) {
        SCOPED_TRACE(text);
        ComPtr<IKVDSPlaylist> real;
        ASSERT_OK(manager->CreatePlaylist(&real));
        const auto refusing = Make<CRefusingPlaylist>(real.Get());
        const auto stream = Make<TestStream>(ToBytes(text));
        // The path needs no extension, because the case has already chosen the reader.
        EXPECT_HR(Refusal, read({manager.Get(), L"C:\\m\\list", stream.Get()}, refusing.Get()));

        // The same text does load into a playlist that takes it.
        ASSERT_OK(stream->Seek({}, STREAM_SEEK_SET, nullptr));
        EXPECT_OK(read({manager.Get(), L"C:\\m\\list", stream.Get()}, real.Get()));
        long count = 0;
        EXPECT_OK(real->GetItemCount(&count));
        // Counts what the second read added, since the refused one could insert nothing.
        EXPECT_GT(count, 0);
    }
}

}  // namespace
}  // namespace kvds::test
