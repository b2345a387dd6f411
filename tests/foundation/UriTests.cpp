#include "foundation/text/Text.h"
#include "foundation/uri/Uri.h"
#include "foundation/uri/UrlEscaping.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;

TEST(Uri, APathSurvivesTheWayToAUriAndBack) {
    const std::wstring longName = L"C:\\" + std::wstring(200, L'曲');
    for (const std::wstring path :
         {L"C:\\Music\\a b.mp3", L"C:\\#1 hits\\a#b.mp3", L"C:\\100%\\a%20b%41.mp3", L"C:\\café\\曲.mp3", L"C:\\",
          L"C:\\a\\[1] {2} ~^`&=;@+,'!$.mp3", L"C:\\\U0001F3B5\\à Å\u00A0", L"\\\\server\\share\\a b#%é曲.mp3",
          L"\\\\192.168.1.2\\share\\x", L"C:\\a...\\..b\\.c", longName.c_str()}) {
        SCOPED_TRACE(ToUtf8(path));
        for (const bool raw : {false, true}) {
            const auto uri = CreateUri(path.c_str(), raw);
            ASSERT_TRUE(uri);
            EXPECT_TRUE(uri->IsFile());
            EXPECT_EQ(uri->IsUnc(), path.starts_with(L"\\\\"));
            EXPECT_EQ(uri->GetLocalPath(), path);

            const auto again = CreateUri(uri->GetText().c_str(), raw);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->GetText(), uri->GetText());
            EXPECT_EQ(again->GetLocalPath(), path);
        }
    }
}

TEST(Uri, FileUrlsAreRepaired) {
    const auto uri = CreateUri(L"file:///C|//Music///a b.mp3");
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->GetText(), L"file:///C:/Music/a%20b.mp3");
    EXPECT_EQ(uri->GetHostKind(), HostKind::Drive);
    EXPECT_THAT(uri->GetSegments(), ElementsAre(L"C:", L"/", L"Music/", L"a%20b.mp3"));
    EXPECT_EQ(uri->GetSegment(4), nullptr);
    EXPECT_EQ(uri->ComposeLeftPart(UriLevel::Authority), L"");
    EXPECT_EQ(CreateUri(L"file:///C:/曲", true)->GetLocalPath(), L"C:\\曲");
    EXPECT_EQ(CreateUri(L"C:\\a\\..\\b")->GetLocalPath(), L"C:\\b");
}

TEST(Uri, AUrlFallsIntoItsParts) {
    const auto uri = CreateUri(L"http://user:secret@host:8080/a/b?x=1#top", true);
    ASSERT_TRUE(uri);
    EXPECT_EQ(uri->GetScheme(), L"http");
    EXPECT_EQ(uri->GetUserInfo(), L"user:secret");
    EXPECT_EQ(uri->GetHost(), L"host");
    EXPECT_EQ(uri->GetPathAndQuery(), L"/a/b?x=1");
    EXPECT_EQ(uri->GetQuery(), L"?x=1");
    EXPECT_EQ(uri->GetFragment(), L"#top");
    EXPECT_EQ(uri->GetLocalPath(), L"/a/b");
    EXPECT_THAT(uri->GetSegments(), ElementsAre(L"/", L"a/", L"b"));
    EXPECT_EQ(uri->ComposeLeftPart(UriLevel::Path), L"http://user:secret@host:8080/a/b");
}

TEST(Uri, HostsAndPorts) {
    const struct {
        const wchar_t* text;
        const wchar_t* authority;
        int port;
        HostKind kind;
        bool isLocal;
    } cases[] = {
        {L"http://host:80/", L"host", 80, HostKind::Name, false},
        {L"HTTPS://a-1.example.org", L"a-1.example.org", 443, HostKind::Name, false},
        {L"gopherx://host?x=1", L"host", -1, HostKind::Name, false},
        {L"http://host:2147483647/", L"host:2147483647", 2147483647, HostKind::Name, false},
        {L"http://127.0.0.1:81/", L"127.0.0.1:81", 81, HostKind::IPv4, true},
        {L"http://999.1.1.1/", L"999.1.1.1", 80, HostKind::IPv4, false},
        {L"http://LOCALHOST/", L"LOCALHOST", 80, HostKind::Name, true},
        {L"http://[::1]/", L"[::1]", 80, HostKind::IPv6, false},
        {L"wml:///a", L"", -1, HostKind::None, false},
        {L"kvdsisid://42", L"42", -1, HostKind::Name, false},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(ToUtf8(expected.text));
        const auto uri = CreateUri(expected.text, true);
        ASSERT_TRUE(uri);
        EXPECT_TRUE(EqualsIgnoreCase(uri->GetAuthority(), expected.authority));
        EXPECT_EQ(uri->GetPort(), expected.port);
        EXPECT_EQ(uri->GetHostKind(), expected.kind);
        EXPECT_EQ(uri->IsLocalHost(), expected.isLocal);
        EXPECT_EQ(uri->GetUserInfo(), L"");
    }
}

TEST(Uri, WhatDoesNotParseOrFitIsRefused) {
    EXPECT_FALSE(CreateUri(nullptr));
    for (const std::wstring& text :
         {std::wstring(), std::wstring(L"http://host:abc/"), std::wstring(L"http://host:12345678901/"),
          std::wstring(L"http://host:2147483648/"), std::wstring(L"file:///C:/a%00.mp3"),
          L"C:\\" + std::wstring(257, L'a'), L"C:\\" + std::wstring(250, L'曲'),
          L"http://host/" + std::wstring(2100, L'a')}) {
        EXPECT_FALSE(CreateUri(text.c_str())) << ToUtf8(text);
    }
}

TEST(Uri, ReferencesLeadThereAndBack) {
    const struct {
        const wchar_t *base, *reference, *target;
    } cases[] = {
        {L"http://host/a/b/list.m3u", L"../c/x.mp3", L"http://host/a/c/x.mp3"},
        {L"file:///C:/m/list.m3u", L"s/x.mp3", L"file:///C:/m/s/x.mp3"},
        {L"file:///C:/m/list.m3u", L"%E6%9B%B2%20a.mp3", L"file:///C:/m/%E6%9B%B2%20a.mp3"},
        {L"file:///C:/m/", L"http://host/x", L"http://host/x"},
        {L"http://host/a/list.m3u", L"../b/x?id=1&f=mp3", L"http://host/b/x?id=1&f=mp3"},
    };
    for (const auto& [base, reference, target] : cases) {
        const auto combined = CombineUri(CreateUri(base).get(), reference);
        ASSERT_TRUE(combined);
        EXPECT_EQ(combined->GetText(), target);
        EXPECT_EQ(CreateUri(base)->MakeRelative(*combined), reference);
    }
    EXPECT_EQ(CombineUri(CreateUri(L"C:\\é\\list.m3u").get(), L"曲 a.mp3")->GetLocalPath(), L"C:\\é\\曲 a.mp3");
}

TEST(UrlEscaping, WorksOnUtf8Bytes) {
    EXPECT_EQ(EscapeUrl(L"a b%2Fc%zz#é", true), L"a%20b%2Fc%25zz%23%C3%A9");
    EXPECT_EQ(EscapeUrl(L"/a%2F", false), L"/a%252F");
    EXPECT_EQ(EscapeUrlComponent(L"a/b c\n100%"), L"a%2Fb%20c%0A100%25");
    EXPECT_EQ(UnescapeUrl(L"%41%c3%A9%G1%4"), L"Aé%G1%4");
}

}  // namespace
}  // namespace kvds::test
