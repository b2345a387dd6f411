/*
 * Maps the stream calls onto Win32 calls on one file handle, whose file pointer serves as the
 * stream's position. Reads, writes and seeks all move that pointer, so each operation on the
 * handle holds the object's lock from start to end. SetSize and CopyTo call Seek and Read while
 * they hold it, so the lock has to be one that its owner can enter again. Clone goes back through
 * CreateFileStream with the remembered arguments and then copies the position.
 */
#include "access/streams/FileStream.h"

#include <algorithm>
#include <optional>
#include <string>

#include "foundation/com/Handles.h"
#include "foundation/com/TaskMemory.h"
#include "foundation/streams/StreamObject.h"

namespace kvds {
namespace {

// Seek hands its origin to SetFilePointerEx unconverted, which works only while these values
// agree.
static_assert(STREAM_SEEK_SET == FILE_BEGIN && STREAM_SEEK_CUR == FILE_CURRENT && STREAM_SEEK_END == FILE_END);

// CopyTo puts a buffer of this size on the stack.
constexpr ULONG CopyChunk = 1000;

HRESULT ResultOf(BOOL succeeded) {
    return succeeded ? S_OK : ResultFromLastError();
}

/// A stream over a file handle of its own. It remembers how the file was opened, to open it again for a clone.
class CFileStream final : public StreamObject<FreeThreadedMarshaler> {
public:
    HRESULT Initialize(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
                       DWORD flags, HANDLE templateFile);

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override {
        return Transfer(ReadFile, buffer, count, read);
    }
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override {
        return Transfer(WriteFile, buffer, count, written);
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override;
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override;
    STDMETHODIMP Stat(STATSTG* status, DWORD flags) override;
    STDMETHODIMP Clone(IStream** copy) override;

    STDMETHODIMP Commit(DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Revert() override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

private:
    // Serves both directions, since ReadFile and WriteFile take the same arguments apart from the
    // constness of the buffer. The count is cleared first, so it reads 0 after a failure. At the
    // end of the file ReadFile succeeds with 0 bytes, which comes back as S_OK with a count of 0.
    HRESULT Transfer(auto function, auto* buffer, ULONG count, ULONG* transferred) {
        ClearOut(transferred);
        if (!buffer) return STG_E_INVALIDPOINTER;
        const CCritSecLock guard(&lock_);
        DWORD done = 0;
        RETURN_IF_FAILED(ResultOf(function(file_.get(), buffer, count, &done, nullptr)));
        SetOut(transferred, done);
        return S_OK;
    }

    HRESULT Tell(LARGE_INTEGER& position) {
        return ResultOf(SetFilePointerEx(file_.get(), {}, &position, FILE_CURRENT));
    }

    CCritSec lock_;
    UniqueHandle file_;
    std::wstring path_;
    DWORD access_ = 0;
    DWORD share_ = 0;
    // Empty when the file was opened without attributes, so that Clone passes null again.
    std::optional<SECURITY_ATTRIBUTES> security_;
};

HRESULT CFileStream::Initialize(const wchar_t* path, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                                DWORD disposition, DWORD flags, HANDLE templateFile) {
    if (IsEmpty(path)) return E_INVALIDARG;
    path_ = path;
    access_ = access;
    share_ = share;
    if (security) security_ = *security;
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so the value is converted
    // before the test below. Nothing may come between the two that could change the last error.
    file_.reset(NullIfInvalid(CreateFileW(path, access, share, security, disposition, flags, templateFile)));
    return ResultOf(file_ != nullptr);
}

STDMETHODIMP CFileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    if (origin > STREAM_SEEK_END) return E_INVALIDARG;
    const CCritSecLock guard(&lock_);
    LARGE_INTEGER position{};
    RETURN_IF_FAILED(ResultOf(SetFilePointerEx(file_.get(), move, &position, origin)));
    if (newPosition) newPosition->QuadPart = position.QuadPart;
    return S_OK;
}

// SetEndOfFile cuts or extends the file at the file pointer, so the pointer is moved to the new
// size and then put back. A size beyond the signed 64-bit range turns negative in the cast; the
// seek then fails and the file keeps its length.
STDMETHODIMP CFileStream::SetSize(ULARGE_INTEGER size) {
    const CCritSecLock guard(&lock_);
    LARGE_INTEGER position{};
    RETURN_IF_FAILED(Tell(position));
    HRESULT result = Seek({.QuadPart = static_cast<LONGLONG>(size.QuadPart)}, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(result)) result = ResultOf(SetEndOfFile(file_.get()));
    // Runs after a failure too, so that the caller's position is kept either way.
    Seek(position, STREAM_SEEK_SET, nullptr);
    return result;
}

// Copies from the current position in chunks: a count of 2500 is read as 1000, 1000 and 500 bytes.
// The lock is held throughout, so no other thread can move the file pointer between two chunks.
STDMETHODIMP CFileStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) {
    ClearOut(read, written);
    if (!target || target == this) return STG_E_INVALIDPOINTER;

    const CCritSecLock guard(&lock_);
    ULONGLONG totalRead = 0;
    ULONGLONG totalWritten = 0;
    HRESULT result = count.QuadPart > 0 ? S_OK : E_FAIL;
    while (SUCCEEDED(result) && totalRead < count.QuadPart) {
        BYTE chunk[CopyChunk];
        ULONG got = 0;
        ULONG put = 0;
        result = Read(chunk, static_cast<ULONG>(std::min<ULONGLONG>(CopyChunk, count.QuadPart - totalRead)), &got);
        // Covers both ways to get nothing: at the end of the file the result is still S_OK, and
        // after a failed read it carries the error.
        if (got == 0) break;
        result = target->Write(chunk, got, &put);
        if (FAILED(result)) break;
        totalRead += got;
        totalWritten += put;
        // Going on after a short write would leave a gap in the copy.
        if (put != got) result = E_FAIL;
    }
    // The totals are handed out after a failure as well, and tell how far the copy came.
    if (read) read->QuadPart = totalRead;
    if (written) written->QuadPart = totalWritten;
    return result;
}

STDMETHODIMP CFileStream::Stat(STATSTG* status, DWORD flags) {
    if (FAILED(ClearOut(status))) return STG_E_INVALIDPOINTER;
    const CCritSecLock guard(&lock_);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.get(), &size) ||
        !GetFileTime(file_.get(), &status->ctime, &status->atime, &status->mtime)) {
        return E_FAIL;
    }
    status->type = STGTY_STREAM;
    status->cbSize.QuadPart = size.QuadPart;
    // The name is a separate allocation that passes to the caller, who frees it with
    // CoTaskMemFree.
    if (!(flags & STATFLAG_NONAME)) status->pwcsName = CoTaskMemStrDup(path_.c_str());
    return S_OK;
}

// A second handle gives the clone a file pointer of its own, so the two streams move independently
// after this call. The file is opened with OPEN_EXISTING whatever the first disposition was,
// because CREATE_ALWAYS would empty it and CREATE_NEW would fail on it.
STDMETHODIMP CFileStream::Clone(IStream** copy) {
    if (FAILED(ClearOut(copy))) return STG_E_INVALIDPOINTER;
    const CCritSecLock guard(&lock_);
    ComPtr<IStream> clone;
    RETURN_IF_FAILED(CreateFileStream(path_.c_str(), access_, share_, security_ ? &*security_ : nullptr, OPEN_EXISTING,
                                      0, nullptr, &clone));
    LARGE_INTEGER position{};
    RETURN_IF_FAILED(Tell(position));
    RETURN_IF_FAILED(clone->Seek(position, STREAM_SEEK_SET, nullptr));
    return SetOut(copy, clone);
}

}  // namespace

HRESULT CreateFileStream(const wchar_t* path, DWORD desiredAccess, DWORD shareMode,
                         SECURITY_ATTRIBUTES* securityAttributes, DWORD creationDisposition, DWORD flagsAndAttributes,
                         HANDLE templateFile, IStream** stream) {
    return CreateObject<CFileStream>(stream, path, desiredAccess, shareMode, securityAttributes, creationDisposition,
                                     flagsAndAttributes, templateFile);
}

}  // namespace kvds
