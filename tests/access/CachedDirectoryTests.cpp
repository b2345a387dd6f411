#include "access/FakeSource.h"
#include "support/Files.h"

namespace kvds::test {
namespace {

ComPtr<IKVDSCachedDirectory> Cached(IKVDSDirectory* directory) {
    ComPtr<IKVDSCachedDirectory> cached;
    const auto factory = Create<IKVDSCachedDirectoryFactory>(CLSID_KVDSCachedDirectoryFactory);
    ThrowIfFailed(factory->CreateCachedDirectory(directory, 0, &cached));
    return cached;
}

std::wstring IdAt(const ComPtr<IKVDSCachedDirectory>& directory, long index) {
    Bstr id;
    ThrowIfFailed(directory->GetChildIdAt(index, id.Put()));
    return id.ToString();
}

/// How many ids are cached, and whether that is all.
std::pair<long, bool> QueryCache(const ComPtr<IKVDSCachedDirectory>& directory, long wanted) {
    long count = 0;
    VARIANT_BOOL complete = VARIANT_FALSE;
    ThrowIfFailed(directory->QueryCache(wanted, &count, &complete));
    return {count, complete};
}

TEST(CachedDirectory, ReachesAFoldersChildrenByPosition) {
    const TempFolder folder;
    for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt"}) folder.Write(name, name[0] == L'b' ? "bee" : "");
    {
        const auto cached = Cached(DirectoryAt(folder.Path()).Get());
        long index = 0;
        ASSERT_OK(cached->GetChildIndex(Bstr(L"b.txt").Get(), &index));
        EXPECT_EQ(IdAt(cached, index), L"b.txt");

        Bstr name;
        ASSERT_OK(cached->GetChildDisplayNameAt(index, 0, name.Put()));
        EXPECT_EQ(name.View(), L"b.txt");
        Variant accessor;
        ComPtr<IStream> stream;
        ASSERT_OK(cached->GetAccessorAt(index, Accessor::Stream, accessor.Put()));
        ASSERT_OK(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&stream)));
        EXPECT_EQ(ReadText(stream), "bee");

        // The positions stand, but a new enumeration is the folder's own.
        EXPECT_EQ(QueryCache(cached, -1), std::pair(3L, true));
        folder.Write(L"d.txt", "");
        EXPECT_HR(E_FAIL, cached->GetAccessorAt(3, Accessor::Stream, accessor.Put()));
        EXPECT_EQ(IdsOf(EnumeratorOf(Query<IKVDSDirectory>(cached))).size(), 4u);
    }
    EXPECT_OK(CanUnloadNow());
}

TEST(CachedDirectory, ItsChildrenHaveTheMediaTypesAndThumbnailsOfTheFolders) {
    const Bytes song = TinySong();
    const TempFolder folder;
    folder.Write(L"song.mp3", song);
    const std::wstring picture = folder.Write(L"picture.jpg", "picture");
    const auto cached = Cached(DirectoryAt(folder.Path()).Get());

    long index = 0;
    Variant accessor;
    ASSERT_OK(cached->GetChildIndex(Bstr(L"song.mp3").Get(), &index));
    ASSERT_OK(cached->GetAccessorAt(index, Accessor::GetObjectMediaType, accessor.Put()));
    ComPtr<IKVDSGetObjectMediaType> mediaType;
    ASSERT_OK(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&mediaType)));
    Bstr text;
    ASSERT_OK(mediaType->GetObjectMediaType(0, text.Put()));
    EXPECT_EQ(text.View(), L"CONTAINER.MP3{AUDIO.MPEG1_L3}");

    ASSERT_OK(cached->GetChildIndex(Bstr(L"picture.jpg").Get(), &index));
    ASSERT_OK(cached->GetAccessorAt(index, Accessor::GetObjectThumbnail, accessor.Put()));
    ComPtr<IKVDSGetObjectThumbnail> thumbnail;
    ASSERT_OK(QueryInterfaceFromVariant(accessor, IID_PPV_ARGS(&thumbnail)));
    Bstr location;
    ASSERT_OK(thumbnail->GetThumbnailLocation(0, static_cast<KVDSThumbnailType>(1), location.Put()));
    EXPECT_EQ(location.View(), picture);
}

TEST(CachedDirectory, ReadsNoFurtherThanNeededAndSharesThatWithItsClones) {
    const auto directory = Make<FakeDirectory>();
    directory->children = {L"a", L"b", L"", L"d"};
    const auto cached = Cached(directory.Get());
    EXPECT_EQ(IdAt(cached, 1), L"b");
    EXPECT_EQ(QueryCache(cached, 0), std::pair(2L, false));

    ComPtr<IKVDSCachedDirectory> clone;
    ComPtr<IKVCFCachedStringEnumerator> cache;
    Bstr id;
    ASSERT_OK(cached->CloneEx(3, &clone));
    ASSERT_OK(clone->GetChildCache(&cache));
    EXPECT_EQ(IdAt(cached, 0), L"a");
    ASSERT_OK(cache->GetCurrent(id.Put()));
    EXPECT_EQ(id.View(), L"d");
    ASSERT_OK(cached->Clone(clone.ReleaseAndGetAddressOf()));
    EXPECT_EQ(QueryCache(clone, 0).first, 4);

    for (const long index : {-1L, 2L, 4L, LONG_MAX}) {
        EXPECT_HR(E_FAIL, cached->GetChildIdAt(index, id.Put())) << index;
        EXPECT_EQ(id.Get(), nullptr);
    }
    long index = 0;
    EXPECT_HR(S_FALSE, cached->GetChildIndex(Bstr(L"e").Get(), &index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(
        IsSameComObject(AccessorOf<IKVDSDirectory>(Query<IKVDSDirectory>(cached), L"", Accessor::Directory).Get(),
                        directory->AsInterface()));
}

/// A directory that is its own enumerator, which fails, and which may pass for a cache.
class BrokenDirectory final : public ComObject<IKVDSDirectory, IKVCFStringEnumerator> {
public:
    STDMETHODIMP GetChildEnumerator(long, IKVCFStringEnumerator** ids) override {
        return QueryInterface(IID_PPV_ARGS(ids));
    }
    STDMETHODIMP GetChildDisplayName(BSTR, long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetAccessor(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP MoveNext(VARIANT_BOOL*) override { return E_ACCESSDENIED; }
    STDMETHODIMP GetCurrent(BSTR*) override { return E_FAIL; }

    ComPtr<IUnknown> cache;

private:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override {
        return cache ? cache->QueryInterface(iid, object) : E_NOINTERFACE;
    }
};

TEST(CachedDirectory, PassesOnTheEnumeratorsFailureAndUsesItsOwnCache) {
    const auto directory = Make<BrokenDirectory>();
    EXPECT_HR(E_ACCESSDENIED, Cached(directory.Get())->GetChildIdAt(0, Bstr().Put()));

    directory->cache = Create<IUnknown>(CLSID_KVCFCachedStringEnumerator);
    ComPtr<IKVCFCachedStringEnumerator> cache;
    ASSERT_OK(Cached(directory.Get())->GetChildCache(&cache));
    EXPECT_TRUE(IsSameComObject(cache.Get(), directory->cache.Get()));
}

}  // namespace
}  // namespace kvds::test
