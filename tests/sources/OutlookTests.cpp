#include <list>

#include "foundation/FileTime.h"
#include "foundation/com/Registry.h"
#include "foundation/com/Thread.h"
#include "foundation/com/ValueTypes.h"
#include "mapi/Controls.h"
#include "sources/Browsing.h"
#include "sources/outlook/MapiEntryId.h"
#include "support/ClassSubstitute.h"

namespace kvds::test {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

constexpr wchar_t StandIn[] = L"MapiStandIn.dll";

const std::wstring Personal = L"outlook:///Personal Folders";
const std::wstring Archive = L"outlook:///Archive 1999%2F2000";
const std::wstring Inbox = Personal + L"/mail/Inbox";

// Places in the listing of the inbox.
enum { Concert = 2, EmptyMail, SignedMail };

/// Every test must leave nothing of MAPI or of the library behind.
class Outlook : public testing::Test {
protected:
    Outlook() { new (&controls) mapi::Controls{}; }

    ~Outlook() override {
        factory.Reset();
        EXPECT_EQ(controls.buffers, 0);
        EXPECT_EQ(controls.sessionsLoggedOn, 0);
        EXPECT_EQ(controls.initializations, 0);
        EXPECT_OK(CanUnloadNow(StandIn));
        EXPECT_OK(CanUnloadNow());
    }

    static ComPtr<IKVDSUriAccessProvider> NewProvider() {
        return Create<IKVDSUriAccessProvider>(CLSID_KVDSUriAccessProviderOutlook);
    }

    const UniqueModule standIn{LoadLibraryW(BinaryPath(StandIn).c_str())};
    mapi::Controls& controls = [&]() -> mapi::Controls& {
        decltype(GetMapiControls)* get = nullptr;
        ThrowIfFailed(BindExport(standIn.get(), "GetMapiControls", get) ? S_OK : E_FAIL);
        return *get();
    }();
    ComPtr<IKVDSUriAccessFactory> factory = Create<IKVDSUriAccessFactory>(CLSID_KVDSUriAccessFactory);
};

/// The fields of a compound value, joined by "|".
std::wstring Fields(const ComPtr<IKVCFPropertyValue>& value, std::initializer_list<const wchar_t*> names) {
    std::wstring joined;
    for (const wchar_t* name : names) {
        joined += L'|' + CPropertyValue(CStructuredValue(nullptr, value.Get()).GetField(name)).GetString();
    }
    return joined.substr(1);
}

std::wstring Pair(const ComPtr<IKVCFPropertyValue>& value) {
    return Fields(value, {Field::First, Field::Second});
}

std::wstring Address(const ComPtr<IKVCFPropertyValue>& value) {
    return Fields(value, {Field::Street, Field::PostalCode, Field::City, Field::StateOrProvince, Field::Country});
}

Texts Pairs(const ComPtr<IKVCFPropertyValue>& value) {
    const auto list = Query<IKVCFListValue>(CStructuredValue(nullptr, value.Get()).GetField(Field::MultiValue));
    Texts pairs;
    for (ComPtr<IKVCFPropertyValue> pair; SUCCEEDED(list->GetAt(pairs.size(), &pair));) pairs.push_back(Pair(pair));
    return pairs;
}

int MonthOf(FILETIME time) {
    SYSTEMTIME calendar{};
    FileTimeToSystemTime(&time, &calendar);
    return calendar.wYear * 100 + calendar.wMonth;
}

TEST(MapiEntryId, NamesAreBase64InLinesAndLeadBackToTheBytes) {
    EXPECT_EQ(EntryIdToName(ToBytes("f")), L"-Zg");
    EXPECT_EQ(EntryIdToName(ToBytes("fooba")), L"-Zm9vYmE");
    EXPECT_EQ(EntryIdToName(Bytes{0xFB, 0xEF, 0xFF}), L"-++//");
    EXPECT_EQ(EntryIdToHex(Bytes{0x00, 0xAB}), L"00ab");

    const std::wstring line(76, L'A');
    for (const auto& [size, text] : {std::pair{56, line.substr(1)},
                                     {57, line + L"\r\n"},
                                     {58, line + L"\r\nAA"},
                                     {60, line + L"\r\nAAAA"},
                                     {114, line + L"\r\n" + line + L"\r\n"}}) {
        EXPECT_EQ(EntryIdToName(Bytes(size)), L'-' + text);
    }

    for (Bytes bytes{1}; bytes.size() < 130; bytes.push_back(bytes.back() * 37 + 11)) {
        CMapiEntryId id;
        ASSERT_TRUE(NameToEntryId(EntryIdToName(bytes), id));
        EXPECT_EQ(Bytes(id.Bytes().begin(), id.Bytes().end()), bytes);
    }
}

TEST_F(Outlook, ListsStoresThenStandardFoldersThenSubfoldersAndItems) {
    EXPECT_THAT(Node(L"OUTLOOK:///").ChildIds(), ElementsAre(L"Personal Folders", L"Archive 1999/2000"));
    EXPECT_THAT(Node(Personal).ChildIds(),
                ElementsAre(L"calendar", L"contacts", L"drafts", L"journal", L"mail", L"notes", L"tasks"));
    EXPECT_THAT(Node(Archive).ChildIds(), ElementsAre(L"contacts", L"mail"));
    EXPECT_THAT(Node(Archive + L"/mail").ChildIds(), ElementsAre(L"Entwürfe", L"Contacts"));
    EXPECT_THAT(Node(Inbox).ChildIds(), ElementsAre(L"--old", L"100% A/B? #音楽 %41/", StartsWith(L"-AAAAA"),
                                                    StartsWith(L"-AAAAA"), StartsWith(L"-AAAAA")));
    EXPECT_EQ(Node(Inbox)[0].DisplayName(), L"--old");
}

TEST_F(Outlook, EverySourceUriLeadsBackToItsObject) {
    const Node root(L"outlook:///");
    EXPECT_EQ(root.SourceUri(), L"outlook:///");

    Texts subjects;
    Walk(root, [&](const Node& child) {
        const std::wstring uri = child.SourceUri();
        SCOPED_TRACE(testing::PrintToString(uri));
        const Node byUri(uri);
        EXPECT_EQ(byUri.SourceUri(), uri);
        if (child.Attributes() == EntryContainer) {
            EXPECT_EQ(byUri.ChildIds(), child.ChildIds());
            return;
        }
        EXPECT_HR(HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), child.Ask(Accessor::Directory));
        if (uri.find(L"/drafts/") != uri.npos || uri.find(L"/Drafts/") != uri.npos) return;
        EXPECT_EQ(child.MetaData().GetString(Key::OriginalURI), uri);
        subjects.push_back(byUri.MetaData().GetString(Key::Subject));
    });
    EXPECT_THAT(subjects, ElementsAre(L"Rehearsal", L"Zoë Hart", L"Hyphen", L"Deep", L"Concert", L"Nothing", L"Signed",
                                      L"Rehearsal", L"Zoë Hart", L"Strings", L"Practise", L"Strings", L"Practise",
                                      L"Zoë Hart", L"Grüße", L"Zoë Hart"));
    EXPECT_EQ(controls.logons, 1);
    EXPECT_EQ(controls.storeOpenings, 2);
}

TEST_F(Outlook, MailHasItsClassTimesSenderAndRecipientsInBothKindsOfStore) {
    for (const Node& mail : {Node(Inbox)[Concert], Node(Archive + L"/mail/Entwürfe")[0]}) {
        const CPropertyHelper values = mail.MetaData();
        EXPECT_EQ(values.GetString(Key::UPnPMediaClass), L"object.item.applicationItem.email");
        EXPECT_EQ(values.GetString(Key::Name), values.GetString(Key::Subject));
        EXPECT_EQ(MonthOf(values.GetDateTime(Key::CreationTime)), 200503);
        EXPECT_EQ(MonthOf(values.GetDateTime(Key::ModificationTime)), 200604);
        EXPECT_EQ(Pair(values.GetValue(Key::Sender)), L"Zoë Hart|zoe@example.org");
        EXPECT_THAT(Pairs(values.GetValue(Key::Recipients)), ElementsAre(L"Tom|tom@example.org", L"André|"));
        EXPECT_FALSE(values.Has(Key::EmailAddresses));
    }

    const CPropertyHelper signedMail = Node(Inbox)[SignedMail].MetaData();
    EXPECT_EQ(signedMail.GetString(Key::UPnPMediaClass), L"object.item");
    EXPECT_FALSE(signedMail.Has(Key::Sender));
    EXPECT_TRUE(signedMail.Has(Key::Recipients));

    ComPtr<IKVCFMetaData> none;
    const auto withoutSender =
        Node(Personal + L"/drafts")[0].Get<IKVDSLowLevelGetMetaData>(Accessor::LowLevelGetMetaData);
    EXPECT_HR(MAPI_E_NOT_FOUND, withoutSender->GetMetaData(0, &none));
}

TEST_F(Outlook, AContactHasItsNamesNumbersAndAddressesInBothKindsOfStore) {
    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        {Key::UPnPMediaClass, L"object.item.applicationItem.contact"},
        {Key::GivenName, L"Zoë"},
        {Key::MiddleName, L"M."},
        {Key::Surname, L"Hart"},
        {Key::JobTitle, L"Cellist"},
        {Key::HomePage, L"http://example.org/"},
        {Key::BusinessFax, L"101"},
        {Key::MobilePhone, L"102"},
        {Key::BusinessPhone, L"103"},
        {Key::HomePhone, L"104"},
        {Key::CarPhone, L"105"},
    };
    for (const std::wstring& store : {Personal, Archive}) {
        const CPropertyHelper values = Node(store + L"/contacts")[0].MetaData();
        for (const auto& [key, text] : texts) EXPECT_EQ(values.GetString(key), text);
        EXPECT_THAT(Pairs(values.GetValue(Key::EmailAddresses)),
                    ElementsAre(L"Home|zoe@example.org", L"Work|hart@example.com"));
        EXPECT_EQ(Address(values.GetValue(Key::HomeAddress)), L"1 Mill Lane|LS1|Leeds|Yorkshire|England");
        EXPECT_EQ(Address(values.GetValue(Key::BusinessAddress)), L"||York||");
        EXPECT_FALSE(values.Has(Key::OtherAddress));
        EXPECT_FALSE(values.Has(Key::Recipients));
    }
}

TEST_F(Outlook, TasksNotesAndFoldersHaveTheirOwnValues) {
    const CPropertyHelper task = Node(Personal + L"/tasks")[0].MetaData();
    EXPECT_EQ(task.GetString(Key::UPnPMediaClass), L"object.item.applicationItem.task");
    EXPECT_EQ(MonthOf(task.GetDateTime(Key::StartDate)), 200605);
    EXPECT_EQ(MonthOf(task.GetDateTime(Key::DueDate)), 200606);
    EXPECT_TRUE(task.GetBoolean(Key::Completed));

    EXPECT_EQ(Node(Personal + L"/notes")[0].MetaData().GetString(Key::UPnPMediaClass),
              L"object.item.applicationItem.document.textDocument");
    EXPECT_EQ(Node(Inbox).MetaData().GetString(Key::UPnPMediaClass), L"object.container");
}

TEST_F(Outlook, OnlyWhatAFolderHoldsHasTimesAndNothingHasASize) {
    const std::tuple<Node, long, bool> cases[] = {
        {Node(Personal), EntryContainer, false},
        {Node(Inbox), EntryContainer, true},
        {Node(Inbox) / L"", 0, true},
        {Node(Inbox)[Concert], 0, true},
    };
    for (const auto& [node, attributes, hasTimes] : cases) {
        const auto info = node.Get<IKVDSDirEntryBasicInfo>(Accessor::BasicInfo);
        FILETIME creation{}, lastWrite{}, lastAccess{};
        ULONGLONG size = 0;
        EXPECT_OK(info->GetTimes(&creation, &lastWrite, &lastAccess));
        EXPECT_OK(info->GetTimes(nullptr, nullptr, nullptr));
        EXPECT_OK(info->GetSize(&size));
        EXPECT_TRUE(hasTimes ? MonthOf(creation) == 200503 && MonthOf(lastWrite) == 200604
                             : !IsKnown(creation) && !IsKnown(lastWrite));
        EXPECT_FALSE(IsKnown(lastAccess));
        EXPECT_EQ(size, ~0ULL);
        EXPECT_EQ(node.Attributes(), attributes);
    }
}

TEST_F(Outlook, AMessageHasExactlyItsBodyAsStreamAndTheMediaTypeOfMail) {
    const Node inbox(Inbox);
    EXPECT_EQ(Node(inbox[Concert].SourceUri()).Content(), "See you at the caf\xE9.\r\n");
    EXPECT_EQ(inbox[EmptyMail].Content(), "");
    EXPECT_HR(MAPI_E_NOT_FOUND, Node(Personal + L"/tasks")[0].Ask(Accessor::Stream));
    EXPECT_HR(E_INVALIDARG, inbox[0].Ask(Accessor::LowLevelCreateStream));

    Bstr type;
    EXPECT_OK(
        inbox[Concert].Get<IKVDSGetObjectMediaType>(Accessor::GetObjectMediaType)->GetObjectMediaType(0, type.Put()));
    EXPECT_EQ(type.View(), L"object.item.applicationItem.email");
    EXPECT_HR(E_NOTIMPL, inbox[0].Ask(Accessor::GetObjectMediaType));
}

TEST_F(Outlook, OpeningShowsMailAndNothingElse) {
    const auto launch = [](const Node& node, const wchar_t* verb = L"open") {
        return node.Get<IKVDSLaunchItem>(Accessor::LaunchItem)->Launch(Bstr(verb).Get(), 0);
    };
    const Node mail = Node(Archive + L"/mail/Entwürfe")[0];
    EXPECT_HR(E_NOTIMPL, launch(mail, L"Open"));
    EXPECT_HR(E_NOINTERFACE, launch(Node(Personal + L"/contacts")[0]));
    EXPECT_STREQ(controls.shownSubject, L"");

    EXPECT_OK(launch(mail));
    EXPECT_STREQ(controls.shownSubject, L"Grüße");

    CLSID application{};
    ASSERT_OK(CLSIDFromProgID(L"Outlook.Application", &application));
    const ClassSubstitute notInstalled(application, nullptr);
    EXPECT_HR(REGDB_E_CLASSNOTREG, launch(mail));
}

TEST_F(Outlook, RefusesWhatItDoesNotHave) {
    const std::pair<std::wstring, HRESULT> cases[] = {
        {L"", KVDS_E_URI_NOT_USABLE},
        {L"wml:///", KVDS_E_SCHEME_NOT_SERVED},
        {L"outlook:///personal folders", E_INVALIDARG},
        {Archive + L"/journal", E_INVALIDARG},
        {Personal + L"/mail/inbox", E_FAIL},
        {Inbox + L"/-old", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    };
    const auto provider = NewProvider();
    for (const auto& [uri, expected] : cases) EXPECT_HR(expected, AskProvider(provider, uri.c_str())) << uri;
    EXPECT_HR(KVDS_E_URI_NOT_USABLE, AskProvider(provider, nullptr));

    const Node inbox(Inbox);
    EXPECT_HR(MAPI_E_INVALID_ENTRYID, (inbox / L"-").Ask(Accessor::BasicInfo));
    EXPECT_HR(MAPI_E_NOT_FOUND, (inbox / L"-AAAA").Ask(Accessor::BasicInfo));
    EXPECT_HR(E_NOTIMPL, (inbox / L".").Ask(Accessor::Directory));
    EXPECT_HR(E_NOTIMPL, inbox[0].Ask(Bstr(L"KVDS.Accessor.directory").Get()));

    const auto handler = Query<IKVDSDirectoryAccessorRequestHandler>(inbox.Directory());
    EXPECT_HR(E_FAIL, handler->HandleRequest(nullptr, Node(Personal).Directory().Get(), nullptr, Accessor::Directory,
                                             Variant().Put()));
}

TEST_F(Outlook, TheSessionLastsAsLongAsAnyObject) {
    auto body = Node(Inbox)[Concert].Get<IKVDSLowLevelCreateStream>(Accessor::LowLevelCreateStream);
    factory.Reset();
    EXPECT_EQ(controls.initializeFlags, 0x9u);
    EXPECT_EQ(controls.logonFlags, 0x8068u);
    EXPECT_EQ(controls.sessionsLoggedOn, 1);
    ComPtr<IStream> stream;
    EXPECT_OK(body->CreateStream(1, 1, &stream));

    EXPECT_EQ(controls.storeLogoffs, 0);
    body.Reset();
    EXPECT_EQ(controls.storeLogoffs, 1);
}

TEST_F(Outlook, ThreadsShareOneSessionAndOpenAStoreOnce) {
    const auto provider = NewProvider();
    controls.failingStoreOpenings = 1;  // Keeps the first thread in the middle of opening while the others arrive.
    std::list<CThread> threads;
    for (int i = 0; i < 4; ++i) {
        const auto ask = [&] {
            const ApartmentScope apartment(COINIT_MULTITHREADED);
            return static_cast<DWORD>(AskProvider(provider, Inbox.c_str()));
        };
        ASSERT_TRUE(threads.emplace_back(ask, nullptr).Start());
    }
    for (CThread& thread : threads) EXPECT_TRUE(thread.Join(INFINITE) && thread.GetExitCode() == S_OK);
    EXPECT_EQ(controls.logons, 1);
    EXPECT_EQ(controls.storeOpenings, 2);
}

TEST_F(Outlook, GivesUpOnAStoreThatWillNotOpenAndOnATableThatStaysBusy) {
    const auto provider = NewProvider();
    controls.failingStoreOpenings = 100;
    EXPECT_HR(MAPI_E_NETWORK_ERROR, AskProvider(provider, Personal.c_str()));
    EXPECT_EQ(controls.storeOpenings, 11);
    controls.failingStoreOpenings = 0;
    EXPECT_OK(AskProvider(provider, Personal.c_str()));

    controls.tablesHang = true;
    EXPECT_HR(MAPI_E_BUSY, AskProvider(provider, Archive.c_str()));
    EXPECT_HR(MAPI_E_BUSY, AskProvider(provider, Inbox.c_str()));
}

TEST_F(Outlook, AFailedLogonIsFinalForItsProvider) {
    const auto provider = NewProvider();
    controls.logonResult = MAPI_E_LOGON_FAILED;
    EXPECT_HR(E_FAIL, AskProvider(provider, L"outlook:///"));
    EXPECT_EQ(controls.initializations, 0);
    controls.logonResult = S_OK;
    EXPECT_HR(E_FAIL, AskProvider(provider, L"outlook:///"));
    EXPECT_OK(AskProvider(NewProvider(), L"outlook:///"));
}

TEST_F(Outlook, FailsWithoutAUsableMapiLibrary) {
    const std::wstring machine = L"Software\\KVDataServicesTests\\Machine" + std::to_wstring(GetCurrentProcessId());
    for (const wchar_t* path : {L"", L"C:\\missing.dll", L"kernel32.dll"}) {
        const auto provider = NewProvider();
        ASSERT_OK(SetRegistryText(HKEY_CURRENT_USER, machine + LR"(\SOFTWARE\Clients\Mail\Microsoft Outlook)",
                                  L"DLLPathEx", path));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, machine.c_str(), &key), ERROR_SUCCESS);
        const UniqueRegistryKey owner(key);

        RegOverridePredefKey(HKEY_LOCAL_MACHINE, key);
        EXPECT_HR(E_FAIL, AskProvider(provider, L"outlook:///")) << path;
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    }
    EXPECT_EQ(controls.logons, 0);
    EXPECT_OK(DeleteRegistryTree(HKEY_CURRENT_USER, machine));
}

}  // namespace
}  // namespace kvds::test
