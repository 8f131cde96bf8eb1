/*
 * Saves the settings and turns failed saves into phrases for the listener. Two flags in Reader
 * limit the telling to once a run, but saving itself is tried on each call.
 */
#include "reading/settings_saving.h"

#include <cerrno>

#include "reading/captions.h"
#include "reading/feedback.h"
#include "speech/speech_link.h"
#include "storage/reader_options.h"
#include "storage/settings_file.h"

namespace chtets {

// The second save runs even when the first fails; if both fail, the status of SaveSettings is
// returned.
FileStatus SaveAllSettings(ReaderState& st) {
  const FileStatus settings = SaveSettings(st);
  const FileStatus options = SaveReaderOptions(st);
  return settings ? options : settings;
}

void SaveSettingsOrTell(Reader& r) {
  if (SaveAllSettings(r.st) || r.SettingsFailureTold) return;
  r.SettingsFailureTold = true;
  r.st.Speech->Speak(kSettingsNotSaved);
}

namespace {

Said Why(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Said::kNoRoom;
    case EACCES:
    case EPERM:
    case EROFS:
      return Said::kNoRight;
    case ELOOP:
      return Said::kLinked;
    case EINVAL:
      return Said::kNotAFile;
    default:
      return Said::kWriteFault;
  }
}

}  // namespace

std::string SaveFailure(FileStatus place, FileStatus settings) {
  if (place && settings) return {};
  if (!place && !settings) {
    std::string said = Phrase(Said::kNeitherSaved) + Phrase(Why(place.error));
    // Causes are compared as phrases: ENOSPC with EDQUOT gives one reason, ENOSPC with EACCES
    // gives two.
    if (Why(settings.error) != Why(place.error)) said += ", " + Phrase(Why(settings.error));
    return said;
  }
  return place ? Phrase(Said::kSettingsUnsaved) + Phrase(Why(settings.error))
               : Phrase(Said::kPlaceNotSaved) + Phrase(Why(place.error));
}

void TellSaveFailureOnce(Reader& r, FileStatus place, FileStatus settings) {
  const std::string said = SaveFailure(place, settings);
  // A successful save leaves the flag alone, so the first real failure is still told.
  if (said.empty() || r.SaveFailureTold) return;
  r.SaveFailureTold = true;
  // The listener now knows of the settings too, which keeps SaveSettingsOrTell quiet later.
  if (!settings) r.SettingsFailureTold = true;
  Say(r, said);
}

}  // namespace chtets
