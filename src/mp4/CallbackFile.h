#pragma once

#include <optional>

#include "mp4/MP4File.h"
#include "mp4/Source.h"

namespace kvds::mp4 {

/// The file behind the caller's seven callbacks, open for as long as the object lives.
class CallbackFile final : public Source {
public:
    CallbackFile(const MP4OpenParams& params, MP4OpenMode mode);

    std::uint64_t Size() const override { return size_; }

    /// Where `open` left the file.
    std::uint64_t StartPosition() const { return startPosition_; }

    void WriteAt(std::uint64_t position, std::span<const std::uint8_t> bytes);

private:
    /// A member of its own, so that `close` is called even when the constructor fails.
    struct Connection {
        ~Connection() { callbacks.close(handle, callbacks.userData); }

        const MP4OpenParams callbacks;
        void* handle = nullptr;
    };

    bool Fetch(std::uint64_t position, std::span<std::uint8_t> into) override;
    bool Transfer(auto callback, std::uint64_t position, auto bytes);

    Connection connection_;
    std::uint64_t size_ = 0;
    std::uint64_t startPosition_ = 0;
    std::optional<std::uint64_t> position_;  ///< Unknown after a failure.
};

}  // namespace kvds::mp4
