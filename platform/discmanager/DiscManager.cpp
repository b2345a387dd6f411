/*
 * Plays a drive manager whose disc comes from an image on disk, reached through a table of
 * function pointers at the front of each object. A caller creates a manager, opens a drive letter,
 * which loads the image that an environment variable names, then queries or reads the disc and
 * destroys the manager. Until a load succeeds there is no disc, and the functions that need one
 * answer with an error code.
 */
#include <windows.h>

#include <array>
#include <new>
#include <utility>

#include "discmanager/ImageDisc.h"

namespace kvds {
namespace {

using Operation = void (*)();

constexpr std::size_t SlotCount = 63;

enum Result { Ok = 0, NoDisc = 1, BadRequest = 3, DiscUnreadable = 33, FirstUnsupported = 0x100 };

/// Callers know only the first field.
struct Manager {
    // Must stay the first field. It points to one static table that the managers share.
    const Operation* operations;
    int state = 0;
    char letter = 0;
    std::optional<ImageDisc> disc{};
};

std::wstring Environment(const std::wstring& name) {
    // Without a buffer the call returns the size including the terminator; with one, the length
    // without it, so the resize drops the terminator. For "abc" that is 4, then 3. An unset
    // variable gives 0 and an empty string.
    std::wstring value(GetEnvironmentVariableW(name.c_str(), nullptr, 0), L'\0');
    value.resize(GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size())));
    return value;
}

int GetState(Manager* manager) {
    return manager->state;
}

int OpenDrive(Manager* manager, char letter) {
    manager->letter = letter;
    // Letter D reads ZDISCMGR_D. If that is unset, the empty path cannot be opened and the answer
    // is NoDisc; a disc loaded earlier is dropped then too.
    manager->disc = ImageDisc::Load(Environment(std::wstring(L"ZDISCMGR_") + static_cast<wchar_t>(letter)));
    return manager->disc ? Ok : NoDisc;
}

int GetDriveLetter(Manager* manager, char* letter) {
    if (!manager->disc) return NoDisc;
    *letter = manager->letter;
    return Ok;
}

int ReadSectors(Manager* manager, std::uint32_t first, void* buffer, std::uint32_t count) {
    if (!manager->disc) return NoDisc;
    // The buffer must have room for `count` whole sectors, as its size is not passed.
    return manager->disc->Read({first, count}, buffer) ? Ok : BadRequest;
}

int ReadToc(Manager* manager, char* buffer, std::uint32_t size, std::uint32_t format, std::uint32_t, std::uint32_t) {
    constexpr std::uint32_t TableOfContents = 0;
    constexpr std::uint32_t CdText = 5;

    if (!manager->disc) return NoDisc;
    std::string answer;
    if (format == TableOfContents) answer = manager->disc->TableOfContents();
    if (format == CdText) answer = manager->disc->CdText();
    // An unknown format and a disc without CD-Text both end here.
    if (answer.empty()) return BadRequest;

    // As from a drive, the length field tells of the whole answer even when the buffer takes less.
    answer.insert(answer.begin(), {static_cast<char>(answer.size() >> 8), static_cast<char>(answer.size())});
    // One track makes an answer of 18 bytes, 20 with the length field of 0x0012. A buffer of 4
    // gets the first four, length included.
    answer.copy(buffer, size);
    return Ok;
}

int GetCapacity(Manager* manager, std::uint32_t* sectors) {
    if (!manager->disc) return NoDisc;
    *sectors = manager->disc->Capacity();
    return Ok;
}

int GetDiscInfo(Manager* manager, std::uint32_t* type, std::uint32_t* second) {
    if (!manager->disc) return NoDisc;
    *type = manager->disc->Type();
    *second = 0;
    return Ok;
}

int GetSessionInfo(Manager* manager, std::uint32_t* sessions, std::uint32_t* firstTrack, std::uint32_t* lastTrack) {
    // A disc described with 0 sessions is treated like a missing one.
    if (!manager->disc || manager->disc->Sessions() == 0) return DiscUnreadable;
    *sessions = manager->disc->Sessions();
    *firstTrack = manager->disc->FirstTrack();
    *lastTrack = manager->disc->LastTrack();
    return Ok;
}

int GetTrackInfo(Manager* manager, std::uint32_t number, std::uint32_t* start, std::uint32_t* length,
                 std::uint32_t* end, std::uint32_t* flags) {
    constexpr std::uint32_t MayHoldFileSystem = 0x10000;

    // Null stands for both no disc and a number out of range.
    const ImageDisc::Track* const track = manager->disc ? manager->disc->FindTrack(number) : nullptr;
    if (!track) return BadRequest;
    *start = track->start;
    *length = track->length;
    *end = track->End();
    *flags = track->isData ? MayHoldFileSystem : 0;
    return Ok;
}

// One function per slot lets the code name the slot that was called: slot 5 answers 0x105. It
// declares just the manager; further arguments are the caller's to clear.
template <int Slot>
int Unsupported(Manager*) {
    return FirstUnsupported + Slot;
}

template <int... Slots>
std::array<Operation, SlotCount> MakeOperations(std::integer_sequence<int, Slots...>) {
    // The table holds a single pointer type, so a caller must use each slot with the real
    // signature of its function.
    const auto erased = [](auto* function) { return reinterpret_cast<Operation>(function); };
    std::array<Operation, SlotCount> operations = {erased(&Unsupported<Slots>)...};
    // These indexes are the contract with callers: a moved entry makes them reach another
    // function. Slots not set here keep their Unsupported entry.
    operations[0] = erased(GetState);
    operations[4] = erased(GetDriveLetter);
    operations[6] = erased(OpenDrive);
    operations[22] = erased(ReadSectors);
    operations[24] = erased(ReadToc);
    operations[39] = erased(GetCapacity);
    operations[42] = erased(GetDiscInfo);
    operations[44] = erased(GetSessionInfo);
    operations[45] = erased(GetTrackInfo);
    return operations;
}

}  // namespace

extern "C" void DvdMgr_Create(void** manager) {
    // Built at the first call and kept, so the pointers in the managers stay valid. The caller
    // gets null when memory runs out. The state is read once, here, and is 0 when its variable is
    // unset.
    static const auto operations = MakeOperations(std::make_integer_sequence<int, SlotCount>());
    *manager = new (std::nothrow) Manager{operations.data(), _wtoi(Environment(L"ZDISCMGR_STATE").c_str())};
}

extern "C" void DvdMgr_Destroy(void* manager) {
    delete static_cast<Manager*>(manager);
}

}  // namespace kvds
