#include "player/Library.h"

#include <shlwapi.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>

#include "foundation/com/Bstr.h"
#include "foundation/com/Handles.h"

namespace kvds::player {
namespace {

HRESULT LoadXml(const std::wstring& path, TiXmlDocument& document) {
    const UniqueResource<FILE*, std::fclose> file(_wfopen(path.c_str(), L"rb"));
    if (!file) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return document.LoadFile(file.get(), TIXML_ENCODING_UTF8) && document.RootElement() ? S_OK : E_FAIL;
}

bool IsNamed(const TiXmlElement& element, const wchar_t* name) {
    return EqualsIgnoreCase(FromUtf8(element.Value()), name);
}

/// The outermost elements of that name at any depth below the parent, in the document's order.
std::vector<const TiXmlElement*> Find(const TiXmlElement& parent, const wchar_t* name) {
    std::vector<const TiXmlElement*> found;
    for (const auto* child = parent.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const auto below = IsNamed(*child, name) ? std::vector{child} : Find(*child, name);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

Attributes AttributesOf(const TiXmlElement& element) {
    Attributes attributes;
    for (const auto* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
        attributes.Set(FromUtf8(attribute->Name()), FromUtf8(attribute->Value()));
    }
    return attributes;
}

/// What a path or URL means inside the file.
std::wstring Resolve(const std::wstring& file, const wchar_t* source) {
    if (IsEmpty(source) || PathIsURLW(source) || !PathIsRelativeW(source)) return NullToEmpty(source);
    return file.substr(0, file.find_last_of(L"\\/") + 1) + source;
}

std::wstring ArgumentOf(const TiXmlElement& fragment, const wchar_t* name) {
    for (const auto* argument : Find(fragment, L"argument")) {
        if (AttributesOf(*argument).Is(L"name", name) && argument->GetText()) return FromUtf8(argument->GetText());
    }
    return {};
}

/// A fragment without a known condition, such as a sort order, lets everything pass.
bool Meets(const Media& media, const TiXmlElement& fragment) {
    const std::wstring attribute = NullToEmpty(AttributesOf(fragment).Find(L"name"));
    const std::wstring condition = ArgumentOf(fragment, L"condition");
    const std::wstring value = ArgumentOf(fragment, L"value");

    if (condition == L"Is" || condition == L"Equals") return media.Is(attribute.c_str(), value.c_str());
    if (condition == L"Is Not") return !media.Is(attribute.c_str(), value.c_str());
    if (condition == L"Contains") return StrStrIW(NullToEmpty(media.Find(attribute.c_str())), value.c_str());
    return true;
}

/// The library's item for the source, or else a new one.
Media MediaAt(const Library& library, const std::wstring& source) {
    for (const Media& media : library.media) {
        if (media.Is(L"SourceURL", source.c_str())) return media;
    }
    Media media;
    media.Set(L"SourceURL", source);
    media.Set(L"Title", PathFindFileNameW(source.c_str()));
    return media;
}

void ReadItems(const Library& library, const std::wstring& file, const TiXmlElement& list, std::vector<Media>& items) {
    for (const auto* element : Find(list, L"media")) {
        items.push_back(MediaAt(library, Resolve(file, AttributesOf(*element).Find(L"src"))));
    }
    for (const auto* filter : Find(list, L"sourceFilter")) {
        const auto fragments = Find(*filter, L"fragment");
        std::ranges::copy_if(library.media, std::back_inserter(items), [&](const Media& media) {
            return std::ranges::all_of(fragments, [&](const auto* fragment) { return Meets(media, *fragment); });
        });
    }
}

}  // namespace

const wchar_t* Attributes::Find(const wchar_t* name) const {
    const auto found = values_.find(NullToEmpty(name));
    return found != values_.end() ? found->second.c_str() : nullptr;
}

bool Attributes::Is(const wchar_t* name, const wchar_t* value) const {
    return lstrcmpiW(NullToEmpty(Find(name)), NullToEmpty(value)) == 0;
}

HRESULT LoadLibraryFile(Library& library) {
    wchar_t path[MAX_PATH]{};
    if (GetEnvironmentVariableW(L"KVDS_PLAYER_LIBRARY", path, MAX_PATH) == 0) return S_OK;
    TiXmlDocument document;
    RETURN_IF_FAILED(LoadXml(path, document));

    const TiXmlElement& root = *document.RootElement();
    if (const char* version = root.Attribute("version")) library.version = FromUtf8(version);
    for (const auto* element = root.FirstChildElement("media"); element;
         element = element->NextSiblingElement("media")) {
        Media& media = library.media.emplace_back(AttributesOf(*element));
        media.Set(L"SourceURL", Resolve(path, media.Find(L"SourceURL")));
    }
    for (const auto* element : Find(root, L"playlist")) {
        Playlist& playlist = library.playlists.emplace_back(Playlist{AttributesOf(*element), {}});
        ReadItems(library, path, *element, playlist.items);
    }
    return S_OK;
}

HRESULT LoadPlaylistFile(const Library& library, const std::wstring& path, std::vector<Media>& items) {
    TiXmlDocument document;
    RETURN_IF_FAILED(LoadXml(path, document));
    ReadItems(library, path, *document.RootElement(), items);
    return S_OK;
}

}  // namespace kvds::player
