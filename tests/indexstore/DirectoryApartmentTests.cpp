// A program of its own: Wine never releases an object whose proxy has been in the Global Interface Table, and what is
// left behind would tie later tests to this one's index store.

#include "indexstore/DirectoryFixture.h"
#include "support/Apartments.h"

namespace kvds::test {
namespace {

Directory GroupByGenreWhereTitleIs(const wchar_t* title) {
    const auto factory = Create<IKVDSVirtualDirectoryFactory>(CLSID_KVDSVirtualDirectoryFactory);
    const auto value = MainOf(CreateMetaData()).GetFactory().CreateString(title);
    ComPtr<IUnknown> condition;
    ComPtr<IKVDSDirectoryCategorizer> categorizer;
    Directory directory;
    ThrowIfFailed(factory->CreateQueryCondition(Key::Title, Bstr(L"=").Get(), value.Get(), nullptr, &condition));
    ThrowIfFailed(factory->CreateCategorizer(Key::Genre, nullptr, &categorizer));
    ThrowIfFailed(factory->CreateCategorizedDirectory(categorizer.Get(), condition.Get(), &directory));
    return directory;
}

using SingleThreadedClient = IndexTest;

TEST_F(SingleThreadedClient, BrowsesGroupsAndHearsOfChanges) {
    Store(folder.Write(L"a.txt", "content"), {{Key::Genre, L"Rock"}, {Key::Title, L"a"}});
    ApartmentThread().Run([&] {
        const Directory group = Open(GroupByGenreWhereTitleIs(L"a"), L"Rock");
        const Watcher watcher(group, Make<EventContext>().Get());
        const std::wstring id = ChildIdsOf(group).at(0);
        EXPECT_EQ(ReadText(AccessorOf<IStream>(group, id, Accessor::Stream)), "content");
        EXPECT_EQ(MainOf(MetaDataOf(group, id)).GetString(Key::Title), L"a");

        Store(L"C:\\b");
        EXPECT_TRUE(watcher.Await());
        EXPECT_OK(watcher.subscription->Unsubscribe());
    });
}

}  // namespace
}  // namespace kvds::test
