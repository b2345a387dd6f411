/*
 * Runs the local file source against real files in a temporary folder that belongs to one test.
 * The same item is reached by three roads: a directory object plus a child id, a full path or URI,
 * and the current entry of an enumerator. Tests write files with the folder helper, fetch
 * accessors by these roads and compare the answers with each other or with what was written. An
 * enumerator has to be moved onto an entry before it is asked about it. Failures are compared by
 * exact HRESULT where the code matters and by FAILED where it does not.
 */
#include "foundation/FileTime.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/streams/StreamWrapper.h"
#include "foundation/text/Text.h"
#include "support/Access.h"
#include "support/Files.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

using testing::UnorderedElementsAreArray;

// HRESULT_FROM_WIN32 puts the Win32 code in the low 16 bits, so codes 2 and 3 become 0x80070002
// and 0x80070003.
constexpr HRESULT FileNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT PathNotFound = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);

// GoogleTest builds the fixture anew for each test, so no file of one test is seen by another.
class LocalFiles : public testing::Test {
protected:
    // The accessor is a temporary that is released when the statement ends, so the stream has to
    // work without the caller holding its accessor. A failure throws and ends the test at this
    // point.
    ComPtr<IStream> OpenForWriting(const std::wstring& name) const {
        ComPtr<IStream> stream;
        ThrowIfFailed(AccessorOf<IKVDSCreateStream>(root_, name, Accessor::CreateStream)
                          ->CreateStreamEx(StreamReadWrite, StreamReadWrite, &stream));
        return stream;
    }

    // Must stay declared before root_, which is initialised from its path. Destruction runs the
    // other way round, so the directory object is released before the folder.
    const TempFolder folder_;
    const ComPtr<IKVDSDirectory> root_ = DirectoryAt(folder_.Path());
};

template <class Interface>
ComPtr<Interface> CurrentAccessor(const ComPtr<IKVDSDirectoryEnumerator>& enumerator, BSTR name) {
    // Owns the reference that the enumerator hands out and clears it on return. The ComPtr built
    // from V_UNKNOWN takes a reference of its own before that. The variant's type is not checked,
    // so this suits only accessors that are answered as IUnknown.
    Variant answer;
    ThrowIfFailed(enumerator->GetCurrentAccessor(name, answer.Put()));
    return Query<Interface>(ComPtr<IUnknown>(V_UNKNOWN(&answer)));
}

// Every name serves twice, as a folder and as the one file in it, with the name itself as the
// content. If escaping confused two names, such as "a%20b" and "a b", the text read back would be
// the wrong one.
TEST_F(LocalFiles, WithAwkwardNamesAreListedAndReadByEveryRoad) {
    const std::vector<std::wstring> names = {
        L"plain",         L" two  spaces.mp3", L"100%",      L"a%20b",         L"a b",
        L"%2e%2e",        L"%5C%00",           L"#1 hit",    L"a&b=c;d+e,f@g", L"[x]{y}~^`",
        L"it's (ok)!$",   L".hidden",          L"..dots..x", L"Björk é",       L"Чайковский",
        L"東京 事変.mp3", L"clef \U0001D11E",
    };
    for (const std::wstring& name : names) folder_.Write(name + L'\\' + name, ToUtf8(name));
    // The order of enumeration is left open; only the set of names has to agree.
    EXPECT_THAT(IdsOf(EnumeratorOf(root_)), UnorderedElementsAreArray(names));

    for (const std::wstring& name : names) {
        SCOPED_TRACE(ToUtf8(name));
        const auto child = AccessorOf<IKVDSDirectory>(root_, name, Accessor::Directory);
        const auto enumerator = EnumeratorOf(root_, name);
        // One step is enough, as the folder holds a single file. It also has to come before the
        // calls to CurrentAccessor, which need a current entry.
        ASSERT_TRUE(MoveNext(enumerator));
        const std::wstring uri = SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(child, name, Accessor::SourceInfo));
        EXPECT_THAT(ToUtf8(uri), testing::StartsWith("file:///"));
        EXPECT_EQ(SourceUriOf(CurrentAccessor<IKVDSDirEntrySourceInfo>(enumerator, Accessor::SourceInfo)), uri);
        // Closes the circle: the URI made from the name is resolved again and has to give itself.
        // A name like "%5C%00" would break here if it were unescaped once too often.
        EXPECT_EQ(SourceUriOf(AccessorOf<IKVDSDirEntrySourceInfo>(uri, Accessor::SourceInfo)), uri);

        EXPECT_EQ(ReadText(AccessorOf<IStream>(child, name, Accessor::Stream)), ToUtf8(name));
        EXPECT_EQ(ReadText(CurrentAccessor<IStream>(enumerator, Accessor::Stream)), ToUtf8(name));
        EXPECT_EQ(ReadText(AccessorOf<IStream>(uri, Accessor::Stream)), ToUtf8(name));
    }
}

// The folder "deep" inside and the file "secret" outside both exist, so these ids are refused for
// their form and not because nothing is there. Win32 drops a final dot, for example, so "deep."
// would otherwise open "deep".
TEST_F(LocalFiles, AChildIdNamesNothingButAnEntryOfTheFolder) {
    folder_.Write(L"secret", "outside");
    folder_.Write(L"inner\\deep\\file", "below");
    const auto inner = DirectoryAt(folder_ / L"inner\\");
    for (const std::wstring& id : std::vector<std::wstring>{
             L"..", L".", L".. ", L"...", L"..\\secret", L"../secret", L"deep\\file", L"\\secret", L"C:secret",
             folder_ / L"secret", L"*", L"de?p", L"dee<", L"deep.", L"deep:stream", L"NUL"}) {
        SCOPED_TRACE(ToUtf8(id));
        // Three kinds of accessor are asked for, so that the check of the id holds for reading,
        // walking and creating alike.
        EXPECT_HR(E_INVALIDARG, TryAccessor(inner, id, Accessor::BasicInfo));
        EXPECT_HR(E_INVALIDARG, TryAccessor(inner, id, Accessor::Directory));
        EXPECT_HR(E_INVALIDARG, TryAccessor(inner, id, Accessor::CreateStream));
    }
    // The characters are all allowed here, so the failure is one of length alone and has its own
    // code.
    EXPECT_HR(HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE),
              TryAccessor(inner, std::wstring(250, L'x'), Accessor::BasicInfo));
}

TEST_F(LocalFiles, WhatIsMissingOrOfAnotherKindFails) {
    folder_.Write(L"file", "");
    // Asking for the accessor already fails here, whereas for BasicInfo below the accessor is
    // given out and only its method fails.
    EXPECT_HR(PathNotFound, TryAccessor(root_, L"file", Accessor::Directory));
    EXPECT_HR(FileNotFound, TryAccessor(root_, L"missing", Accessor::Stream));
    EXPECT_HR(E_NOTIMPL, TryAccessor(root_, L"file", Accessor::SubscribeEvents));
    // By full path the same kind of lack is E_NOTIMPL, not a file error as it is through the
    // parent directory.
    EXPECT_HR(E_NOTIMPL, TryAccessor(folder_ / L"missing", Accessor::Directory));
    EXPECT_THROW(EnumeratorOf(root_, L"missing"), CComException);
    EXPECT_THROW(EnumeratorOf(root_, L"file"), CComException);

    long attributes = 0;
    EXPECT_HR(FileNotFound,
              AccessorOf<IKVDSDirEntryBasicInfo>(root_, L"missing", Accessor::BasicInfo)->GetAttributes(&attributes));
    // "f*" would match "file" if the path were passed to a search, so success here would mean that
    // a wildcard had been expanded.
    EXPECT_TRUE(
        FAILED(AccessorOf<IKVDSDirEntryBasicInfo>(folder_ / L"f*", Accessor::BasicInfo)->GetAttributes(&attributes)));

    const auto enumerator = EnumeratorOf(root_);
    // A new enumerator stands before its first entry. IdsOf then runs it to the end, where there
    // is again no current entry, so both ends answer E_FAIL.
    EXPECT_HR(E_FAIL, enumerator->GetCurrentChildId(Bstr().Put()));
    EXPECT_EQ(IdsOf(enumerator).size(), 1u);
    EXPECT_FALSE(MoveNext(enumerator));
    EXPECT_HR(E_FAIL, enumerator->GetCurrentAccessor(Accessor::BasicInfo, Variant().Put()));
}

// Gathers three calls into one value so that two accessors can be compared at once. Of the three
// times only the second is kept, the one that SetLastWriteTime sets in the test below.
std::tuple<long, ULONGLONG, ULONGLONG> AttributesSizeAndTime(const ComPtr<IKVDSDirEntryBasicInfo>& info) {
    long attributes = 0;
    ULONGLONG size = 0;
    FILETIME times[3]{};
    ThrowIfFailed(info->GetAttributes(&attributes));
    ThrowIfFailed(info->GetSize(&size));
    ThrowIfFailed(info->GetTimes(&times[0], &times[1], &times[2]));
    return {attributes, size, ToTicks(times[1])};
}

TEST_F(LocalFiles, BasicInfoIsTheSameByPathAndFromASearch) {
    const std::wstring path = folder_.Write(L"song", "12345");
    // FILETIME counts 100 ns steps from 1601, so this falls in 2006, far from the time at which
    // the test creates the file.
    constexpr ULONGLONG Written = 128'000'000'000'000'000;
    SetLastWriteTime(path, FromTicks(Written));
    // Replaces the whole set of attributes, so the result does not depend on what the folder gives
    // new files. It is done before the search starts, so that both accessors describe the same
    // state.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_ARCHIVE));
    const auto enumerator = EnumeratorOf(root_);
    ASSERT_TRUE(MoveNext(enumerator));
    const auto byPath = AccessorOf<IKVDSDirEntryBasicInfo>(path, Accessor::BasicInfo);
    const auto fromSearch = CurrentAccessor<IKVDSDirEntryBasicInfo>(enumerator, Accessor::BasicInfo);

    EXPECT_EQ(AttributesSizeAndTime(byPath), std::tuple(EntryItem | EntryArchive, 5u, Written));
    EXPECT_EQ(AttributesSizeAndTime(fromSearch), AttributesSizeAndTime(byPath));
    // The two implementations differ on null outputs: by path they are refused, from a search they
    // are allowed.
    EXPECT_HR(E_POINTER, byPath->GetTimes(nullptr, nullptr, nullptr));
    EXPECT_OK(fromSearch->GetTimes(nullptr, nullptr, nullptr));

    // An empty child id means the directory itself. The root of a drive is no entry of a parent
    // folder, so it has no size and its time is UnknownTime.
    EXPECT_EQ(AttributesSizeAndTime(AccessorOf<IKVDSDirEntryBasicInfo>(DirectoryAt(L"C:\\"), L"", Accessor::BasicInfo)),
              std::tuple(EntryContainer, 0u, ToTicks(UnknownTime)));
    // Only the attributes are compared, since the test does not fix the folder's time.
    EXPECT_EQ(get<0>(AttributesSizeAndTime(AccessorOf<IKVDSDirEntryBasicInfo>(folder_ / L"", Accessor::BasicInfo))),
              EntryContainer);
}

TEST_F(LocalFiles, StreamsReachBeyondFourGibibytes) {
    constexpr std::uint64_t Far = 0x1'FFFF'FFFF;  // Its low half looks like a failed seek.
    // The pointer comes from a temporary ComPtr that dies with this statement; the wrapper alone
    // keeps the stream alive afterwards.
    CStreamWrapper writer(OpenForWriting(L"huge").Get());
    ASSERT_TRUE(writer.SeekTo(Far));
    ASSERT_EQ(writer.Write("far away", 8), 8);
    // Cuts the eight characters of "far away" down to "far". The position does not move with the
    // size, so it is still Far + 8, five bytes past the new end.
    ASSERT_TRUE(writer.SetSize(Far + 3));
    EXPECT_EQ(writer.Seek(0, STREAM_SEEK_CUR), Far + 8);
    // The end is at Far + 3, so three bytes back is Far, which the clone below takes as its
    // starting point.
    EXPECT_EQ(writer.Seek(-3, STREAM_SEEK_END), Far);

    ComPtr<IStream> clone;
    ASSERT_OK(writer.Get()->Clone(&clone));
    EXPECT_EQ(ReadText(clone), "far");
    // Reading the clone to its end must not move the writer: the two share the content but not the
    // position.
    EXPECT_EQ(writer.Seek(0, STREAM_SEEK_CUR), Far);
    EXPECT_EQ(writer.GetSize(), Far + 3);
    EXPECT_EQ(get<1>(AttributesSizeAndTime(AccessorOf<IKVDSDirEntryBasicInfo>(root_, L"huge", Accessor::BasicInfo))),
              Far + 3);
}

TEST_F(LocalFiles, AStreamTellsItsPathAndCopiesWithoutGaps) {
    const std::wstring path = folder_.Write(L"file", Bytes(1800, 7));
    const auto stream = AccessorOf<IStream>(path, Accessor::Stream);
    STATSTG status{};
    ASSERT_OK(stream->Stat(&status, STATFLAG_DEFAULT));
    // STATFLAG_DEFAULT asks for the name too, which the caller then has to free with
    // CoTaskMemFree; the smart pointer does that.
    EXPECT_EQ(CoTaskMemPtr<wchar_t>(status.pwcsName).get(), path);
    EXPECT_TRUE(FAILED(stream->Write("x", 1, nullptr)));
    EXPECT_TRUE(FAILED(stream->Seek(ToLargeInteger(-1), STREAM_SEEK_SET, nullptr)));
    EXPECT_HR(STG_E_INVALIDPOINTER, stream->CopyTo(stream.Get(), {.QuadPart = 1}, nullptr, nullptr));

    const auto target = Make<TestStream>();
    ULARGE_INTEGER read{};
    ULARGE_INTEGER written{};
    // Asking for more than there is counts as success: the copy ends at byte 1800 of 2500, and
    // both counts say 1800.
    EXPECT_OK(stream->CopyTo(target.Get(), {.QuadPart = 2500}, &read, &written));
    EXPECT_EQ(target->bytes, Bytes(1800, 7));
    EXPECT_EQ(std::pair(read.QuadPart, written.QuadPart), std::pair(1800ULL, 1800ULL));

    // The target now takes at most 10 bytes at a time. Going on after a short write would lose the
    // bytes between, so the copy stops with E_FAIL and reports the 10 that arrived.
    target->maxTransfer = 10;
    // The first copy left the stream at its end; without going back, the second would have nothing
    // to write and could not fail.
    ASSERT_OK(stream->Seek({}, STREAM_SEEK_SET, nullptr));
    EXPECT_HR(E_FAIL, stream->CopyTo(target.Get(), {.QuadPart = 2500}, &read, &written));
    EXPECT_EQ(written.QuadPart, 10u);
}

TEST_F(LocalFiles, LaunchingOpensTheItemOrSaysWhyNot) {
    // %~dp0 is the batch file's own folder, so the mark appears beside it whatever the current
    // directory is.
    folder_.Write(L"run me.bat", "@echo done> \"%~dp0launched\"\r\n");
    const auto launch = [&](const wchar_t* name, const wchar_t* verb) {
        return AccessorOf<IKVDSLaunchItem>(root_, name, Accessor::LaunchItem)->Launch(Bstr(verb).Get(), 0);
    };
    // The verb is compared with case: "Open" is refused, while "open" runs the file below.
    EXPECT_HR(E_NOTIMPL, launch(L"run me.bat", L"Open"));
    EXPECT_TRUE(FAILED(launch(L"missing.unknown", L"open")));
    // An object created directly was never given an item to launch.
    EXPECT_HR(E_INVALIDARG, Create<IKVDSLaunchItem>(CLSID_KVDSLocalFSLaunchItem)->Launch(Bstr(L"open").Get(), 0));

    ASSERT_OK(launch(L"run me.bat", L"open"));
    const auto hasRun = [&] { return GetFileAttributesW((folder_ / L"launched").c_str()) != INVALID_FILE_ATTRIBUTES; };
    // Launch does not wait for the batch file, so its mark is polled for: 1200 rounds of 50 ms
    // give it up to a minute.
    for (int i = 0; i < 1200 && !hasRun(); ++i) Sleep(50);
    EXPECT_TRUE(hasRun());
}

}  // namespace
}  // namespace kvds::test
