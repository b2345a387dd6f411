/*
 * Recognizes disc layouts by the names of files and folders, asked of whatever provider stands
 * behind an IKVDSDirectory. ProbedFolder turns failed lookups into plain absence, so the layout
 * tests can chain Subfolder and Has without checking for errors. The two DVD tests share their
 * logic and differ by a table of names; they alone need a listing, which the folder keeps after
 * the first use. The other tests ask for fixed names.
 */
#include "metadata/readers/volume/ProbedFolder.h"

#include <algorithm>

#include "foundation/AccessorNames.h"
#include "foundation/text/Text.h"

namespace kvds {
namespace {

/// A link to itself makes a folder look nested without end.
constexpr int MaxNesting = 16;

// The name of a title set's file: "VTS_", "01", "_0.IFO".
constexpr std::size_t TitlePrefixLength = 4;
constexpr std::size_t TitleNumberLength = 2;

/// DVD-Video and DVD-Audio differ only in their names.
struct DvdNames {
    const wchar_t* folder;
    const wchar_t* managerObjects;
    const wchar_t* managerInformation;
    const wchar_t* titlePrefix;
    const wchar_t* firstTitleEnding;
    const wchar_t* menuEnding;
};

constexpr DvdNames DvdVideo{L"VIDEO_TS", L"VIDEO_TS.VOB", L"VIDEO_TS.IFO", L"VTS_", L"_1.VOB", L"_0.VOB"};
constexpr DvdNames DvdAudio{L"AUDIO_TS", L"AUDIO_TS.VOB", L"AUDIO_TS.IFO", L"ATS_", L"_1.AOB", L"_0.AOB"};
constexpr wchar_t InformationEnding[] = L"_0.IFO";

// The first four characters are left unchecked, so "VTS_01_0.IFO" and "ATS_01_0.IFO" both pass and
// one listing serves both DVD formats. The length test also keeps substr from throwing on short
// names.
bool IsTitleSetFile(std::wstring_view name) {
    if (name.size() < TitlePrefixLength + TitleNumberLength) return false;
    const std::wstring_view number = name.substr(TitlePrefixLength, TitleNumberLength);
    return EqualsIgnoreCase(name.substr(TitlePrefixLength + TitleNumberLength), InformationEnding) &&
           number.find_first_not_of(L"0123456789") == number.npos && number != L"00";
}

std::vector<std::wstring> ListTitleSetFiles(IKVDSDirectory* directory) {
    ComPtr<IKVCFStringEnumerator> children;
    // A folder that cannot be listed counts as one without title sets.
    if (!directory || FAILED(directory->GetChildEnumerator(0, &children)) || !children) return {};

    std::vector<std::wstring> files;
    Bstr name;
    // An error on the way ends the loop, and the names found until then are kept.
    for (VARIANT_BOOL more = VARIANT_FALSE; SUCCEEDED(children->MoveNext(&more)) && more;) {
        if (SUCCEEDED(children->GetCurrent(name.Put())) && IsTitleSetFile(name.View()))
            files.push_back(name.ToString());
    }
    return files;
}

// Either the two manager files are there or one title set is usable. For a listed "VTS_03_0.IFO"
// that means "VTS_03_0.IFO" itself and, with it, "VTS_03_1.VOB" or "VTS_03_0.VOB".
bool HasDvdFiles(ProbedFolder& folder, const DvdNames& names) {
    if (folder.Has(names.managerObjects) && folder.Has(names.managerInformation)) return true;

    // The listing only says which of the 99 numbers are worth asking for; how names match is the provider's business.
    return std::ranges::any_of(folder.TitleSetFiles(), [&](const std::wstring& listed) {
        if (!StartsWithIgnoreCase(listed, names.titlePrefix)) return false;
        const std::wstring set = names.titlePrefix + listed.substr(TitlePrefixLength, TitleNumberLength);
        return folder.Has(set + InformationEnding) &&
               (folder.Has(set + names.firstTitleEnding) || folder.Has(set + names.menuEnding));
    });
}

bool HasDvdLayout(ProbedFolder& folder, const DvdNames& names) {
    // Once the named subfolder exists, only it is searched; the folder itself is a fallback for
    // being handed the inner folder directly.
    ProbedFolder inner = folder.InnermostSubfolder(names.folder);
    return HasDvdFiles(inner.Exists() ? inner : folder, names);
}

}  // namespace

bool ProbedFolder::Has(const std::wstring& file) const {
    ComPtr<IKVDSDirEntryBasicInfo> info;
    long attributes = 0;
    // Getting an accessor for the name is not enough: the entry counts as present once its
    // attributes can be read.
    return Exists() &&
           SUCCEEDED(GetChildAccessor(directory_.Get(), Bstr(file).Get(), Accessor::BasicInfo, IID_PPV_ARGS(&info))) &&
           SUCCEEDED(info->GetAttributes(&attributes));
}

ProbedFolder ProbedFolder::Subfolder(const wchar_t* name) const {
    ComPtr<IKVDSDirectory> subfolder;
    // The result may be dropped, since a failure leaves the pointer NULL and so gives a folder
    // that does not exist.
    if (Exists()) GetChildAccessor(directory_.Get(), Bstr(name).Get(), Accessor::Directory, IID_PPV_ARGS(&subfolder));
    return ProbedFolder(subfolder);
}

ProbedFolder ProbedFolder::InnermostSubfolder(const wchar_t* name) const {
    ProbedFolder innermost = Subfolder(name);
    // The first level is taken above, so at most 15 more follow. If there is no first level, the
    // loop ends at once and the result does not exist.
    for (int depth = 1; depth < MaxNesting; ++depth) {
        const ProbedFolder next = innermost.Subfolder(name);
        if (!next.Exists()) break;
        innermost = next;
    }
    return innermost;
}

const std::vector<std::wstring>& ProbedFolder::TitleSetFiles() {
    // An empty list is kept too, so a folder without title sets is not listed again. The reference
    // is valid only as long as this object.
    if (!titleSetFiles_) titleSetFiles_ = ListTitleSetFiles(directory_.Get());
    return *titleSetFiles_;
}

bool HasDvdVideo(ProbedFolder& folder) {
    return HasDvdLayout(folder, DvdVideo);
}

bool HasDvdAudio(ProbedFolder& folder) {
    return HasDvdLayout(folder, DvdAudio);
}

bool HasDvdRecording(const ProbedFolder& folder) {
    const ProbedFolder inner = folder.InnermostSubfolder(L"DVD_RTAV");
    const ProbedFolder& recording = inner.Exists() ? inner : folder;
    return recording.Has(L"VR_MANGR.IFO") && recording.Has(L"VR_MOVIE.VRO");
}

bool HasSuperVideoCd(const ProbedFolder& folder) {
    const ProbedFolder svcd = folder.Subfolder(L"SVCD");
    if (!svcd.Has(L"INFO.SVD") || !svcd.Has(L"ENTRIES.SVD")) return false;
    // An MPEG2 folder settles the matter: when it lacks the first track, MPEGAV is not tried.
    if (const ProbedFolder mpeg2 = folder.Subfolder(L"MPEG2"); mpeg2.Exists()) return mpeg2.Has(L"AVSEQ01.MPG");

    const ProbedFolder tracks = folder.Subfolder(L"MPEGAV");
    return tracks.Has(L"AVSEQ01.MPG") || tracks.Has(L"MUSIC01.MPG");
}

bool HasVideoCd(const ProbedFolder& folder) {
    const ProbedFolder vcd = folder.Subfolder(L"VCD");
    if (!vcd.Has(L"INFO.VCD") || !vcd.Has(L"ENTRIES.VCD")) return false;

    // Super Video CDs may use the same folder; the ending .DAT instead of .MPG tells the tracks
    // apart.
    const ProbedFolder tracks = folder.Subfolder(L"MPEGAV");
    return tracks.Has(L"AVSEQ01.DAT") || tracks.Has(L"MUSIC01.DAT");
}

bool HasBluRay(const ProbedFolder& folder) {
    // The first two tests are for being handed the BDAV or BDMV folder itself, the others for the
    // root above it.
    return folder.Has(L"info.bdav") || folder.Has(L"index.bdmv") || folder.Subfolder(L"BDAV").Has(L"info.bdav") ||
           folder.Subfolder(L"BDMV").Has(L"index.bdmv");
}

bool HasHdDvd(const ProbedFolder& folder) {
    if (folder.Has(L"HV000I01.IFO")) return true;
    const ProbedFolder titles = folder.Subfolder(L"HVDVD_TS");
    // Beside HVDVD_TS, the mere existence of ADV_OBJ is enough.
    return titles.Exists() && (titles.Has(L"HV000I01.IFO") || folder.Subfolder(L"ADV_OBJ").Exists());
}

}  // namespace kvds
