/*
 * Implements the browsing helpers that let tests look at sources as a client would. A Node asks
 * its parent directory for accessors if it has one, and goes by its URI otherwise. The other
 * methods fetch an accessor through Get and reduce its answer to a plain value, and Walk strings
 * them together into a recursive tour.
 */
#include "sources/Browsing.h"

namespace kvds::test {

HRESULT Node::Ask(BSTR accessorName) const {
    return parent_ ? TryAccessor(parent_, name_, accessorName) : TryAccessor(name_, accessorName);
}

Texts Node::ChildIds() const {
    return IdsOf(EnumeratorOf(Directory()));
}

std::wstring Node::DisplayName() const {
    Bstr name;
    // The name comes from the parent, so the node must have been made as a child.
    ThrowIfFailed(parent_->GetChildDisplayName(Bstr(name_).Get(), 0, name.Put()));
    return name.ToString();
}

std::wstring Node::SourceUri() const {
    return SourceUriOf(Get<IKVDSDirEntrySourceInfo>(Accessor::SourceInfo));
}

long Node::Attributes() const {
    // Starts at -1, so that a value left unset does not pass for a real one.
    long attributes = -1;
    ThrowIfFailed(Get<IKVDSDirEntryBasicInfo>(Accessor::BasicInfo)->GetAttributes(&attributes));
    return attributes;
}

CPropertyHelper Node::MetaData() const {
    ComPtr<IKVCFMetaData> metaData;
    ThrowIfFailed(
        Get<IKVDSGetObjectMetaData>(Accessor::GetObjectMetaData)->GetObjectMetaData(ExtractAlways, &metaData));
    return MainOf(metaData);
}

std::string Node::Content() const {
    return ReadText(Get<IStream>(Accessor::Stream));
}

void Walk(const Node& container, const std::function<void(const Node&)>& visit) {
    // Fetched once and shared as the parent of the children, instead of being asked for again per
    // child.
    const auto directory = container.Directory();
    for (const std::wstring& id : IdsOf(EnumeratorOf(directory))) {
        const Node child(directory, id);
        visit(child);
        if (child.Attributes() == EntryContainer) Walk(child, visit);
    }
}

HRESULT AskProvider(const ComPtr<IKVDSUriAccessProvider>& provider, const wchar_t* uri) {
    return provider->GetAccessor(Bstr(uri).Get(), Accessor::Directory, Variant().Put());
}

}  // namespace kvds::test
