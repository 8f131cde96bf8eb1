/*
 * Reads zip archives from memory through libzip and resolves links between their parts. Open must
 * succeed before Read can find anything; until then Read answers kMissing. Open lists the names
 * that stay inside the archive, and Read applies the same check before it inflates a part under
 * the size limits. ArchivePath turns a link into a name that Read can look up.
 */
#include "books/zip_archive.h"

#include <zip.h>

#include <utility>

namespace chtets {
namespace {

// A name that stays inside the archive: relative, no ".." step, not a folder.
bool IsInsideName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\' || name.back() == '/') {
    return false;
  }
  // A colon would allow a drive such as "C:".
  if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  while (start <= name.size()) {
    // Both slashes separate steps, so "a\..\b" is refused too. Any ".." is refused, even in
    // "a/../b", which would stay inside; "..a" is an ordinary name.
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ZipArchive::~ZipArchive() {
  // Closes without writing and frees the source too. It runs before bytes_ is destroyed, which the
  // source still points into.
  if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipArchive::Open(std::string bytes) {
  // Stored first: the source uses this buffer without copying or owning it (the 0 below), so
  // bytes_ must not change while archive_ is open.
  bytes_ = std::move(bytes);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  if (source == nullptr) {
    zip_error_fini(&error);
    return false;
  }
  archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (archive_ == nullptr) {
    // A failed open leaves the source with the caller; a successful one hands it to archive_.
    zip_source_free(source);
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (name != nullptr && IsInsideName(name)) names_.emplace_back(name);
  }
  return true;
}

ZipStatus ZipArchive::Read(std::string_view name, std::string& out) const {
  out.clear();
  if (archive_ == nullptr || !IsInsideName(name)) return ZipStatus::kMissing;
  const std::string wanted(name);
  // The same encoding flag as in Open, so names from Names() are found again.
  const zip_int64_t index = zip_name_locate(archive_, wanted.c_str(), ZIP_FL_ENC_GUESS);
  if (index < 0) return ZipStatus::kMissing;
  const auto at = static_cast<zip_uint64_t>(index);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, at, 0, &stat) != 0) return ZipStatus::kDamaged;
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
      stat.encryption_method != ZIP_EM_NONE) {
    return ZipStatus::kProtected;
  }
  // What the archive says is only a first check: the inflated bytes are
  // counted as they come.
  if ((stat.valid & ZIP_STAT_SIZE) != 0) {
    if (stat.size > kMaxPartBytes) return ZipStatus::kTooLarge;
    // Dividing avoids overflow. A part said to be 50 MiB from 400 KiB packed gives 524288 > 409600
    // and is refused; parts of up to 1 MiB are not measured this way.
    if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0 && stat.size > kRatioFloor &&
        stat.size / kMaxPackRatio > stat.comp_size) {
      return ZipStatus::kTooLarge;
    }
  }
  zip_file_t* file = zip_fopen_index(archive_, at, 0);
  if (file == nullptr) {
    const int code = zip_error_code_zip(zip_get_error(archive_));
    return code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD ? ZipStatus::kProtected
                                                                   : ZipStatus::kDamaged;
  }
  if ((stat.valid & ZIP_STAT_SIZE) != 0) out.reserve(static_cast<size_t>(stat.size));
  // With no packed size given, the whole archive's size stands in as the upper bound.
  const uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) != 0 ? stat.comp_size : bytes_.size();
  char piece[1 << 16];
  ZipStatus status = ZipStatus::kOk;
  for (;;) {
    const zip_int64_t n = zip_fread(file, piece, sizeof piece);
    if (n < 0) {
      status = ZipStatus::kDamaged;
      break;
    }
    if (n == 0) break;
    out.append(piece, static_cast<size_t>(n));
    // Checked after each piece, so out passes a limit by at most 64 KiB before reading stops.
    if (out.size() > kMaxPartBytes ||
        (out.size() > kRatioFloor && out.size() / kMaxPackRatio > packed)) {
      status = ZipStatus::kTooLarge;
      break;
    }
  }
  zip_fclose(file);
  // A caller never gets part of the bytes along with a failure.
  if (status != ZipStatus::kOk) out.clear();
  return status;
}

bool LooksLikeZip(std::string_view bytes) {
  // The first pair starts an archive that has entries, the second an empty one.
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
         ((bytes[2] == '\x03' && bytes[3] == '\x04') || (bytes[2] == '\x05' && bytes[3] == '\x06'));
}

std::string ArchivePath(std::string_view base, std::string_view href) {
  std::string decoded;
  for (size_t i = 0; i < href.size(); ++i) {
    // A "%" without two hex digits after it stays as it is. Decoding comes before the split, so
    // "%2e%2e" counts as a ".." step.
    if (href[i] == '%' && i + 2 < href.size() && HexValue(href[i + 1]) >= 0 &&
        HexValue(href[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(href[i + 1]) * 16 + HexValue(href[i + 2]));
      i += 2;
    } else {
      decoded += href[i];
    }
  }
  // A leading slash means the archive's root, so base is ignored. From "OEBPS/Text/",
  // "../a%20b.xhtml" gives "OEBPS/a b.xhtml".
  std::string joined = !decoded.empty() && decoded.front() == '/' ? decoded.substr(1)
                                                                   : std::string(base) + decoded;
  std::vector<std::string> steps;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string step = joined.substr(start, end - start);
    if (step == "..") {
      if (steps.empty()) return {};
      steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& step : steps) path += (path.empty() ? "" : "/") + step;
  return path;
}

}  // namespace chtets
