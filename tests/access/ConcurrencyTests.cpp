#include <list>

#include "support/Access.h"
#include "support/Apartments.h"
#include "support/MetaData.h"

namespace kvds::test {
namespace {

class Apartments : public testing::Test {
protected:
    Apartments() { folder_.Write(L"song.txt", "content"); }

    /// Makes use of every provider of local objects.
    void UseEverything(const ComPtr<IKVDSDirectory>& directory) const {
        EXPECT_EQ(ReadText(AccessorOf<IStream>(directory, L"song.txt", Accessor::Stream)), "content");
        EXPECT_EQ(ReadText(AccessorOf<IStream>(folder_ / L"song.txt", Accessor::Stream)), "content");
        EXPECT_OK(TryAccessor(directory, L"", Accessor::Directory));

        ComPtr<IKVDSDirectoryEnumerator> found;
        ThrowIfFailed(AccessorOf<IKVDSGetFindFileEnumerator>(directory, L"", Accessor::GetFindFileEnumerator)
                          ->GetFindFileEnumerator(0, MatchWildcard, Bstr(L"*.txt").Get(), &found));
        EXPECT_EQ(IdsOf(found).size(), 1u);

        ExpectMetaData(AccessorOf<IKVDSGetObjectMetaData>(directory, L"song.txt", Accessor::GetObjectMetaData));
        ExpectMetaData(AccessorOf<IKVDSGetObjectMetaData>(folder_ / L"song.txt", Accessor::GetObjectMetaData));
    }

    static void ExpectMetaData(const ComPtr<IKVDSGetObjectMetaData>& accessor) {
        for (const long flags : {ExtractAlways | StoreExtracted, 0}) {
            ComPtr<IKVCFMetaData> metaData;
            ThrowIfFailed(accessor->GetObjectMetaData(flags, &metaData));
            EXPECT_EQ(MainOf(metaData).GetString(Key::FileName), L"song.txt");
        }
    }

    /// Runs each work at the same time on a new thread, in apartments of alternating kinds.
    static void RunAtOnce(int count, const std::function<void()>& work) {
        std::list<CThread> threads;
        for (int i = 0; i < count; ++i) {
            const auto routine = [&work, i]() -> DWORD {
                const ApartmentScope apartment(i % 2 ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
                EXPECT_NO_THROW(work());
                return 0;
            };
            ASSERT_TRUE(threads.emplace_back(routine, "Client").Start());
        }
        for (CThread& thread : threads) thread.Join(INFINITE);
    }

    const TempFolder folder_;
};

TEST_F(Apartments, ProvidersServeOnWhenTheirApartmentStopsPumpingAndWhenItEnds) {
    ComPtr<IKVDSDirectory> directory;
    {
        ApartmentThread creator;
        creator.Run([&] {
            directory = DirectoryAt(folder_.Path());
            UseEverything(directory);
            RunAtOnce(2, [&] { UseEverything(directory); });  // Waits without pumping.
        });
    }
    UseEverything(directory);
    directory.Reset();
    EXPECT_OK(CanUnloadNow());
}

TEST_F(Apartments, ShareTheFactoryWhileOthersComeAndGo) {
    RunAtOnce(3, [&] {
        for (int round = 0; round < 2; ++round) {
            RunAtOnce(2, [&] { UseEverything(DirectoryAt(folder_.Path())); });
            UseEverything(DirectoryAt(folder_.Path()));
        }
    });
    EXPECT_OK(CanUnloadNow());
}

TEST_F(Apartments, NeverGetAFactoryThatIsEnding) {
    RunAtOnce(4, [&] {
        for (int round = 0; round < 12; ++round) EXPECT_OK(TryAccessor(folder_.Path(), Accessor::SourceInfo));
    });
    EXPECT_OK(CanUnloadNow());
}

TEST_F(Apartments, ShareOneMetaDataAccessorFromItsFirstCall) {
    const auto accessor = AccessorOf<IKVDSGetObjectMetaData>(folder_ / L"song.txt", Accessor::GetObjectMetaData);
    RunAtOnce(6, [&] { ExpectMetaData(accessor); });
}

}  // namespace
}  // namespace kvds::test
