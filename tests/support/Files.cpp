/*
 * Reads and writes whole files for tests, finds files relative to the running program, and keeps
 * temporary folders that vanish with their owner. Failures to open or write throw, so a test does
 * not go on with missing data.
 */
#include "support/Files.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "foundation/text/Text.h"

namespace kvds::test {

namespace fs = std::filesystem;

Bytes ReadBytes(const std::wstring& path) {
    // Opening at the end lets tellg give the size.
    std::ifstream file(fs::path(path), std::ios::binary | std::ios::ate);
    if (!file) throw std::runtime_error("cannot read " + ToUtf8(path));
    Bytes bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0).read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    return bytes;
}

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream file(fs::path(path), std::ios::binary);
    // The flush brings a late write error, such as a full disk, to this check; the destructor
    // would swallow it.
    if (!file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes)).flush()) {
        throw std::runtime_error("cannot write " + ToUtf8(path));
    }
}

std::wstring BinaryPath(const std::wstring& name) {
    wchar_t program[MAX_PATH]{};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    return (fs::path(program).parent_path() / name).lexically_normal();
}

std::wstring FixturePath(const std::wstring& name) {
    return BinaryPath(L"..\\fixtures\\" + name);
}

TempFolder::TempFolder() {
    static std::atomic<unsigned> serial;
    do {
        path_ = fs::temp_directory_path() / Format(L"kvds%lu-%u", GetCurrentProcessId(), serial++);
    } while (!fs::create_directory(path_));
}

TempFolder::~TempFolder() {
    // With an error code, a file still in use does not make the destructor throw.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::wstring TempFolder::Write(const std::wstring& name, const Bytes& bytes) const {
    WriteBytes(*this / name, bytes);
    return *this / name;
}

}  // namespace kvds::test
