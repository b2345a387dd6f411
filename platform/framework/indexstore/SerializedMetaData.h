#pragma once

#include "framework/indexstore/IndexedValue.h"

// The store's view of the serialized form in which clients send metadata, and get it back byte for byte.
namespace kvds::framework {

using Bytes = std::vector<std::uint8_t>;

/// One value of an object's main container. A list or an address makes one for each of its texts.
struct IndexedProperty {
    std::string_view key;
    IndexedValue value;
};

/// Serialized metadata that has been checked. The bytes must outlive it.
class SerializedMetaData {
public:
    /// Throws E_INVALIDARG for what no client could read back, and for metadata without an original URI.
    explicit SerializedMetaData(ByteSpan bytes);

    ByteSpan GetBytes() const { return bytes_; }
    /// Empty values are left out.
    const std::vector<IndexedProperty>& GetProperties() const { return properties_; }

    std::string_view GetOriginalUri() const { return originalUri_; }
    /// The title, else the file name, else the URI.
    std::string_view GetDisplayName() const;

    /// The same metadata with another original URI.
    Bytes WithOriginalUri(std::string_view uri) const;

private:
    void ReadContainer(ByteReader& in, bool isMain);

    const ByteSpan bytes_;
    std::vector<IndexedProperty> properties_;
    std::string_view originalUri_;
    ByteSpan originalUriBody_;
};

/// The container that describes an entry of the folder tree.
Bytes SerializeEntry(std::string_view name, bool isDirectory);

}  // namespace kvds::framework
