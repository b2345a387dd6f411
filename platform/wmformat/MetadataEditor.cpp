// wmvcore.dll, which stands in for the metadata editor of the Windows Media Format runtime. It edits the text
// attributes of the file as a whole, and holds the file in memory.

#include <WMMetadataEditor2.h>

#include "common/Unimplemented.h"
#include "foundation/com/Com.h"
#include "foundation/com/Handles.h"
#include "wmformat/AsfHeader.h"

namespace kvds::wmformat {
namespace {

constexpr WORD WholeFile = 0;

constexpr bool CanHold(WMT_ATTR_DATATYPE type, DWORD length) {
    return type == WMT_TYPE_STRING && length <= MAXWORD;
}

class CMetadataEditor final
    : public ComObject<IWMMetadataEditor2, IWMMetadataEditor, IWMHeaderInfo3, IWMHeaderInfo2, IWMHeaderInfo> {
public:
    STDMETHODIMP Open(const WCHAR* path) override { return OpenEx(path, GENERIC_READ | GENERIC_WRITE, 0); }

    STDMETHODIMP OpenEx(const WCHAR* path, DWORD access, DWORD shareMode) override try {
        UniqueHandle file(NullIfInvalid(CreateFileW(path, access, shareMode, nullptr, OPEN_EXISTING, 0, nullptr)));
        if (!file) return ResultFromLastError();
        std::string content(GetFileSize(file.get(), nullptr), '\0');
        DWORD read = 0;
        if (!ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr)) {
            return ResultFromLastError();
        }

        const std::uint64_t headerSize = AsfHeader::SizeOf(content);
        if (read != content.size() || headerSize > read) return E_FAIL;
        header_ = AsfHeader(std::string_view(content).substr(0, static_cast<std::size_t>(headerSize)));
        body_ = content.substr(static_cast<std::size_t>(headerSize));
        file_ = std::move(file);
        return S_OK;
    }
    CATCH_RETURN()

    /// Drops what was not flushed.
    STDMETHODIMP Close() override {
        file_.reset();
        header_ = {};
        return S_OK;
    }

    /// Writes the changes and closes the file.
    STDMETHODIMP Flush() override try {
        if (!file_) return E_UNEXPECTED;
        const std::string content = header_.Compose(body_.size()) + body_;
        DWORD written = 0;
        SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
        const bool isWritten =
            WriteFile(file_.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
            SetEndOfFile(file_.get());
        return isWritten ? Close() : ResultFromLastError();
    }
    CATCH_RETURN()

    STDMETHODIMP GetAttributeIndices(WORD stream, LPCWSTR name, WORD*, WORD* indices, WORD* count) override {
        if (!name || !count) return E_POINTER;
        if (stream != WholeFile) return E_INVALIDARG;
        const WORD capacity = std::exchange(*count, 0);
        for (WORD index = 0; index < header_.attributes.size(); ++index) {
            if (header_.attributes[index].name != name) continue;
            if (indices && *count == capacity) return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
            if (indices) indices[*count] = index;
            ++*count;
        }
        return S_OK;
    }

    STDMETHODIMP AddAttribute(WORD stream, LPCWSTR name, WORD* index, WMT_ATTR_DATATYPE type, WORD, const BYTE* value,
                              DWORD length) override try {
        if (!name || !value) return E_POINTER;
        if (stream != WholeFile || !CanHold(type, length)) return E_INVALIDARG;
        if (index) *index = static_cast<WORD>(header_.attributes.size());
        header_.attributes.push_back({name, Attribute::StringType, {value, value + length}});
        return S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP ModifyAttribute(WORD stream, WORD index, WMT_ATTR_DATATYPE type, WORD, const BYTE* value,
                                 DWORD length) override try {
        if (!value) return E_POINTER;
        if (!Exists(stream, index) || !CanHold(type, length)) return E_INVALIDARG;
        header_.attributes[index].type = Attribute::StringType;
        header_.attributes[index].value.assign(value, value + length);
        return S_OK;
    }
    CATCH_RETURN()

    STDMETHODIMP DeleteAttribute(WORD stream, WORD index) override {
        if (!Exists(stream, index)) return E_INVALIDARG;
        header_.attributes.erase(header_.attributes.begin() + index);
        return S_OK;
    }

    UNIMPLEMENTED(GetAttributeCount, WORD, WORD*)
    UNIMPLEMENTED(GetAttributeByIndex, WORD, WORD*, WCHAR*, WORD*, WMT_ATTR_DATATYPE*, BYTE*, WORD*)
    UNIMPLEMENTED(GetAttributeByName, WORD*, LPCWSTR, WMT_ATTR_DATATYPE*, BYTE*, WORD*)
    UNIMPLEMENTED(SetAttribute, WORD, LPCWSTR, WMT_ATTR_DATATYPE, const BYTE*, WORD)
    UNIMPLEMENTED(GetMarkerCount, WORD*)
    UNIMPLEMENTED(GetMarker, WORD, WCHAR*, WORD*, QWORD*)
    UNIMPLEMENTED(AddMarker, LPCWSTR, QWORD)
    UNIMPLEMENTED(RemoveMarker, WORD)
    UNIMPLEMENTED(GetScriptCount, WORD*)
    UNIMPLEMENTED(GetScript, WORD, WCHAR*, WORD*, WCHAR*, WORD*, QWORD*)
    UNIMPLEMENTED(AddScript, LPCWSTR, LPCWSTR, QWORD)
    UNIMPLEMENTED(RemoveScript, WORD)
    UNIMPLEMENTED(GetCodecInfoCount, DWORD*)
    UNIMPLEMENTED(GetCodecInfo, DWORD, WORD*, WCHAR*, WORD*, WCHAR*, WMT_CODEC_INFO_TYPE*, WORD*, BYTE*)
    UNIMPLEMENTED(GetAttributeCountEx, WORD, WORD*)
    UNIMPLEMENTED(GetAttributeByIndexEx, WORD, WORD, LPWSTR, WORD*, WMT_ATTR_DATATYPE*, WORD*, BYTE*, DWORD*)
    UNIMPLEMENTED(AddCodecInfo, LPCWSTR, LPCWSTR, WMT_CODEC_INFO_TYPE, WORD, BYTE*)

private:
    bool Exists(WORD stream, WORD index) const { return stream == WholeFile && index < header_.attributes.size(); }

    UniqueHandle file_;
    AsfHeader header_;
    std::string body_;
};

}  // namespace
}  // namespace kvds::wmformat

STDAPI WMCreateEditor(IWMMetadataEditor** editor) {
    return kvds::CreateObject<kvds::wmformat::CMetadataEditor>(editor);
}
