// Files, without exceptions: each caller has texts of its own for what can go wrong.
#pragma once

#include <kv_api.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kv::platform {

/// Owns a file descriptor.
class KV_API Descriptor {
public:
    explicit Descriptor(int number) : number_(number) {}
    ~Descriptor() { close(); }

    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}
    Descriptor& operator=(Descriptor other) noexcept
    {
        std::swap(number_, other.number_);
        return *this;
    }

    [[nodiscard]] int number() const { return number_; }
    [[nodiscard]] bool isOpen() const { return number_ >= 0; }
    bool close();

private:
    int number_;
};

class KV_API InputFile {
public:
    /// Nothing for what can't be opened or is no ordinary file: a pipe or a device might never end.
    static std::optional<InputFile> open(const std::string& path);

    [[nodiscard]] std::uint64_t size() const { return size_; }
    [[nodiscard]] std::uint64_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    void seek(std::uint64_t offset) { position_ = offset; }

    /// Fills the destination; false when the file ends first or can't be read.
    [[nodiscard]] bool read(std::span<std::uint8_t> destination);

private:
    InputFile(Descriptor descriptor, std::uint64_t size) : descriptor_(std::move(descriptor)), size_(size) {}

    Descriptor descriptor_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

/// All of a text file; nothing when it can't be read or is far larger than any text of ours.
KV_API std::optional<std::string> readTextFile(const std::string& path);

/// Writes without a buffer, so hand it large pieces. After a failed write it ignores the rest.
class KV_API OutputFile {
public:
    explicit OutputFile(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}

    /// For logs, which should show each line at once. Anything that holds results goes through writeFile.
    static std::optional<OutputFile> create(const std::string& path);
    static std::optional<OutputFile> append(const std::string& path);

    void write(std::span<const std::uint8_t> bytes);
    void write(std::string_view text);

    [[nodiscard]] bool failed() const { return failed_; }

    /// Whether everything was written.
    [[nodiscard]] bool close();

private:
    Descriptor descriptor_;
    bool failed_ = false;
};

enum class WriteResult { written, cannotOpen, cannotWrite };

/// The one way to write a measurement, a calibration, a configuration or a report. The content goes into a
/// new file beside the target, which takes the target's place only when it is complete: a full disk, a size
/// limit or an exception from `fill` leaves an earlier file of that name as it was.
[[nodiscard]] KV_API WriteResult writeFile(const std::string& path,
                                           const std::function<void(OutputFile&)>& fill);

[[nodiscard]] KV_API WriteResult writeTextFile(const std::string& path, std::string_view text);

} // namespace kv::platform
