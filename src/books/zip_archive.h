#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace chtets {

// The most bytes a book's part may inflate to, and how many times its packed
// size it may be, for parts above kRatioFloor: a book beyond either is too
// large, whatever its archive says of it.
inline constexpr uint64_t kMaxPartBytes = uint64_t{256} << 20;
inline constexpr uint64_t kMaxPackRatio = 100;
inline constexpr uint64_t kRatioFloor = uint64_t{1} << 20;

// How reading a part of an archive went.
enum class ZipStatus { kOk, kMissing, kTooLarge, kProtected, kDamaged };

// A zip archive read in memory: nothing is ever written to disk, and the
// names of its parts are only looked up, never made into paths.
class ZipArchive {
 public:
  ZipArchive() = default;
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Opens the archive held in bytes, which the archive keeps. False when they
  // are no zip archive it can read.
  bool Open(std::string bytes);

  // The names of the parts, in the archive's order, but for those that name
  // a folder or would leave the archive (an absolute path, a ".." step).
  const std::vector<std::string>& Names() const { return names_; }

  // The bytes of the part of that name (exactly as Names gives it) into out.
  ZipStatus Read(std::string_view name, std::string& out) const;

 private:
  std::string bytes_;
  zip* archive_ = nullptr;
  std::vector<std::string> names_;
};

// True when bytes begin as a zip archive does.
bool LooksLikeZip(std::string_view bytes);

// A path inside an archive: href (with no fragment) taken from the folder
// base ("" or ending in '/'), "%xx" decoded, "." and ".." steps resolved.
// Empty when it would leave the archive.
std::string ArchivePath(std::string_view base, std::string_view href);

}  // namespace chtets
