#include "disc/DiscAccess.h"

#include "disc/Base/DiscPaths.h"
#include "disc/Base/Host.h"
#include "disc/DiscManagerProxy.h"
#include "disc/FolderDiscDrive.h"

namespace kvds {
namespace {

constexpr std::pair<FormatSet, const char*> FormatFiles[] = {
    {DiscFormat::DvdVideo, "\\VIDEO_TS\\VIDEO_TS.IFO"}, {DiscFormat::DvdAudio, "\\AUDIO_TS\\AUDIO_TS.IFO"},
    {DiscFormat::VideoRm, "\\VIDEO_RM\\VIDEO_RM.IFO"},  {DiscFormat::DvdRecording, "\\DVD_RTAV\\VR_MANGR.IFO"},
    {DiscFormat::BluRayMovie, "\\BDMV\\INDEX.BDMV"},    {DiscFormat::VideoRk, "\\VIDEO_RM\\VIDEO_RK.IFO"},
    {DiscFormat::HdDvd, "\\HVDVD_TS\\HV000I01.IFO"},    {DiscFormat::HdDvdAdvanced, "\\ADV_OBJ\\DISCID.DAT"},
    {DiscFormat::BluRayRecording, "\\BDAV\\INFO.BDAV"},
};

/// The formats whose structures count sectors as if no file were fragmented.
constexpr FormatSet MappedFormats =
    DiscFormat::DvdVideo | DiscFormat::DvdAudio | DiscFormat::VideoRm | DiscFormat::VideoRk;

// How far before the end of its last track an unfinished disc keeps what leads to its volume.
constexpr std::uint32_t RecognitionBeforeEnd = 32;
constexpr std::uint32_t AnchorBeforeEnd = 272;
constexpr std::uint32_t RemapSearchSectors = 32;

/// Up to and including the last separator.
std::string FolderPartOf(std::string_view path) {
    return std::string(path.substr(0, path.find_last_of("\\/:") + 1));
}

std::string PathFromRoot(std::string_view folder, std::string_view name) {
    return JoinPath("", folder).append(name);
}

}  // namespace

CDiscAccess::CDiscAccess(DiscMode mode, std::string root, CCritSec& lock, HRESULT& result, const char* componentFolder)
    : root_(std::move(root)), lock_(lock) {
    Init(mode, result, componentFolder);
}

CDiscAccess::CDiscAccess(DiscMode mode, std::string root, CCritSec& lock, HRESULT& result,
                         const VolumeLocation& location)
    : root_(std::move(root)),
      lock_(lock),
      volumeLocated_(location.recognitionStart != 0 && location.anchorSector != 0) {
    fileSystem_.Udf().SetLocation(location);
    Init(mode, result, nullptr);
}

CDiscAccess::CDiscAccess() {
    HRESULT result = S_OK;
    Init(DiscMode::Folder, result, nullptr);
}

void CDiscAccess::Init(DiscMode mode, HRESULT& result, const char* componentFolder) {
    fileList_.SetRoot(root_);
    listed_ = mode == DiscMode::Folder;  // A folder has no file system to fall back on.
    CreateBackend(mode, result, componentFolder);
    PrepareListing(componentFolder ? ListingMode::Plain : ListingMode::WithExtents);
    discType_ = reader_.GetDiscType();
}

void CDiscAccess::CreateBackend(DiscMode mode, HRESULT& result, const char* componentFolder) {
    if (mode == DiscMode::Drive) {
        const std::string folder = componentFolder ? FolderPartOf(componentFolder) : GetFilterModuleFolder();
        SetBackend(std::make_unique<CDiscManagerProxy>((folder + DiscManagerFileName()).c_str(), lock_, result));
    } else {
        SetBackend(std::make_unique<CFolderDiscDrive>(root_.c_str(), result));
    }
    if (SUCCEEDED(result)) OpenDrive(root_[0]);
}

std::string CDiscAccess::GetFilterModuleFolder() {
    const HMODULE filter = GetModuleHandleA("ZoDVD.ax");
    char path[MAX_PATH];
    const DWORD length = filter ? GetModuleFileNameA(filter, path, MAX_PATH) : 0;
    return length < MAX_PATH ? FolderPartOf({path, length}) : std::string();
}

int CDiscAccess::GetDiscKind(std::uint8_t* kind) const {
    constexpr DiscTypeCode FirstHighCode{256};
    constexpr std::uint8_t LowCodeKind = 10;
    constexpr std::uint8_t HighCodeKind = 5;

    if (!kind) return E_POINTER;
    if (discType_ == DiscTypeCode::Unknown) return DriveResult::DiscTypeUnknown;
    *kind = discType_ < FirstHighCode ? LowCodeKind : HighCodeKind;
    return DriveResult::Ok;
}

bool CDiscAccess::HasDriveLetter(char letter) {
    char own = 0;
    return GetDriveLetter(&own) == DriveResult::Ok && ToUpperAnsi({&own, 1}) == ToUpperAnsi({&letter, 1});
}

std::string CDiscAccess::FullName(std::string_view pathFromRoot) const {
    return (root_.substr(0, 1) + ':').append(pathFromRoot);
}

void CDiscAccess::PrepareListing(ListingMode mode) {
    if (!IsDevice() || !HasDriveLetter(root_[0]) || !LocateVolume()) return;

    if (mode == ListingMode::WithExtents) {
        ListFormatFiles();
    } else {
        listed_ = fileSystem_.Enumerate(mode);
    }
}

void CDiscAccess::ListFormatFiles() {
    bool hasMap = false;
    if (!fileSystem_.Enumerate(ListingMode::WithExtents, &hasMap)) return;

    listed_ = hasMap;
    for (const auto& [format, path] : FormatFiles) {
        if (const CDiscFileEntry* const entry = FindListEntry(FullName(path))) {
            formatFiles_[format] = {FullName(path), entry->GetStartAndSize()};
            formats_ |= format;
        }
    }
}

FormatSet CDiscAccess::DetectDiscType() {
    if (formats_ != 0) return formats_;

    if (!IsDevice()) {
        formats_ = DetectFolderFormats(root_);
    } else if (HasDriveLetter(root_[0])) {
        const CCritSecLock locked(&lock_);
        formats_ = DetectSectorFormats(reader_);
    }
    return formats_;
}

std::optional<CDiscAccess::FormatFile> CDiscAccess::GetFormatFile(FormatSet format) const {
    if (!(formats_ & format)) return std::nullopt;
    const auto found = formatFiles_.find(format);
    return found != formatFiles_.end() ? found->second : FormatFile{};
}

SectorRun CDiscAccess::MapSectors(std::uint32_t sector, std::uint32_t count) {
    if (!IsDevice() || !(formats_ & MappedFormats)) return {sector, count};
    return fileSystem_.Udf().MapSectors(sector, count);
}

std::optional<FileLocation> CDiscAccess::FindFileInFolder(std::string_view folder, std::string_view name) {
    if (!HasBackend()) return std::nullopt;
    if (!listed_) return FindInFileSystem(PathFromRoot(folder, name));

    const CDiscFileEntry* const entry = FindListEntry(FullName(PathFromRoot(folder, name)));
    if (!entry || !entry->IsValid()) return std::nullopt;
    return entry->GetStartAndSize64();
}

std::optional<FileLocation> CDiscAccess::FindInFileSystem(const std::string& pathFromRoot) {
    return LocateVolume() ? fileSystem_.FindFile(pathFromRoot) : std::nullopt;
}

std::optional<FileLocation> CDiscAccess::FindFileByPath(std::string_view path) {
    const std::optional<DiscPath> parts = SplitDiscPath(path);
    return parts ? FindInFileSystem(PathFromRoot(parts->folder, parts->name)) : std::nullopt;
}

std::optional<RawFileEntry> CDiscAccess::GetFileEntry(std::string_view path) {
    const std::optional<DiscPath> parts = SplitDiscPath(path);
    if (!parts || !LocateVolume()) return std::nullopt;
    return fileSystem_.Udf().ReadFileEntry(PathFromRoot(parts->folder, parts->name));
}

std::optional<CDiscAccess::DiscPath> CDiscAccess::SplitDiscPath(std::string_view path) {
    const std::string_view drive = DriveOf(path);
    if (!HasBackend() || (!drive.empty() && !HasDriveLetter(drive.front()))) return std::nullopt;

    path.remove_prefix(drive.size());
    if (path.starts_with('\\')) path.remove_prefix(1);
    const std::size_t separator = path.rfind('\\');
    if (separator == std::string_view::npos) return DiscPath{"", std::string(path)};
    return DiscPath{std::string(path.substr(0, separator)), std::string(path.substr(separator + 1))};
}

bool CDiscAccess::LocateVolume() {
    if (volumeLocated_) return true;
    const std::optional<VolumeLocation> location = GetVolumeLocation();
    if (location) fileSystem_.Udf().SetLocation(*location);
    return volumeLocated_ = location.has_value();
}

std::optional<VolumeLocation> CDiscAccess::GetVolumeLocation() {
    const CCritSecLock locked(&lock_);
    const VolumeLocation usual;
    return reader_.ReadSector(usual.recognitionStart) ? usual : FindVolumeAtTrackEnd();
}

/// Of the last track, on a disc of one session.
std::optional<std::uint32_t> CDiscAccess::FindTrackEnd() {
    const DriveReader::Sessions sessions = reader_.QuerySessions();
    const std::optional<TrackInfo> track =
        sessions.IsSingle() ? reader_.GetTrackInfo(sessions.info->lastTrack) : std::nullopt;
    if (!track) return std::nullopt;
    return track->end;
}

std::optional<std::uint32_t> CDiscAccess::FindRemapBlock(std::uint32_t trackEnd) {
    for (std::uint32_t number = trackEnd - RemapSearchSectors; number < trackEnd; ++number) {
        const std::optional<Sector> sector = reader_.ReadSector(number);
        if (!sector) break;
        if (IsRemapBlock(*sector)) return number;
    }
    return std::nullopt;
}

std::optional<VolumeLocation> CDiscAccess::FindVolumeAtTrackEnd() {
    const DiscTypeCode type = reader_.GetDiscType();
    const std::optional<std::uint32_t> end = MayBeUnfinished(type) ? FindTrackEnd() : std::nullopt;
    if (!end) return std::nullopt;
    if (!MayHaveRemapBlock(type)) return VolumeLocation{*end - RecognitionBeforeEnd, *end - AnchorBeforeEnd};

    const std::optional<std::uint32_t> block = FindRemapBlock(*end);
    if (!block) return std::nullopt;
    LoadRemapTable(*block);

    const VolumeLocation usual;
    VolumeLocation location{RemapSector(usual.recognitionStart), RemapSector(usual.anchorSector), true};
    const std::uint32_t named = AnchorSector(reader_.ReadSector(*block).value_or(Sector{}));
    const std::optional<Sector> anchor = named != 0 ? reader_.ReadSector(named) : std::nullopt;
    if (anchor && TagOf(*anchor) == UdfTag::AnchorVolumeDescriptorPointer) location.anchorSector = named;
    return location;
}

void CDiscAccess::LoadRemapTable(std::uint32_t sector) {
    std::vector<std::uint8_t> block(BlockSectors * SectorSize);
    if (ReadSectors(sector, block.data(), BlockSectors) != DriveResult::Ok) block.clear();
    Load(block);
}

std::uint32_t CDiscAccess::RemapSectorFromDisc(std::uint32_t sector) {
    constexpr std::uint32_t SectorsRead = 2;

    const CCritSecLock locked(&lock_);
    const std::optional<std::uint32_t> end =
        reader_.GetDiscType() == DiscTypeCode::RemappedOnDemand ? FindTrackEnd() : std::nullopt;
    const std::optional<std::uint32_t> start = end ? FindRemapBlock(*end) : std::nullopt;

    std::vector<std::uint8_t> block(SectorsRead * SectorSize);
    if (!start || ReadSectors(*start, block.data(), SectorsRead) != DriveResult::Ok) return sector;
    return RemapThrough(block, sector);
}

}  // namespace kvds
