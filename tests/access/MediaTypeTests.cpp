/*
 * Checks the text that sums up an object's container and streams, in the form
 * CONTAINER.X{TYPE.FORMAT,...}. Real files come first, by path and through their folder. Then a
 * fake directory hands out prepared metadata, from which the text is put together, to fix the
 * order of streams and the handling of failures. Last comes a source that gives a media type of
 * its own, which is used in place of the metadata.
 */
#include "access/FakeSource.h"
#include "support/MetaData.h"

namespace kvds::test {
namespace {

// The pack lets one helper serve a URI or a directory with a child id. The flags value 7 matters
// only to OwnMediaType below, which echoes it and so proves that flags are passed on unchanged.
std::wstring MediaTypeOf(const auto&... object) {
    Bstr text;
    const auto accessor = AccessorOf<IKVDSGetObjectMediaType>(object..., Accessor::GetObjectMediaType);
    ThrowIfFailed(accessor->GetObjectMediaType(7, text.Put()));
    return text.ToString();
}

// Serves the metadata as the source's own low-level answer, so no file is needed. The result is
// what the entry returns along with it, which lets a test make the source fail.
ComPtr<IKVDSDirectory> Describing(const ComPtr<IKVCFMetaData>& metaData, HRESULT result = S_OK) {
    return Offering(Accessor::LowLevelGetMetaData, Make<FakeEntry>(L"", metaData, result)->AsInterface());
}

TEST(MediaType, OfAFileIsTheSameByUriAndThroughItsFolder) {
    const Bytes song = TinySong();
    const TempFolder folder;
    EXPECT_EQ(MediaTypeOf(folder.Write(L"song.mp3", song)), L"CONTAINER.MP3{AUDIO.MPEG1_L3}");
    EXPECT_EQ(MediaTypeOf(DirectoryAt(folder.Path()), L"song.mp3"), L"CONTAINER.MP3{AUDIO.MPEG1_L3}");
    // A file that does not exist is no error here: the format is UNKNOWN and the list of streams
    // is empty.
    EXPECT_EQ(MediaTypeOf(folder / L"missing.mp3"), L"CONTAINER.UNKNOWN{}");
}

// Streams of one type keep their order, so AUDIO.B (index 1) precedes AUDIO.A (index 4). Types are
// compared with case: "Video" does not count as VIDEO and lands among the rest, spelled as it was
// given. A stream without type and format becomes UNKNOWN.UNKNOWN.
TEST(MediaType, ListsVideoThenAudioThenImagesThenTheRest) {
    const std::pair<const wchar_t*, const wchar_t*> streams[] = {
        {L"Video", L"A"}, {L"AUDIO", L"B"}, {nullptr, nullptr}, {L"IMAGE", L"C"}, {L"AUDIO", L"A"}, {L"VIDEO", L"D"},
    };
    const auto metaData = CreateMetaData();
    MainOf(metaData).SetString(Key::ContainerFormat, L"MPEG4");
    for (long index = 0; const auto& [type, format] : streams) {
        ASSERT_OK(metaData->AddStream(-1));
        // A null leaves the key unset, which is not the same as storing an empty text.
        if (type) StreamOf(metaData, index).SetString(Key::StreamType, type);
        if (format) StreamOf(metaData, index).SetString(Key::StreamFormat, format);
        ++index;
    }
    EXPECT_EQ(MediaTypeOf(Describing(metaData), L"child"),
              L"CONTAINER.MPEG4{VIDEO.D,AUDIO.B,AUDIO.A,IMAGE.C,Video.A,UNKNOWN.UNKNOWN}");
}

/// Claims three streams, and can give only the first.
class DamagedMetaData final : public ComObject<IKVCFMetaData> {
public:
    STDMETHODIMP GetProperties(IKVCFPropertyContainer** container) override {
        return isReadable ? real_->GetProperties(container) : E_ACCESSDENIED;
    }
    // Index 0 answers with the container's own properties, which are empty; indexes 1 and 2 fail
    // although the count includes them.
    STDMETHODIMP GetStreamProperties(long index, IKVCFPropertyContainer** container) override {
        return index == 0 ? real_->GetProperties(container) : E_FAIL;
    }
    STDMETHODIMP GetStreamCount(long* count) override { return SetOut(count, 3); }
    STDMETHODIMP AddStream(long) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
    STDMETHODIMP CopyTo(IKVCFMetaData*) override { return E_NOTIMPL; }

    // Public so that a test can switch it between two requests on the same object.
    bool isReadable = true;

private:
    const ComPtr<IKVCFMetaData> real_ = CreateMetaData();
};

TEST(MediaType, UnreadableStreamsStayEmptyButAnUnreadableContainerFails) {
    const auto metaData = Make<DamagedMetaData>();
    // All three places are kept, with two commas between them. The first stream could be read, yet
    // it stays empty as well.
    EXPECT_EQ(MediaTypeOf(Describing(metaData), L"child"), L"CONTAINER.UNKNOWN{,,}");

    // Returns the HRESULT of the last call, where MediaTypeOf would throw. Getting the accessor
    // still has to succeed: the failure is to come from the question itself.
    const auto ask = [](const ComPtr<IKVDSDirectory>& directory) {
        return AccessorOf<IKVDSGetObjectMediaType>(directory, L"child", Accessor::GetObjectMediaType)
            ->GetObjectMediaType(0, Bstr().Put());
    };
    metaData->isReadable = false;
    EXPECT_HR(E_ACCESSDENIED, ask(Describing(metaData)));
    // Here the source refuses the metadata altogether, and its code reaches the caller unchanged.
    EXPECT_HR(E_ABORT, ask(Describing(nullptr, E_ABORT)));
}

class OwnMediaType final : public ComObject<IKVDSLowLevelGetMediaType> {
    STDMETHODIMP GetMediaType(long flags, BSTR* text) override { return CopyToBstr(text, std::to_wstring(flags)); }
};

TEST(MediaType, WhatTheSourceKnowsComesFirst) {
    const auto source = Make<OwnMediaType>();
    // Declared after source, which the lambda captures by reference, so the providers are gone
    // before source is released.
    ExtraProviders providers;
    providers.Add({L"own", std::wstring(Accessor::LowLevelGetMediaType.View())},
                  [&](const auto&, BSTR, VARIANT* accessor) { return CopyToVariant(accessor, source.Get()); });
    EXPECT_EQ(MediaTypeOf(L"own://object"), L"7");
    EXPECT_EQ(MediaTypeOf(Offering(Accessor::LowLevelGetMediaType, source), L"child"), L"7");

    const auto refusing = Make<FakeDirectory>();
    // Other requests return S_OK without a status and so stay unhandled. With its own media type
    // refused and no metadata offered, the source gets no accessor at all, rather than one that
    // fails later.
    refusing->handle = [](auto* request, const auto&, BSTR name, VARIANT*) {
        return Accessor::LowLevelGetMediaType == name ? request->SetStatus(RequestNotSupported) : S_OK;
    };
    EXPECT_HR(E_NOTIMPL, TryAccessor(refusing, L"child", Accessor::GetObjectMediaType));
}

}  // namespace
}  // namespace kvds::test
