#include <filter.h>
#include <filterr.h>

#include <cstring>

#include "foundation/com/Registry.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/streams/ByteReader.h"
#include "metadata/documents/LockBytesOnStream.h"
#include "metadata/documents/PropVariantText.h"
#include "support/ClassSubstitute.h"
#include "support/Extraction.h"
#include "support/Test.h"
#include "support/TestStream.h"

namespace kvds::test {
namespace {

Bytes Document(const std::wstring& name) {
    return ReadBytes(FixturePath(L"documents\\" + name));
}

TEST(SummaryInfoReader, ReadsTheFiveProperties) {
    EXPECT_VALUES(MainOf(Extract(Document(L"budget.xls"), L"budget.xls")), {{"Title", "Budget 2007"},
                                                                            {"Creator", "Zoë Åberg"},
                                                                            {"Summary", "Household"},
                                                                            {"Keywords", "rent; food"},
                                                                            {"Comment", Absent}});
    EXPECT_EQ(MainOf(Extract(Document(L"large.xls"), L"large.xls")).GetString(Key::Comment).size(), 5000u);
    EXPECT_VALUES(MainOf(Extract(Document(L"bare.xls"), L"bare.xls")), {{"Title", Absent}});
    EXPECT_VALUES(MainOf(Extract(Document(L"budget.xls"), L"budget.txt")), {{"Title", Absent}});
}

TEST(SummaryInfoReader, DoesNotFollowLinksInACircle) {
    const Bytes sound = Document(L"large.xls");
    const auto numberAt = [&](std::size_t offset) { return ByteReader(ByteSpan(sound).subspan(offset)).U32LE(); };
    const std::uint32_t directory = numberAt(48);
    const std::size_t table = (numberAt(76) + 1) * 512;
    const std::size_t root = (directory + 1) * 512;
    const std::uint32_t child = numberAt(root + 76);

    const auto extractWith = [&](std::initializer_list<std::size_t> offsets, std::uint32_t link) {
        Bytes bytes = sound;
        for (const std::size_t offset : offsets) std::memcpy(&bytes[offset], &link, sizeof link);
        return MainOf(Extract(bytes, L"circle.xls"));
    };
    EXPECT_FALSE(extractWith({table + directory * 4}, directory).Has(Key::Title));
    EXPECT_FALSE(extractWith({root + child * 128 + 68, root + child * 128 + 72}, child).Has(Key::Title));
}

TEST(SummaryInfoReader, PassesOverAValueThatIsAListOrOfNoOrTooGreatALength) {
    // The title's type and length stand before its text.
    for (const auto& [distance, byte] : {std::pair(7, 0x30), std::pair(4, 0), std::pair(1, 0x7F)}) {
        Bytes bytes = Document(L"budget.xls");
        *(std::ranges::search(bytes, ToBytes("Budget 2007")).begin() - distance) = byte;
        EXPECT_VALUES(MainOf(Extract(bytes, L"budget.xls")), {{"Title", Absent}, {"Summary", "Household"}});
    }
}

TEST(SummaryInfoReader, SurvivesDamagedDocuments) {
    for (const wchar_t* name : {L"budget.xls", L"large.xls"}) ExtractDamagedCopies(Document(name), name, 150);
}

/// Reports the properties that the stream spells, one for each byte: a digit for a summary's, else another set's title.
class SpellingFilter final : public ComObject<IFilter, IPersistStream, IPersist> {
public:
    STDMETHODIMP Load(IStream* stream) override {
        stream_ = stream;
        return S_OK;
    }

    STDMETHODIMP Init(ULONG flags, ULONG, const FULLPROPSPEC*, ULONG*) override {
        return flags == 0x3F0 ? S_OK : E_INVALIDARG;
    }

    STDMETHODIMP GetChunk(STAT_CHUNK* chunk) override {
        char letter = 0;
        if (ULONG read = 0; FAILED(stream_->Read(&letter, 1, &read)) || read == 0) return FILTER_E_END_OF_CHUNKS;
        chunk->flags = letter == 't' ? CHUNK_TEXT : CHUNK_VALUE;
        chunk->attribute.guidPropSet = letter == 'o' ? FMTID_DocSummaryInformation : FMTID_SummaryInformation;
        chunk->attribute.psProperty = {PRSPEC_PROPID, {static_cast<PROPID>(letter > '9' ? PIDSI_TITLE : letter - '0')}};
        ++chunks_;
        return S_OK;
    }

    /// The chunk's number.
    STDMETHODIMP GetValue(PROPVARIANT** value) override {
        *value = new (CoTaskMemAlloc(sizeof(PROPVARIANT))) PROPVARIANT{};
        (*value)->vt = VT_I4;
        (*value)->lVal = chunks_;
        return S_OK;
    }

    STDMETHODIMP GetText(ULONG*, WCHAR*) override { return FILTER_E_NO_TEXT; }
    STDMETHODIMP BindRegion(FILTERREGION, REFIID, void**) override { return E_NOTIMPL; }
    STDMETHODIMP GetClassID(CLSID*) override { return E_NOTIMPL; }
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Save(IStream*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

private:
    ComPtr<IStream> stream_;
    long chunks_ = 0;
};

TEST(FilterHostReader, TakesTheFirstOfEachSummaryValueFromTheRegisteredFilter) {
    constexpr CLSID FilterClass{0x5D1B7C0E, 0x42A3, 0x4F68, {0x9C, 0x17, 0x3E, 0x80, 0x6B, 0xD2, 0x54, 0xA9}};
    const std::wstring id = GuidToText(FilterClass);
    ASSERT_OK(SetRegistryText(HKEY_CLASSES_ROOT, L".spelt\\PersistentHandler", nullptr, id));
    ASSERT_OK(SetRegistryText(
        HKEY_CLASSES_ROOT, L"CLSID\\" + id + L"\\PersistentAddinsRegistered\\" + GuidToText(IID_IFilter), nullptr, id));
    const ClassSubstitute filter(FilterClass, Make<SpellingFilter>()->AsInterface());

    EXPECT_VALUES(MainOf(Extract(ToBytes("to22945"), L"letter.spelt")),
                  {{"Title", "3"}, {"Creator", "6"}, {"Keywords", "7"}, {"Comment", Absent}});
    EXPECT_VALUES(MainOf(Extract(ToBytes("2"), L"letter.other")), {{"Title", Absent}});
    DeleteRegistryTree(HKEY_CLASSES_ROOT, L".spelt");
    DeleteRegistryTree(HKEY_CLASSES_ROOT, L"CLSID\\" + id);
}

TEST(FilterHostReader, IsNotNeededForCompoundDocuments) {
    const ClassSubstitute noHost(CLSID_KVCFFilterHost, nullptr);
    EXPECT_VALUES(MainOf(Extract(Document(L"budget.xls"), L"budget.xls")), {{"Title", "Budget 2007"}});
}

template <class Value>
std::wstring TextOf(VARTYPE type, Value content) {
    PROPVARIANT value{};
    value.vt = type;
    std::memcpy(&value.hVal, &content, sizeof content);
    Bstr text;
    return SUCCEEDED(PropVariantToText(value, text.Put())) ? text.ToString() : L"(failed)";
}

TEST(PropVariantText, ConvertsScalarsAndStrings) {
    EXPECT_EQ(TextOf(VT_BOOL, VARIANT_TRUE), L"1");
    EXPECT_EQ(TextOf(VT_I1, std::int8_t{-5}), L"-5");
    EXPECT_EQ(TextOf(VT_UI8, UINT64_MAX), L"18446744073709551615");
    EXPECT_EQ(TextOf(VT_R4, 0.5f), L"0.5");
    EXPECT_EQ(TextOf(VT_FILETIME, FILETIME{1, 1}), L"4294967297");
    EXPECT_EQ(TextOf(VT_DATE, 25569.0), L"116444736000000000");
    EXPECT_EQ(TextOf(VT_DATE, 1e9), L"");
    EXPECT_EQ(TextOf(VT_LPWSTR, std::wstring(300, L'x').c_str()), std::wstring(300, L'x'));
    EXPECT_EQ(TextOf(VT_LPSTR, nullptr), L"(failed)");
    EXPECT_EQ(TextOf(VT_CY, 1LL), L"(failed)");
}

TEST(LockBytes, ReadsUntilItHasAllOrTheStreamEndsOrFails) {
    const auto stream = Make<TestStream>(ToBytes("0123456789"));
    stream->maxTransfer = 2;
    ComPtr<ILockBytes> bytes;
    EXPECT_HR(E_POINTER, CreateLockBytesOnStream(nullptr, &bytes));
    ASSERT_OK(CreateLockBytesOnStream(stream.Get(), &bytes));

    char buffer[8];
    ULONG read = 0;
    EXPECT_OK(bytes->ReadAt({.QuadPart = 5}, buffer, sizeof buffer, &read));
    EXPECT_EQ(std::string_view(buffer, read), "56789");
    EXPECT_OK(bytes->ReadAt({.QuadPart = 50}, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);

    stream->before = [&](TestStream::Call call) {
        return call == TestStream::Call::Read && stream->position >= 4 ? E_ABORT : S_OK;
    };
    EXPECT_HR(STG_E_READFAULT, bytes->ReadAt({}, buffer, sizeof buffer, &read));
    EXPECT_HR(E_ABORT, bytes->ReadAt({.QuadPart = 4}, buffer, sizeof buffer, &read));

    // The bytes that a failing read delivers count.
    stream->before = [](TestStream::Call) { return S_OK; };
    stream->maxTransfer = MAXDWORD;
    stream->breaksAt = 7;
    EXPECT_HR(STG_E_READFAULT, bytes->ReadAt({.QuadPart = 1}, buffer, sizeof buffer, &read));
    EXPECT_EQ(std::string_view(buffer, read), "123456");
}

}  // namespace
}  // namespace kvds::test
