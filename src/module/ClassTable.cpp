/*
 * Lists the COM classes that this DLL can create, one constant entry per class with its CLSID,
 * name, creation function, threading model, two ProgIDs and type library. CKVDataServicesModule
 * hands the table to its ComServer base, which it calls on to register the classes and to serve
 * class objects. That module is a global in EntryPoints.cpp, so its constructor runs while the DLL
 * loads; `constinit` has the table ready by then, whatever the order in which source files set up
 * their globals. A class named in ProviderTable.cpp needs an entry here too, or this table offers
 * no way to create it.
 */
#include "module/ClassTable.h"

#include "access/CachedDirectory.h"
#include "access/UriAccessFactory.h"
#include "access/accessors/EnumeratorProviders.h"
#include "access/accessors/GenericStreamProviders.h"
#include "access/accessors/MediaTypeProvider.h"
#include "access/accessors/MetaDataProviders.h"
#include "access/accessors/MiscDefaultsProvider.h"
#include "access/accessors/ThumbnailProvider.h"
#include "access/http/HTTPStreamProvider.h"
#include "access/local/LocalFSLaunchItem.h"
#include "access/local/LocalFSProvider.h"
#include "devtest/InvokeTest.h"
#include "indexstore/GlobalConfig.h"
#include "indexstore/directories/VirtualDirectoryFactory.h"
#include "indexstore/feeds/SearchDataFeedFactory.h"
#include "indexstore/tree/IndexStoreProvider.h"
#include "metadata/engine/MetaDataFactoryRegistry.h"
#include "playlists/PlaylistManager.h"
#include "sources/outlook/OutlookProvider.h"
#include "sources/wml/WmlProvider.h"

namespace kvds {
namespace {

using enum ThreadingModel;

// The entries name type libraries that other parts of the product install.
constexpr wchar_t TypeLibrary[] = L"{13588D33-C949-4D27-B43A-66DA4B96E1FA}";
// Used by one entry, that of KVDSDirAccProviderGetFindFileEnumerator; the directory enumerator
// class just before it has the general library. The ids are plain text in braces, so the compiler
// does not check them: a mistyped digit still builds and first shows when something looks the
// library up. Change one only together with the library that carries it.
constexpr wchar_t FindFileTypeLibrary[] = L"{4DAFD8B2-DE42-45BA-A52E-CFB7060B83FD}";
// Used by the KVDSPlaylistManager entry alone. The lower-case c in 423c makes no difference once
// the text is parsed as a GUID, since hexadecimal digits count the same in either case, but a
// plain comparison of characters would tell it from a spelling in capitals.
constexpr wchar_t PlaylistTypeLibrary[] = L"{99EEB98E-C1CF-423c-B2ED-133E8B760EC1}";

// Most ProgIDs are cut to the 39 characters that COM allows. Where that makes them equal, the last class has them.
constinit const ClassEntry Classes[] = {
    {CLSID_InvokeTest, L"InvokeTest", CreateInstanceOf<InvokeTest>, Both, L"KVDataServices.InvokeTest.1",
     L"KVDataServices.InvokeTest", TypeLibrary},
    {CLSID_MediaLibraryGetGlobalConfig, L"MediaLibraryGetGlobalConfig", CreateInstanceOf<MediaLibraryGetGlobalConfig>,
     Free, L"KVDataServices.MediaLibraryGetGlobalC.1", L"KVDataServices.MediaLibraryGetGlobalCon", TypeLibrary},
    {CLSID_KVDSCachedDirectoryFactory, L"KVDSCachedDirectoryFactory", CreateInstanceOf<KVDSCachedDirectoryFactory>,
     Free, L"KVDataServices.KVDSCachedDirectoryFac.1", L"KVDataServices.KVDSCachedDirectoryFacto", TypeLibrary},
    {CLSID_KVDSDirAccProviderGenericStream, L"KVDSDirAccProviderGenericStream",
     CreateInstanceOf<KVDSDirAccProviderGenericStream>, Both, L"KVDataServices.KVDSDirAccProviderGene.1",
     L"KVDataServices.KVDSDirAccProviderGeneri", TypeLibrary},
    {CLSID_KVDSDirAccProviderGetDirectoryEnumerator, L"KVDSDirAccProviderGetDirectoryEnumerator",
     CreateInstanceOf<KVDSDirAccProviderGetDirectoryEnumerator>, Free, L"KVDataServices.KVDSDirAccProviderGetD.1",
     L"KVDataServices.KVDSDirAccProviderGetDir", TypeLibrary},
    {CLSID_KVDSDirAccProviderGetFindFileEnumerator, L"KVDSDirAccProviderGetFindFileEnumerator",
     CreateInstanceOf<KVDSDirAccProviderGetFindFileEnumerator>, Free, L"KVDataServices.KVDSDirAccProviderGetF.1",
     L"KVDataServices.KVDSDirAccProviderGetFin", FindFileTypeLibrary},
    {CLSID_KVDSDirAccProviderGetObjectMetaData, L"KVDSDirAccProviderGetObjectMetaData",
     CreateInstanceOf<KVDSDirAccProviderGetObjectMetaData>, Both, L"KVDataServices.KVDSDirAccProviderGetO.1",
     L"KVDataServices.KVDSDirAccProviderGetObj", TypeLibrary},
    {CLSID_KVDSDirAccProviderMiscDefaults, L"KVDSDirAccProviderMiscDefaults",
     CreateInstanceOf<KVDSDirAccProviderMiscDefaults>, Both, L"KVDataServices.KVDSDirAccProviderMisc.1",
     L"KVDataServices.KVDSDirAccProviderMiscDe", TypeLibrary},
    {CLSID_KVDSLocalFSLaunchItem, L"KVDSLocalFSLaunchItem", CreateInstanceOf<KVDSLocalFSLaunchItem>, Apartment,
     L"KVDataServices.KVDSLocalFSLaunchItem.1", L"KVDataServices.KVDSLocalFSLaunchItem", TypeLibrary},
    {CLSID_KVDSMetaDataFactoryRegistry, L"KVDSMetaDataFactoryRegistry", CreateInstanceOf<KVDSMetaDataFactoryRegistry>,
     Both, L"KVDataServices.KVDSMetaDataFactoryReg.1", L"KVDataServices.KVDSMetaDataFactoryRegis", TypeLibrary},
    {CLSID_KVDSPlaylistManager, L"KVDSPlaylistManager", CreateInstanceOf<KVDSPlaylistManager>, Both,
     L"KVDataServices.KVDSPlaylistManager.1", L"KVDataServices.KVDSPlaylistManager", PlaylistTypeLibrary},
    {CLSID_KVDSUriAccessFactory, L"KVDSUriAccessFactory", CUriAccessFactoryClassFactory::CreateInstance, Free,
     L"KVDataServices.KVDSUriAccessFactory.1", L"KVDataServices.KVDSUriAccessFactory", TypeLibrary},
    {CLSID_KVDSUriAccessProviderGenericStream, L"KVDSUriAccessProviderGenericStream",
     CreateInstanceOf<KVDSUriAccessProviderGenericStream>, Both, L"KVDataServices.KVDSUriAccessProviderGenericStream.1",
     L"KVDataServices.KVDSUriAccessProviderGenericStream", TypeLibrary},
    {CLSID_KVDSUriAccessProviderGetObjectMediaType, L"KVDSUriAccessProviderGetObjectMediaType",
     CreateInstanceOf<KVDSUriAccessProviderGetObjectMediaType>, Free, L"KVDataServices.KVDSUriAccessProviderG.1",
     L"KVDataServices.KVDSUriAccessProviderGet", TypeLibrary},
    {CLSID_KVDSUriAccessProviderGetObjectMetaData, L"KVDSUriAccessProviderGetObjectMetaData",
     CreateInstanceOf<KVDSUriAccessProviderGetObjectMetaData>, Both, L"KVDataServices.KVDSUriAccessProviderG.1",
     L"KVDataServices.KVDSUriAccessProviderGet", TypeLibrary},
    {CLSID_KVDSUriAccessProviderGetObjectThumbnail, L"KVDSUriAccessProviderGetObjectThumbnail",
     CreateInstanceOf<KVDSUriAccessProviderGetObjectThumbnail>, Free, L"KVDataServices.KVDSUriAccessProviderG.1",
     L"KVDataServices.KVDSUriAccessProviderGet", TypeLibrary},
    {CLSID_KVDSUriAccessProviderHTTPStream, L"KVDSUriAccessProviderHTTPStream",
     CreateInstanceOf<KVDSUriAccessProviderHTTPStream>, Both, L"KVDataServices.KVDSUriAccessProviderH.1",
     L"KVDataServices.KVDSUriAccessProviderHTT", TypeLibrary},
    {CLSID_KVDSUriAccessProviderIndexStore, L"KVDSUriAccessProviderIndexStore",
     CreateInstanceOf<KVDSUriAccessProviderIndexStore>, Both, L"KVDataServices.KVDSUriAccessProviderI.1",
     L"KVDataServices.KVDSUriAccessProviderInd", TypeLibrary},
    {CLSID_KVDSUriAccessProviderLocalFS, L"KVDSUriAccessProviderLocalFS",
     CreateInstanceOf<KVDSUriAccessProviderLocalFS>, Both, L"KVDataServices.KVDSUriAccessProviderL.1",
     L"KVDataServices.KVDSUriAccessProviderLoc", TypeLibrary},
    {CLSID_KVDSUriAccessProviderOutlook, L"KVDSUriAccessProviderOutlook",
     CreateInstanceOf<KVDSUriAccessProviderOutlook>, Free, L"KVDataServices.KVDSUriAccessProviderO.1",
     L"KVDataServices.KVDSUriAccessProviderOut", TypeLibrary},
    {CLSID_KVDSUriAccessProviderWML, L"KVDSUriAccessProviderWML", CreateInstanceOf<KVDSUriAccessProviderWML>, Both,
     L"KVDataServices.KVDSUriAccessProviderW.1", L"KVDataServices.KVDSUriAccessProviderWML", TypeLibrary},
    {CLSID_KVDSVirtualDirectoryFactory, L"KVDSVirtualDirectoryFactory", CreateInstanceOf<KVDSVirtualDirectoryFactory>,
     Free, L"KVDataServices.KVDSVirtualDirectoryFact.1", L"KVDataServices.KVDSVirtualDirectoryFactor", TypeLibrary},
    {CLSID_KVSearchDataFeedFactory, L"KVSearchDataFeedFactory", CreateInstanceOf<KVSearchDataFeedFactory>, Free,
     L"KVDataServices.KVSearchDataFeedFactor.1", L"KVDataServices.KVSearchDataFeedFactory", TypeLibrary},
};

}  // namespace

// The order matters where ProgIDs coincide. "KVDataServices." has 15 characters,
// "KVDSUriAccessProviderG" 22 and ".1" 2, which makes the 39 allowed. So the media type, metadata
// and thumbnail providers share "KVDataServices.KVDSUriAccessProviderG.1", and the thumbnail
// provider, last of the three, has it. Moving another of them below it would hand the ProgID to
// that class. KVDSUriAccessProviderGenericStream would be cut to the same text; its ProgIDs stand
// uncut and so stay apart. The CLSIDs differ in every case.
std::span<const ClassEntry> GetClassTable() {
    // The span points into an array with static storage, so it stays valid until the DLL is
    // unloaded, and the caller has nothing to free. Its length comes from the array type, so a new
    // entry needs no count to be adjusted. The names and ProgIDs in the entries are string
    // literals and last as long.
    return Classes;
}

}  // namespace kvds
