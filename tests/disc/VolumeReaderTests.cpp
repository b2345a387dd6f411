/*
 * Checks which media class the volume reader gives to a folder, drive or disc. ClassOf turns a
 * list of paths into a Tree, hands its root Entry to the reader and returns the class that was
 * written. Entries answer from the shared Tree and count the calls made on them, while MadeUpDrive
 * replaces the system's answers about drives and audio CDs. Tests set up the tree's URI and the
 * drive before they call ClassOf.
 */
#include <set>
#include <sstream>

#include "foundation/AccessorNames.h"
#include "foundation/text/Text.h"
#include "metadata/readers/volume/VolumeMetaDataFactory.h"
#include "support/MetaData.h"
#include "support/Test.h"

namespace kvds::test {
namespace {

const std::string PlainFolder = "storageFolder";
const std::string Dvd = "disc.videoDisc.dvd";

/// What the entries of one made-up folder share.
struct Tree {
    std::wstring sourceUri = L"file:///C:/Films";
    /// Paths such as "/VIDEO_TS/VIDEO_TS.IFO"; folders are there by the files in them.
    std::set<std::wstring> files;
    // Lets every folder look-up succeed, so that the tree has no bottom.
    bool everyFolderExists = false;
    // Counts accessor requests over all entries of the tree; ClassOf does not reset it.
    int lookUps = 0;
    int listings = 0;
};

class Names final : public ComObject<IKVCFStringEnumerator> {
public:
    explicit Names(std::vector<std::wstring> names) : names_(std::move(names)) {}

    // The enumerator starts before the first name. With two names, the first two calls report more
    // and the third does not.
    STDMETHODIMP MoveNext(VARIANT_BOOL* more) override { return SetOut(more, ToVariantBool(++next_ <= names_.size())); }
    // Valid only after a MoveNext that reported a name; otherwise the index is out of range and
    // at() throws.
    STDMETHODIMP GetCurrent(BSTR* name) override { return CopyToBstr(name, names_.at(next_ - 1)); }

private:
    const std::vector<std::wstring> names_;
    std::size_t next_ = 0;
};

/// An entry that is all of its own accessors. Names match in any case.
class Entry final : public ComObject<IKVDSDirectory, IKVDSDirEntryBasicInfo, IKVDSDirEntrySourceInfo> {
public:
    // Each entry refers to the test's tree, which must outlive it, so that counts from children
    // add up in one place.
    Entry(Tree& tree, std::wstring path) : tree_(tree), path_(std::move(path)) {}

    STDMETHODIMP GetAccessor(BSTR child, BSTR name, VARIANT* accessor) override {
        ++tree_.lookUps;
        const auto entry = Make<Entry>(tree_, IsEmpty(child) ? path_ : path_ + L'/' + child);
        // A folder exists through the files below it, so a plain file such as "a.mp3" counts as
        // missing when it is asked for as a directory. Other accessors are handed out even for
        // paths that do not exist, and GetAttributes then tells whether the file is there.
        const bool isMissing = !IsEmpty(child) && entry->Children().empty() && !tree_.everyFolderExists;
        if (name == Accessor::Directory && isMissing) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
        return CopyToVariant(accessor, entry->AsInterface());
    }

    STDMETHODIMP GetChildEnumerator(long, IKVCFStringEnumerator** children) override {
        ++tree_.listings;
        return SetOut(children, Make<Names>(Children()));
    }

    STDMETHODIMP GetAttributes(long*) override {
        const auto isThis = [&](const std::wstring& file) { return EqualsIgnoreCase(file, path_); };
        return std::ranges::any_of(tree_.files, isThis) ? S_OK : E_FAIL;
    }

    STDMETHODIMP GetSourceUri(BSTR* uri) override {
        // An empty URI plays a source that refuses access.
        return tree_.sourceUri.empty() ? E_ACCESSDENIED : CopyToBstr(uri, tree_.sourceUri + path_);
    }

    STDMETHODIMP GetChildDisplayName(BSTR, long, BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTimes(FILETIME*, FILETIME*, FILETIME*) override { return E_NOTIMPL; }
    STDMETHODIMP GetSize(ULONGLONG*) override { return E_NOTIMPL; }

private:
    std::vector<std::wstring> Children() const {
        std::vector<std::wstring> names;
        for (const std::wstring& file : tree_.files) {
            if (!StartsWithIgnoreCase(file, path_ + L'/')) continue;
            // For the root, whose path is empty, "/VIDEO_TS/VIDEO_TS.IFO" gives "VIDEO_TS". A
            // folder with several files is named once for each of them.
            const std::wstring below = file.substr(path_.size() + 1);
            names.push_back(below.substr(0, below.find(L'/')));
        }
        return names;
    }

    Tree& tree_;
    const std::wstring path_;
};

/// The answers that Wine cannot give.
struct MadeUpDrive final : DriveQueries {
    static constexpr MCIDEVICEID Device = 7;

    UINT GetType(const wchar_t*) override { return type; }
    bool HasUnrecognizedVolume(const wchar_t*) override { return unrecognized; }
    // Without a set kind, the question goes on to the real implementation.
    DiscKind DetectDisc(const wchar_t* path) override { return kind ? *kind : DriveQueries::DetectDisc(path); }

    MCIERROR SendMciCommand(MCIDEVICEID device, UINT command, DWORD flags, void* parameters) override {
        if (command == MCI_OPEN) {
            auto& open = *static_cast<MCI_OPEN_PARMSW*>(parameters);
            // Only drive D: can be opened, so tests about audio CDs must use it in their URI.
            if (open.lpstrElementName != std::wstring(L"D:")) return MCIERR_INVALID_DEVICE_NAME;
            open.wDeviceID = Device;
        }
        // A device has no number until it is opened; every later command must carry the one given
        // out here.
        EXPECT_EQ(device, command == MCI_OPEN ? 0 : Device);
        // Adds one for an open and takes one off for a close, so the count is back at zero once
        // each device opened has been closed.
        openDevices += (command == MCI_OPEN) - (command == MCI_CLOSE);
        if (command != MCI_STATUS) return 0;

        auto& status = *static_cast<MCI_STATUS_PARMS*>(parameters);
        // The default of 0 matches none of the items asked for, so nothing fails unless a test
        // says so.
        if (status.dwItem == failingItem) return MCIERR_HARDWARE;
        if (status.dwItem == MCI_STATUS_MEDIA_PRESENT) status.dwReturn = !tracks.empty();
        if (status.dwItem == MCI_STATUS_NUMBER_OF_TRACKS) status.dwReturn = tracks.size();
        // MCI counts tracks from 1. With this flag the answer is the kind of that track and
        // replaces whatever was set above.
        if (flags & MCI_TRACK) status.dwReturn = tracks.at(status.dwTrack - 1);
        return 0;
    }

    UINT type = DRIVE_CDROM;
    bool unrecognized = false;
    std::optional<DiscKind> kind;
    std::vector<DWORD> tracks;
    DWORD failingItem = 0;
    int openDevices = 0;
};

class VolumeReader : public testing::Test {
protected:
    /// The class without "object.container." of a folder with these files, whose paths are separated by spaces.
    std::string ClassOf(const std::string& files, const wchar_t* entry = nullptr, HRESULT expected = S_OK) {
        // Each call starts from an empty folder, but the URI, the drive and the counters keep
        // their values.
        tree.files.clear();
        std::istringstream paths(files);
        for (std::string path; paths >> path;) tree.files.insert(WidenBytes('/' + path));

        const auto metaData = CreateMetaData();
        CMediaMetaData target(metaData.Get());
        // The result is checked here, and the class is still returned, so a caller can also see
        // that a failure wrote nothing.
        EXPECT_HR(expected,
                  reader.ExtractFromDirectory(nullptr, Make<Entry>(tree, L"").Get(), Bstr(entry).Get(), target));

        const std::string prefix = "object.container.";
        const std::string mediaClass = ToUtf8(MainOf(metaData).GetString(Key::UPnPMediaClass));
        return mediaClass.starts_with(prefix) ? mediaClass.substr(prefix.size()) : mediaClass;
    }

    Tree tree;
    // The reader below owns the drive and deletes it. This reference lets tests change the
    // answers, and it must be declared first because the reader's initializer uses it.
    MadeUpDrive& drive = *new MadeUpDrive;
    CVolumeMetaDataFactory reader{std::unique_ptr<DriveQueries>(&drive)};
};

TEST_F(VolumeReader, KnowsTheLayouts) {
    // The space at the end lets the cases append further paths.
    const std::string vcd = "VCD/INFO.VCD VCD/ENTRIES.VCD ";
    const std::string svcd = "SVCD/INFO.SVD SVCD/ENTRIES.SVD ";
    // A marker file alone is mostly not enough: a DVD needs an IFO together with a VOB of the same
    // title set, numbered from 01 in decimal digits. Where several layouts are complete, the table
    // also fixes which one wins, such as SVCD over VCD and Blu-ray over HD DVD.
    const std::pair<std::string, std::string> cases[] = {
        {"", PlainFolder},
        {"VIDEO_TS.IFO VIDEO_TS.VOB AUDIO_TS/AUDIO_TS.IFO AUDIO_TS/AUDIO_TS.VOB", Dvd},
        {"VIDEO_TS/VIDEO_TS.IFO", PlainFolder},
        {"video_ts/vts_01_0.ifo video_ts/vts_01_1.vob", Dvd},
        {"VIDEO_TS/VIDEO_TS/VTS_99_0.IFO VIDEO_TS/VIDEO_TS/VTS_99_0.VOB", Dvd},
        {"VTS_01_0.IFO VTS_02_1.VOB VTS_00_0.IFO VTS_00_1.VOB VTS_0A_0.IFO VTS_0A_1.VOB ATS_02_0.IFO", PlainFolder},
        {"VIDEO_TS.IFO VIDEO_TS.VOB VIDEO_TS/README.TXT", PlainFolder},
        {"DVD_RTAV/VR_MANGR.IFO DVD_RTAV/VR_MOVIE.VRO", Dvd},
        {"VR_MANGR.IFO", PlainFolder},
        {svcd + vcd + "MPEG2/AVSEQ01.MPG MPEGAV/AVSEQ01.DAT", "disc.videoDisc.svcd"},
        {svcd + "MPEGAV/MUSIC01.MPG KARAOKE/X", "disc.videoDisc.svcd.karaokeSvcd"},
        {svcd + "MPEG2/X MPEGAV/AVSEQ01.MPG", PlainFolder},
        {vcd + "MPEGAV/AVSEQ01.DAT", "disc.videoDisc.vcd"},
        {vcd + "MPEGAV/MUSIC01.DAT KARAOKE/X", "disc.videoDisc.vcd.karaokeVcd"},
        {vcd, PlainFolder},
        {"VIDEO_TS/X AUDIO_TS/ATS_03_0.IFO AUDIO_TS/ATS_03_1.AOB", "disc.audioDisc.dvd"},
        {"info.bdav", "disc.videoDisc.bluRay"},
        {"BDMV/index.bdmv HV000I01.IFO", "disc.videoDisc.bluRay"},
        {"HV000I01.IFO", "disc.videoDisc.hddvd"},
        {"HVDVD_TS/X ADV_OBJ/X", "disc.videoDisc.hddvd"},
        {"HVDVD_TS/X", PlainFolder},
    };
    for (const auto& [files, expected] : cases) EXPECT_EQ(ClassOf(files), expected) << files;
    // Naming an entry makes the reader examine that subfolder instead of the root.
    EXPECT_EQ(ClassOf("Film/VIDEO_TS.IFO Film/VIDEO_TS.VOB", L"Film"), Dvd);
}

TEST_F(VolumeReader, ListsAnOrdinaryFolderOnceAndLooksUpLittle) {
    EXPECT_EQ(ClassOf("a.mp3 b.mp3 Covers/front.jpg"), PlainFolder);
    // One listing means that the subfolder Covers was never listed.
    EXPECT_EQ(tree.listings, 1);
    EXPECT_LE(tree.lookUps, 16);
}

TEST_F(VolumeReader, StopsInFoldersThatAreNestedWithoutEnd) {
    // Folders nested in themselves, such as VIDEO_TS in VIDEO_TS, are now found at any depth, so
    // the reader has to limit its own descent.
    tree.everyFolderExists = true;
    ClassOf("");
    EXPECT_LT(tree.lookUps, 100);
}

TEST_F(VolumeReader, WritesNothingWithoutTheFolderOrItsSource) {
    EXPECT_EQ(ClassOf("a.mp3", L"a.mp3", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)), "");
    tree.sourceUri.clear();
    EXPECT_EQ(ClassOf("", nullptr, E_ACCESSDENIED), "");
}

TEST_F(VolumeReader, KnowsDrivesAndLooksForDiscsOnlyInThoseThatTakeThem) {
    // The last field tells whether DVD files in the folder change the class. They do not on a
    // fixed, floppy or network drive, but they do in a folder below the root of a network drive,
    // which is no longer treated as a volume.
    const std::tuple<const wchar_t*, UINT, std::string, bool> cases[] = {
        {L"file:///C:/", DRIVE_FIXED, "storageVolume", false},
        {L"file:///b:/", DRIVE_REMOVABLE, "storageVolume.floppyStorage", false},
        {L"file:///E:/", DRIVE_REMOVABLE, "storageVolume.removableStorage", true},
        {L"file:///D:/", DRIVE_CDROM, "storageVolume.discStorage", true},
        {L"file:///N:/", DRIVE_REMOTE, "storageVolume.networkStorage", false},
        {L"file:///N:/Films", DRIVE_REMOTE, PlainFolder, true},
        {L"wml://library/", DRIVE_FIXED, PlainFolder, true},
    };
    for (const auto& [uri, type, expected, takesDiscs] : cases) {
        tree.sourceUri = uri;
        drive.type = type;
        EXPECT_EQ(ClassOf(""), expected) << uri;
        EXPECT_EQ(ClassOf("VIDEO_TS.IFO VIDEO_TS.VOB"), takesDiscs ? Dvd : expected) << uri;
    }
}

TEST_F(VolumeReader, KnowsAnAudioCdByAnyOfItsTracks) {
    const std::string dataDisc = "storageVolume.discStorage";
    tree.sourceUri = L"file:///D:/";
    drive.tracks = {MCI_CDA_TRACK_OTHER};
    EXPECT_EQ(ClassOf(""), dataDisc);
    // The audio track comes second, after one of another kind, and it still outweighs the Blu-ray
    // file in the folder.
    drive.tracks.push_back(MCI_CDA_TRACK_AUDIO);
    EXPECT_EQ(ClassOf("index.bdmv"), "disc.audioDisc.cd");

    // The audio track is still there, so falling back to a data disc shows that the failed query
    // ended the check.
    for (const DWORD item : {MCI_STATUS_READY, MCI_STATUS_MEDIA_PRESENT, MCI_STATUS_NUMBER_OF_TRACKS}) {
        drive.failingItem = item;
        EXPECT_EQ(ClassOf(""), dataDisc) << item;
    }
    // Covers the failed queries too: the device must be closed on those paths as well.
    EXPECT_EQ(drive.openDevices, 0);
}

TEST_F(VolumeReader, LeavesAnUnrecognisedVolumeToTheDiscManager) {
    tree.sourceUri = L"file:///D:/";
    drive.unrecognized = true;
    // The DVD files in the folder do not count once the volume is unrecognized.
    EXPECT_EQ(ClassOf("VIDEO_TS.IFO VIDEO_TS.VOB"), "storageVolume.discStorage") << "no folder is set for it";

    const char* const classes[] = {"videoDisc.vcd.karaokeVcd",
                                   "videoDisc.svcd.karaokeSvcd",
                                   "videoDisc.vcd",
                                   "videoDisc.svcd",
                                   "videoDisc.dvd",
                                   "audioDisc.dvd",
                                   "videoDisc.dvd",
                                   "videoDisc.dvd",
                                   "videoDisc.bluRay",
                                   "videoDisc.bluRay",
                                   "videoDisc.hddvd"};
    // The kinds are numbered from 1 in the order of the list, so the audio DVD is kind 6, and
    // kinds 5, 7 and 8 share the video DVD class.
    for (int kind = 1; const char* expected : classes) {
        drive.kind = DiscKind{kind++};
        EXPECT_EQ(ClassOf(""), std::string("disc.") + expected);
    }
}

// Uses the real queries, not the made-up drive: a fixed disk holds a recognized volume and no
// audio CD.
TEST(DriveQueries, AsksTheSystem) {
    DriveQueries drives;
    EXPECT_FALSE(drives.HasUnrecognizedVolume(L"C:\\"));
    EXPECT_FALSE(drives.HasUnrecognizedVolume(L"C:\\windows"));
    EXPECT_FALSE(HasAudioCd(drives, L"C:\\"));

    MCI_STATUS_PARMS status{};
    // Device 99 was never opened, so the error has to come back from the system unchanged.
    EXPECT_EQ(drives.SendMciCommand(99, MCI_STATUS, MCI_STATUS_ITEM, &status), MCIERROR{MCIERR_INVALID_DEVICE_ID});
}

}  // namespace
}  // namespace kvds::test
