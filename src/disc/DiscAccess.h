#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "disc/Base/DiscFileList.h"
#include "disc/Base/DiscFileSystem.h"
#include "disc/DiscFormats.h"
#include "disc/DriveReader.h"

namespace kvds {

enum class DiscMode {
    Folder = 0,  ///< The root is a DVD folder on disk.
    Drive = 1,   ///< The root is a drive ("D:"), reached through the disc-manager library.
};

/// One disc, in a drive or copied into a folder: the operations of its drive, its files and its formats.
///
/// For one thread at a time. Objects on the same drive may share a lock, which must outlive them. A missing library or
/// a drive that does not open leaves `result` a success; nothing is then found.
class CDiscAccess final : public DriveForwarder, public CSectorRemapTable {
public:
    struct DiscPath {
        std::string folder;
        std::string name;
    };

    struct FormatFile {
        std::string name;
        FileLocation location;
    };

    /// `componentFolder` holds the disc-manager library and ends in a backslash. Without one the library is looked for
    /// beside the DVD filter, and the disc is listed with its extents and format files.
    CDiscAccess(DiscMode mode, std::string root, CCritSec& lock, HRESULT& result, const char* componentFolder);

    /// For a disc whose volume the caller has located already.
    CDiscAccess(DiscMode mode, std::string root, CCritSec& lock, HRESULT& result, const VolumeLocation& location);

    /// A folder backend without a root.
    CDiscAccess();

    CDiscAccess(const CDiscAccess&) = delete;
    CDiscAccess& operator=(const CDiscAccess&) = delete;
    ~CDiscAccess() { ReleaseBackend(); }

    /// Gives 10 for a disc type code below 256, else 5. Returns a DriveResult, or E_POINTER.
    int GetDiscKind(std::uint8_t* kind) const;

    /// Worked out once, unless nothing was found.
    FormatSet DetectDiscType();

    /// The file by which a listing knew the format; an empty record if the format was found in another way.
    std::optional<FormatFile> GetFormatFile(FormatSet format) const;

    /// Looks in the listing when there is one, else in the file system. An empty folder means the root.
    std::optional<FileLocation> FindFileInFolder(std::string_view folder, std::string_view name);

    // These two always ask the file system.
    std::optional<FileLocation> FindFileByPath(std::string_view path);
    std::optional<RawFileEntry> GetFileEntry(std::string_view path);

    const CDiscFileEntry* FindListEntry(std::string_view fullName) const { return fileList_.FindEntry(fullName); }

    /// No value for a path on another drive.
    std::optional<DiscPath> SplitDiscPath(std::string_view path);

    /// Where the sectors of a DVD lie whose files are fragmented.
    SectorRun MapSectors(std::uint32_t sector, std::uint32_t count);

    /// The usual place when that can be read, else wherever the end of the last track leads.
    std::optional<VolumeLocation> GetVolumeLocation();

    /// RemapSector by the block on the disc, which it does not load.
    std::uint32_t RemapSectorFromDisc(std::uint32_t sector);

    /// With a backslash at its end; empty when the product's DVD filter is not loaded in this process.
    static std::string GetFilterModuleFolder();

private:
    void Init(DiscMode mode, HRESULT& result, const char* componentFolder);
    void CreateBackend(DiscMode mode, HRESULT& result, const char* componentFolder);
    void PrepareListing(ListingMode mode);
    void ListFormatFiles();

    bool HasDriveLetter(char letter);
    std::string FullName(std::string_view pathFromRoot) const;

    /// Tells the file system where the volume lies, finding that out the first time.
    bool LocateVolume();
    std::optional<FileLocation> FindInFileSystem(const std::string& pathFromRoot);

    std::optional<std::uint32_t> FindTrackEnd();
    std::optional<std::uint32_t> FindRemapBlock(std::uint32_t trackEnd);
    std::optional<VolumeLocation> FindVolumeAtTrackEnd();
    void LoadRemapTable(std::uint32_t sector);

    const std::string root_;
    CCritSec ownLock_;  ///< Serves when the caller gives none.
    CCritSec& lock_ = ownLock_;
    DriveReader reader_{*this, lock_, *this};
    CDiscFileList fileList_;
    CDiscFileSystem fileSystem_{reader_, fileList_};
    bool volumeLocated_ = false;
    bool listed_ = false;
    DiscTypeCode discType_ = DiscTypeCode::Unknown;
    FormatSet formats_ = 0;
    std::map<FormatSet, FormatFile> formatFiles_;
};

}  // namespace kvds
