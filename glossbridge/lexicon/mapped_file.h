// A read-only memory mapping of a whole file, owned for the life of the object.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>

namespace glossbridge::lexicon {

class MappedFile {
 public:
  // Maps the file read-only. `populate` asks the kernel to read every page in at once (one
  // pass instead of a page fault per page); otherwise pages arrive when first touched.
  // Absent when the file cannot be opened, is not a regular file, or is empty.
  static std::optional<MappedFile> open(const std::filesystem::path& path, bool populate);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::byte> bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::byte* data, std::size_t size) : data_(data), size_(size) {}
  void release() noexcept;

  const std::byte* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace glossbridge::lexicon
