#include "metadata/asf/WindowsMediaEditor.h"

#include <WMMetadataEditor2.h>

#include <optional>
#include <vector>

#include "metadata/text/TextBuffers.h"

namespace kvds {
namespace {

enum class Source { Text, Number };

struct Attribute {
    const wchar_t* key;
    const wchar_t* name;
    Source source = Source::Text;
};

constexpr Attribute Attributes[] = {
    {Key::Title, L"Title"},          {Key::ProductionYear, L"WM/Year", Source::Number},
    {Key::Genre, L"WM/Genre"},       {Key::Comment, L"Description"},
    {Key::Director, L"WM/Director"}, {Key::Creator, L"Author"},
    {Key::Album, L"WM/AlbumTitle"},  {Key::TrackNumber, L"WM/TrackNumber", Source::Number},
    {Key::Composer, L"WM/Composer"},
};

constexpr WORD WholeFile = 0;
constexpr WORD DefaultLanguage = 0;

/// The index of the first attribute of that name, if there is one.
HRESULT FindAttribute(IWMHeaderInfo3* header, const wchar_t* name, std::optional<WORD>& index) {
    WORD count = 0;
    // The editor may answer a name that it does not have with a failure.
    if (FAILED(header->GetAttributeIndices(WholeFile, name, nullptr, nullptr, &count)) || count == 0) return S_OK;
    std::vector<WORD> indices(count);
    RETURN_IF_FAILED(header->GetAttributeIndices(WholeFile, name, nullptr, indices.data(), &count));
    if (count > 0) index = indices.front();
    return S_OK;
}

HRESULT WriteAttribute(IWMHeaderInfo3* header, const Attribute& attribute, const CMetaDataSection& section,
                       const CMetaDataKeys& unchanged, const CMetaDataKeys& derived) {
    std::optional<WORD> index;
    RETURN_IF_FAILED(FindAttribute(header, attribute.name, index));
    if (index ? unchanged.Contains(attribute.key) : derived.Contains(attribute.key)) return S_OK;
    if (!section.Has(attribute.key)) return index ? header->DeleteAttribute(WholeFile, *index) : S_OK;

    // A value of another type than its key's is converted; the editor is not flushed after one that does not convert.
    std::wstring text;
    if (attribute.source == Source::Number) {
        long number = 0;
        RETURN_IF_FAILED(section.ConvertLong(attribute.key, number));
        text = std::to_wstring(number);
    } else {
        RETURN_IF_FAILED(section.ConvertString(attribute.key, text));
        text = TrimWideString(text);
    }
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    if (index) return header->ModifyAttribute(WholeFile, *index, WMT_TYPE_STRING, DefaultLanguage, bytes, size);
    return header->AddAttribute(WholeFile, attribute.name, nullptr, WMT_TYPE_STRING, DefaultLanguage, bytes, size);
}

}  // namespace

HRESULT WindowsMediaEditor::Write(const std::wstring& path, const CMetaDataSection& section,
                                  const CMetaDataKeys& unchanged, const CMetaDataKeys& derived) {
    if (!runtime_) runtime_.reset(LoadLibraryW(L"wmvcore.dll"));
    decltype(&WMCreateEditor) createEditor = nullptr;
    if (!runtime_ || !BindExport(runtime_.get(), "WMCreateEditor", createEditor)) return E_FAIL;

    ComPtr<IWMMetadataEditor> editor;
    RETURN_IF_FAILED(createEditor(&editor));
    ComPtr<IWMMetadataEditor2> editor2;
    RETURN_IF_FAILED(editor.As(&editor2));
    RETURN_IF_FAILED(editor2->OpenEx(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0));
    ComPtr<IWMHeaderInfo3> header;
    RETURN_IF_FAILED(editor.As(&header));

    for (const Attribute& attribute : Attributes) {
        RETURN_IF_FAILED(WriteAttribute(header.Get(), attribute, section, unchanged, derived));
    }
    return editor->Flush();
}

}  // namespace kvds
