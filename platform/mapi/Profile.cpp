/*
 * Holds the fixed contents of two MAPI stores and the lookups over them. Small builders stack
 * property maps into entries, then MakeStore gives the finished tree its ids and links, and the
 * results form a constant array. Lookups return pointers into that array or into the table of
 * names, or null when nothing matches, so callers own nothing and must free nothing.
 */
#include "mapi/Profile.h"

#include <algorithm>

namespace kvds::mapi {
namespace {

// MAPINAMEID holds non-const pointers to its set and its string, so these are plain globals and
// not constants. They must last as long as the Names table that points to them.
GUID taskSet{0x00062003, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
GUID addressSet{0x00062004, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
wchar_t keywordsName[] = L"Keywords";

/// The tags that this profile's stores have given to named properties.
enum NamedTag : ULONG {
    // PROP_TAG puts the id in the high word and the type in the low one, which makes this
    // 0x8000001F. Ids from 0x8000 up are MAPI's range for named properties.
    Keywords = PROP_TAG(PT_UNICODE, 0x8000),
    Email1DisplayName = PROP_TAG(PT_UNICODE, 0x8001),
    Email1Address = PROP_TAG(PT_UNICODE, 0x8002),
    Email2DisplayName = PROP_TAG(PT_UNICODE, 0x8003),
    Email3DisplayName = PROP_TAG(PT_UNICODE, 0x8004),
    Email3Address = PROP_TAG(PT_UNICODE, 0x8005),
    StartDate = PROP_TAG(PT_SYSTIME, 0x8006),
    DueDate = PROP_TAG(PT_SYSTIME, 0x8007),
    Complete = PROP_TAG(PT_BOOLEAN, 0x8008),
    /// Has the number of Email2Address, in another set.
    TaskRemark = PROP_TAG(PT_UNICODE, 0x8009),
};

const std::pair<ULONG, MAPINAMEID> Names[] = {
    {Keywords, {&addressSet, MNID_STRING, {.lpwstrName = keywordsName}}},
    {Email1DisplayName, {&addressSet, MNID_ID, {0x8080}}},
    {Email1Address, {&addressSet, MNID_ID, {0x8083}}},
    {Email2DisplayName, {&addressSet, MNID_ID, {0x8090}}},
    {Email3DisplayName, {&addressSet, MNID_ID, {0x80A0}}},
    {Email3Address, {&addressSet, MNID_ID, {0x80A3}}},
    {StartDate, {&taskSet, MNID_ID, {0x8104}}},
    {DueDate, {&taskSet, MNID_ID, {0x8105}}},
    {Complete, {&taskSet, MNID_ID, {0x811C}}},
    {TaskRemark, {&taskSet, MNID_ID, {0x8093}}},
};

/// The properties of a root folder that lead to the standard folders of these names.
constexpr std::pair<const wchar_t*, ULONG> StandardFolderIds[] = {
    {L"Calendar", 0x36D0}, {L"Contacts", 0x36D1}, {L"Journal", 0x36D2},
    {L"Notes", 0x36D3},    {L"Tasks", 0x36D4},    {L"Drafts", 0x36D7},
};

using Tagged = std::initializer_list<std::pair<ULONG, Value>>;

// Works on its own copy and lets later values win, so the extra values given to Item can replace
// the common ones. PROP_ID drops the type from the tag; in the map, the type shows only in which
// alternative the variant holds.
Properties With(Properties properties, Tagged values) {
    for (const auto& [tag, value] : values) properties[PROP_ID(tag)] = value;
    return properties;
}

FILETIME Day(WORD year, WORD month, WORD day) {
    const SYSTEMTIME calendar{year, month, 0, day, 0, 0, 0, 0};
    FILETIME time{};
    // Gives midnight UTC. The day of the week may stay 0, since the function ignores it, and an
    // impossible date would leave the zero time.
    SystemTimeToFileTime(&calendar, &time);
    return time;
}

Properties Common(ULONG type) {
    return With(
        {},
        {{PR_OBJECT_TYPE, type}, {PR_CREATION_TIME, Day(2005, 3, 1)}, {PR_LAST_MODIFICATION_TIME, Day(2006, 4, 2)}});
}

Entry Folder(const wchar_t* name, std::vector<Entry> children = {}) {
    return {With(Common(MAPI_FOLDER), {{PR_DISPLAY_NAME, name}}), std::move(children)};
}

Entry Item(const wchar_t* messageClass, const wchar_t* subject, Tagged more = {}) {
    return {With(With(Common(MAPI_MESSAGE), {{PR_MESSAGE_CLASS, messageClass}, {PR_SUBJECT, subject}}), more)};
}

Entry Mail(const wchar_t* subject, const wchar_t* body, const wchar_t* messageClass = L"IPM.Note") {
    Entry mail = Item(messageClass, subject,
                      {{PR_BODY, body}, {PR_SENDER_NAME, L"Zoë Hart"}, {PR_SENDER_EMAIL_ADDRESS, L"zoe@example.org"}});
    // The second recipient has a name but no address, so readers of recipients must cope with a
    // missing property.
    mail.recipients = {With({}, {{PR_DISPLAY_NAME, L"Tom"}, {PR_EMAIL_ADDRESS, L"tom@example.org"}}),
                       With({}, {{PR_DISPLAY_NAME, L"André"}})};
    return mail;
}

Entry Contact() {
    // The second e-mail has a display name but no address. TaskRemark has the number 0x8093 in the
    // task set, so a reader that matches named properties by number and not by set would take "no
    // address" for the missing address.
    return Item(L"IPM.Contact", L"Zoë Hart",
                {{PR_GIVEN_NAME, L"Zoë"},
                 {PR_MIDDLE_NAME, L"M."},
                 {PR_SURNAME, L"Hart"},
                 {PR_TITLE, L"Cellist"},
                 {PR_BUSINESS_HOME_PAGE, L"http://example.org/"},
                 {PR_BUSINESS_FAX_NUMBER, L"101"},
                 {PR_MOBILE_TELEPHONE_NUMBER, L"102"},
                 {PR_BUSINESS_TELEPHONE_NUMBER, L"103"},
                 {PR_HOME_TELEPHONE_NUMBER, L"104"},
                 {PR_CAR_TELEPHONE_NUMBER, L"105"},
                 {PR_HOME_ADDRESS_STREET, L"1 Mill Lane"},
                 {PR_HOME_ADDRESS_POSTAL_CODE, L"LS1"},
                 {PR_HOME_ADDRESS_CITY, L"Leeds"},
                 {PR_HOME_ADDRESS_STATE_OR_PROVINCE, L"Yorkshire"},
                 {PR_HOME_ADDRESS_COUNTRY, L"England"},
                 {PR_LOCALITY, L"York"},
                 {Keywords, L"music"},
                 {Email1DisplayName, L"Home"},
                 {Email1Address, L"zoe@example.org"},
                 {Email2DisplayName, L"Gone"},
                 {TaskRemark, L"no address"},
                 {Email3DisplayName, L"Work"},
                 {Email3Address, L"hart@example.com"}});
}

Entry Task() {
    return Item(L"IPM.Task", L"Practise", {{StartDate, Day(2006, 5, 1)}, {DueDate, Day(2006, 6, 1)}, {Complete, true}});
}

Entry PersonalFolders() {
    // Messages and subfolders share one list of children and are told apart by PR_OBJECT_TYPE.
    // Several folder names need care in paths and URLs: a leading hyphen, slashes, a percent sign,
    // text that looks like the escape %41, and "..".
    const std::vector<Entry> inbox = {
        Mail(L"Concert", L"See you at the café.\r\n"),
        Mail(L"Nothing", L""),
        Mail(L"Signed", L"Sealed", L"IPM.Note.SMIME"),
        Folder(L"-old", {Mail(L"Hyphen", L"Found")}),
        Folder(L"100% A/B? #音楽 %41/", {Folder(L"..", {Mail(L"Deep", L"Down")})}),
    };
    const std::vector<Entry> folders = {
        Folder(L"Inbox", inbox),
        Folder(L"Calendar", {Item(L"IPM.Appointment", L"Rehearsal")}),
        Folder(L"Contacts", {Contact()}),
        Folder(L"Journal"),
        Folder(L"Notes", {Item(L"IPM.StickyNote", L"Strings", {{PR_BODY, L"Buy strings"}})}),
        Folder(L"Tasks", {Task()}),
        Folder(L"Drafts", {Item(L"IPM.Note", L"Unsent")}),
    };
    return Folder(L"Top of Personal Folders", folders);
}

Entry ArchiveFolders() {
    return Folder(L"Top of Archive",
                  {Folder(L"Entwürfe", {Mail(L"Grüße", L"Bis bald")}), Folder(L"Contacts", {Contact()})});
}

/// Ids begin with four flag bytes and a serial number. The rest is all ones, which Base64 writes as slashes.
void AssignIds(Entry& entry, const Binary& storeId, BYTE& serial) {
    // Numbers the tree from the top down: the root gets 1, its subtree 2, the first folder in that
    // 3, and so on through that folder's own children before the next folder. The serial is one
    // byte, so ids are unique for up to 255 entries in a store.
    Binary id = storeId;
    id[sizeof ENTRYID::abFlags] = ++serial;
    entry.properties = With(entry.properties, {{PR_ENTRYID, id}, {PR_STORE_ENTRYID, storeId}});
    for (Entry& child : entry.children) AssignIds(child, storeId, serial);
}

Store MakeStore(const wchar_t* name, std::size_t idSize, bool isOld, const Entry& subtree) {
    Binary id(idSize, 0xFF);
    // Clears the four flag bytes and the place of the serial. A 24-byte id is thus 5 zeros and 19
    // bytes of 0xFF. The store keeps serial 0, which sets its id apart from those of its entries,
    // whose serials start at 1.
    std::fill_n(id.begin(), sizeof ENTRYID::abFlags + 1, 0);
    Entry root = Folder(L"", {subtree});
    BYTE serial = 0;
    // Must come before the links below, because Id() throws while an entry has no PR_ENTRYID.
    AssignIds(root, id, serial);

    const Entry& top = root.children.front();
    // Each child here must be a folder, since at() throws for an entry without a display name. In
    // the archive, Entwürfe matches no standard name, so Contacts alone is linked.
    for (const Entry& folder : top.children) {
        const auto& folderName = std::get<std::wstring>(folder.properties.at(PROP_ID(PR_DISPLAY_NAME)));
        for (const auto& [standardName, property] : StandardFolderIds) {
            // StandardFolderIds holds bare property ids and not tags, so they serve as keys
            // without PROP_ID.
            if (folderName == standardName) root.properties[property] = folder.Id();
        }
    }
    return {With({}, {{PR_ENTRYID, id}, {PR_DISPLAY_NAME, name}, {PR_IPM_SUBTREE_ENTRYID, top.Id()}}), root, isOld};
}

// The sizes of the ids are those of a personal store and of a mailbox on a server.
const Store Stores[] = {
    MakeStore(L"Personal Folders", 24, false, PersonalFolders()),
    MakeStore(L"Archive 1999/2000", 70, true, ArchiveFolders()),
};

}  // namespace

const Entry* Entry::Find(std::span<const BYTE> id) const {
    // Tries the entry itself, then its children depth first. Lengths must agree as well as bytes,
    // so an empty or shortened id finds nothing.
    if (std::ranges::equal(id, Id())) return this;
    for (const Entry& child : children) {
        if (const Entry* found = child.Find(id)) return found;
    }
    return nullptr;
}

std::span<const Store> GetStores() {
    return Stores;
}

const Store* FindStore(std::span<const BYTE> id) {
    const auto found =
        std::ranges::find_if(Stores, [&](const Store& store) { return std::ranges::equal(id, store.Id()); });
    // The search over an array yields a plain pointer, which can be returned as it is. An entry's
    // id finds no store, as its serial byte differs.
    return found != std::end(Stores) ? found : nullptr;
}

const MAPINAMEID* FindPropertyName(ULONG id) {
    // Expects a bare id and not a whole tag: 0x8003 gives the address set's number 0x8090.
    for (const auto& [tag, name] : Names) {
        if (PROP_ID(tag) == id) return &name;
    }
    return nullptr;
}

}  // namespace kvds::mapi
