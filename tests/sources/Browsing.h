#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/AccessorNames.h"
#include "support/Access.h"
#include "support/MetaData.h"

namespace kvds::test {

using Texts = std::vector<std::wstring>;

/// An object as a client sees it: either by its URI, or as the child of a directory.
class Node {
public:
    explicit Node(std::wstring uri) : name_(std::move(uri)) {}
    Node(const ComPtr<IKVDSDirectory>& parent, std::wstring childId) : parent_(parent), name_(std::move(childId)) {}

    HRESULT Ask(BSTR accessorName) const;

    template <class Interface>
    ComPtr<Interface> Get(BSTR accessorName) const {
        return parent_ ? AccessorOf<Interface>(parent_, name_, accessorName)
                       : AccessorOf<Interface>(name_, accessorName);
    }

    ComPtr<IKVDSDirectory> Directory() const { return Get<IKVDSDirectory>(Accessor::Directory); }
    Texts ChildIds() const;
    Node operator/(const std::wstring& childId) const { return {Directory(), childId}; }
    /// The child at that place in the listing.
    Node operator[](std::size_t index) const { return *this / ChildIds().at(index); }

    std::wstring DisplayName() const;
    std::wstring SourceUri() const;
    long Attributes() const;
    CPropertyHelper MetaData() const;
    /// All that its stream holds.
    std::string Content() const;

private:
    const ComPtr<IKVDSDirectory> parent_;
    const std::wstring name_;
};

/// Visits everything below a container, each container before its children.
void Walk(const Node& container, const std::function<void(const Node&)>& visit);

/// What the provider itself answers, which the factory would turn into E_NOTIMPL.
HRESULT AskProvider(const ComPtr<IKVDSUriAccessProvider>& provider, const wchar_t* uri);

}  // namespace kvds::test
