/*
 * Tests how a URI is turned into steps through directories, and how requests that are still to be
 * resumed are numbered. A fake directory records each step of a walk and returns itself, so one
 * object stands for a path of any depth. The table of pending steps is tried with a range of three
 * numbers, small enough to fill.
 */
#include "access/FakeSource.h"
#include "access/PathResolution.h"
#include "access/PendingStepMap.h"

namespace kvds::test {
namespace {

TEST(PathResolution, WalksAllButTheLastElement) {
    std::wstring log;
    const auto directory = Make<FakeDirectory>();
    directory->handle = [&](auto* request, const std::wstring& child, BSTR name, VARIANT* result) {
        // Square brackets mark a request for a Directory, angle ones the final request, so the log
        // shows both the order and the kind of each step.
        log += (Accessor::Directory == name ? L"[" + child + L"]" : L"<" + child + L">");
        return child == L"missing" ? E_ABORT : FakeDirectory::Complete(request, directory->AsInterface(), result);
    };
    // Elements are split before they are unescaped, so "AC%2FDC" stays one name. A final slash
    // adds no element, and the drive C: is not walked. "%2F" by itself is refused, but only after
    // [a] has been walked.
    const struct {
        const wchar_t* uri;
        const wchar_t* walk;
        HRESULT result = S_OK;
    } cases[] = {
        {L"outlook:///", L"<>"},
        {L"wml:///a/b/c", L"[a][b]<c>"},
        {L"wml:///My%20Music/AC%2FDC/", L"[My Music]<AC/DC>"},
        {L"file:///C:/a/b", L"[a]<b>"},
        {L"wml:///missing/a", L"[missing]", E_ABORT},
        {L"wml:///a/%2F", L"[a]", KVDS_E_URI_NOT_USABLE},
    };
    for (const auto& [uri, walk, result] : cases) {
        EXPECT_HR(result,
                  GetAccessorByPath(directory.Get(), CreateUri(uri).get(), Accessor::BasicInfo, Variant().Put()));
        // Reads the log and empties it for the next case.
        EXPECT_EQ(std::exchange(log, L""), walk);
    }
}

TEST(PendingSteps, AreReusedLowestFirstAndRunOut) {
    const auto directory = Make<FakeDirectory>();
    // The highest number comes first, then the lowest: 10, 11 and 12 can be given out, and the
    // fourth child gets 0.
    CPendingStepMap steps(12, 10);
    const auto add = [&](const wchar_t* child) {
        ULONG step = 0;
        steps.Add(directory.Get(), Bstr(child).Get(), &step);
        return step;
    };
    // A braced list is evaluated from left to right, so it is certain which child gets which
    // number.
    EXPECT_EQ((std::vector{add(L"a"), add(L"b"), add(L"c"), add(L"d")}), (std::vector<ULONG>{10, 11, 12, 0}));

    ComPtr<IKVDSDirectory> taken;
    Bstr child;
    EXPECT_OK(steps.Take(11, &taken, child.Put()));
    EXPECT_EQ(child.View(), L"b");
    EXPECT_TRUE(IsSameComObject(taken.Get(), directory->AsInterface()));
    // Taking step 11 freed it. Lookup fails for a free number, while Take succeeds and leaves the
    // directory null.
    EXPECT_HR(E_UNEXPECTED, steps.Lookup(11, taken.ReleaseAndGetAddressOf(), child.Put()));
    EXPECT_OK(steps.Take(11, &taken, child.Put()));
    EXPECT_FALSE(taken);
    EXPECT_EQ(add(L"e"), 11u);
}

}  // namespace
}  // namespace kvds::test
