#include "storage/settings_file.h"

#include <string>

#include "base/files.h"
#include "storage/position_file.h"
#include "storage/record_coding.h"

namespace chtets {
namespace {

int HistoryRecord(int k) { return kSettingsHistory1 + k - 1; }

// Whoever reads these flags takes any value but 0 as on.
Flag FlagOf(int16_t stored) { return stored != 0 ? kTrue : kFalse; }

uint8_t CheckValueOf(uint8_t stored) { return stored == 1 ? 1 : 0; }

std::string EncodeSettings(const ReaderState& st) {
  std::string file;
  // A path cut to fit would open nothing, and no path at all would bring
  // the built-in timings back at the next start.
  if (!AppendTaggedText(file, st.TextPath) &&
      !AppendTaggedText(file, st.AppDir + kDefaultTextName)) {
    AppendTaggedText(file, "");
  }
  AppendTaggedInt16(file, st.PageSize);
  AppendFloat32(file, st.SecPerLetter);
  AppendFloat32(file, st.SecPerDigit);
  AppendFloat32(file, st.SecPerPunct);
  AppendFloat32(file, st.PageMul);
  AppendFloat32(file, st.PageAdd);
  for (int k = 1; k <= kHistorySize; ++k) {
    if (!AppendText(file, st.History[k])) AppendText(file, "");
  }
  AppendByte(file, st.NoCursor);
  AppendFloat32(file, st.SecPerSpace);
  AppendInt16(file, st.WinTop);
  AppendInt16(file, st.WinLeft);
  AppendInt16(file, st.AutoStart);
  AppendByte(file, st.SettingsSpare);
  AppendInt16(file, st.Quiet);
  AppendByte(file, st.FontSize);
  return file;
}

// The file LoadSettings reads, in whatever case it has: where a folder holds
// both spellings, the one read is the one written, or every save would go to
// a file that is never read again.
std::string SavePathOf(const ReaderState& st) { return st.AppDir + kSettingsFileName; }

}  // namespace

void LoadSettings(ReaderState& st) {
  // A file that cannot be read is taken as an empty one: a first start. None
  // is made here: a first start on a full disk would leave an empty one.
  std::string file;
  ReadFileStart(st.AppDir + kSettingsFileName, kSettingsRecordCount * kRecordSize, file);
  DecodeSettings(file, st);
}

void DecodeSettings(std::string_view file, ReaderState& st) {
  st.TextPath = DecodeTaggedText(RecordOf(file, kSettingsTextPath));
  st.PageSize = DecodeTaggedInt16(RecordOf(file, kSettingsPageSize));
  st.SecPerLetter = DecodeFloat32(RecordOf(file, kSettingsSecPerLetter));
  st.SecPerDigit = DecodeFloat32(RecordOf(file, kSettingsSecPerDigit));
  st.SecPerPunct = DecodeFloat32(RecordOf(file, kSettingsSecPerPunct));
  st.PageMul = DecodeFloat32(RecordOf(file, kSettingsPageMul));
  st.PageAdd = DecodeFloat32(RecordOf(file, kSettingsPageAdd));
  // A first start: SecPerSpace is read below, so it takes the file's value
  // (0 when missing) even then.
  if (st.TextPath.empty()) DefaultTimings(st);
  for (int k = 1; k <= kHistorySize; ++k) {
    st.History[k] = DecodeText(RecordOf(file, HistoryRecord(k)));
  }
  st.NoCursor = CheckValueOf(DecodeByte(RecordOf(file, kSettingsNoCursor)));
  st.SecPerSpace = DecodeFloat32(RecordOf(file, kSettingsSecPerSpace));
  st.WinTop = DecodeInt16(RecordOf(file, kSettingsWinTop));
  st.WinLeft = DecodeInt16(RecordOf(file, kSettingsWinLeft));
  st.AutoStart = FlagOf(DecodeInt16(RecordOf(file, kSettingsAutoStart)));
  st.SettingsSpare = DecodeByte(RecordOf(file, kSettingsSpare));
  st.Quiet = FlagOf(DecodeInt16(RecordOf(file, kSettingsQuiet)));
  st.FontSize = DecodeByte(RecordOf(file, kSettingsFontSize));
  if (st.FontSize == 0) st.FontSize = kDefaultFontSize;
}

FileStatus SaveSettings(ReaderState& st) {
  if (st.NoSave != kFalse) return {};
  return WriteWholeFile(SavePathOf(st), EncodeSettings(st));
}

void DefaultTimings(ReaderState& st) {
  const DefaultTimingValues d;
  st.SecPerLetter = static_cast<float>(d.SecPerLetter);
  st.SecPerDigit = static_cast<float>(d.SecPerDigit);
  st.SecPerPunct = static_cast<float>(d.SecPerPunct);
  st.PageSize = d.PageSize;
  st.PageMul = static_cast<float>(d.PageMul);
  st.PageAdd = static_cast<float>(d.PageAdd);
  st.SecPerSpace = static_cast<float>(d.SecPerSpace);
}

}  // namespace chtets
