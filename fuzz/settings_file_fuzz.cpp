// The settings file over any bytes: decoding never reads outside a record,
// and what it gives survives a save and a load unchanged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reader_state.h"
#include "fuzz_support.h"
#include "base/files.h"
#include "storage/settings_file.h"

namespace {

bool SameSettings(const chtets::ReaderState& a, const chtets::ReaderState& b) {
  return a.TextPath == b.TextPath && a.PageSize == b.PageSize && a.SecPerLetter == b.SecPerLetter &&
         a.SecPerDigit == b.SecPerDigit && a.SecPerPunct == b.SecPerPunct &&
         a.PageMul == b.PageMul && a.PageAdd == b.PageAdd && a.History == b.History &&
         a.NoCursor == b.NoCursor && a.SecPerSpace == b.SecPerSpace && a.WinTop == b.WinTop &&
         a.WinLeft == b.WinLeft && a.AutoStart == b.AutoStart &&
         a.SettingsSpare == b.SettingsSpare && a.Quiet == b.Quiet && a.FontSize == b.FontSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  static chtets::ReaderState read;
  read.AppDir = chtets::fuzz::ScratchFolder();
  chtets::DecodeSettings(file, read);
  FUZZ_CHECK(read.FontSize != 0);
  FUZZ_CHECK(read.NoCursor <= 1);

  // The next start reads what this one saved.
  chtets::RemoveFile(read.AppDir + chtets::kSettingsFileName);
  chtets::SaveSettings(read);
  static chtets::ReaderState again;
  again.AppDir = read.AppDir;
  chtets::LoadSettings(again);
  FUZZ_CHECK(SameSettings(read, again));
  return 0;
}
