#include <future>

#include "foundation/AccessorNames.h"
#include "foundation/LogClient.h"
#include "foundation/text/MultiFormString.h"
#include "support/ClassSubstitute.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

TEST(BstrLiteral, IsARealBstrAndComparesAsText) {
    EXPECT_EQ(SysStringLen(Accessor::Stream), std::wstring_view(L"KVDS.Accessor.Stream").size());
    EXPECT_TRUE(Bstr(L"KVDS.Accessor.Stream").Get() == Accessor::Stream);
    EXPECT_FALSE(Bstr(L"kvds.accessor.stream").Get() == Accessor::Stream);
    EXPECT_FALSE(Bstr().Get() == Accessor::Stream);
}

TEST(Bstr, AFailedAllocationIsReported) {
    BSTR out = nullptr;
    EXPECT_HR(E_OUTOFMEMORY, CopyToBstr(&out, std::wstring_view(L"", 0x7FFFFFFF)));
    EXPECT_HR(E_POINTER, CopyToBstr(nullptr, L"text"));
}

TEST(MultiFormString, ConvertsOnDemand) {
    const Utf8String text("caf\xC3\xA9 \xFF");
    EXPECT_EQ(text.EnsureWide(), L"café \uFFFD");
    EXPECT_EQ((text.Left(4) + text.Left(99)).GetLength(), 10u);
    EXPECT_EQ(AnsiString(L"é").EnsureNarrow(), "\xE9");
    EXPECT_EQ(Utf8String(static_cast<const wchar_t*>(nullptr)).EnsureNarrow(), "");
}

TEST(MultiFormString, ThreadsGetTheSameForm) {
    const Utf8String text(std::wstring(100'000, L'曲').c_str());
    const auto narrow = [&] { return text.EnsureNarrow().c_str(); };
    auto other = std::async(std::launch::async, narrow);
    const void* const mine = narrow();
    EXPECT_EQ(mine, other.get());
}

class RecordingLogger final : public ComObject<IKVCFLogger> {
public:
    STDMETHODIMP IsInfoEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_FALSE); }
    STDMETHODIMP IsWarningEnabled(BSTR, VARIANT_BOOL* enabled) override { return SetOut(enabled, VARIANT_TRUE); }
    STDMETHODIMP IsErrorEnabled(BSTR, VARIANT_BOOL*) override { return E_FAIL; }
    STDMETHODIMP LogInfo(BSTR, BSTR, BSTR, long) override { return E_NOTIMPL; }
    STDMETHODIMP LogError(BSTR, BSTR, BSTR, long) override { return E_NOTIMPL; }
    STDMETHODIMP LogWarning(BSTR source, BSTR message, BSTR file, long line) override {
        warning = Format(L"%s|%s|%s|%ld", source, message, file, line);
        return S_OK;
    }
    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved11() override { return E_NOTIMPL; }

    std::wstring warning;
};

TEST(LogClient, PassesSourceMessageAndFileNameToTheLogger) {
    EXPECT_TRUE(CLogClient(L"Source").IsErrorEnabled());

    const auto logger = Make<RecordingLogger>();
    const ClassSubstitute substitute(CLSID_KVCFLogger, logger.Get());
    const CLogClient client(L"Source");
    EXPECT_TRUE(client.IsWarningEnabled());
    EXPECT_FALSE(client.IsErrorEnabled());
    Bstr message;
    client.LogWarning(*FormatBstr(message.Put(), L"%s at %I64d", L"曲", 1LL << 40), L"C:\\src\\Reader.cpp", 12);
    EXPECT_EQ(logger->warning, L"Source|曲 at 1099511627776|Reader.cpp|12");
}

TEST(LogClient, DoesNothingWithoutALogger) {
    const ClassSubstitute missing(CLSID_KVCFLogger, nullptr);
    const CLogClient client(L"Source");
    EXPECT_FALSE(client.IsErrorEnabled());
    client.LogError(nullptr, nullptr, 0);
}

}  // namespace
}  // namespace kvds::test
