#include "reading/settings_saving.h"

#include "reading/captions.h"
#include "speech/speech_link.h"
#include "storage/reader_options.h"
#include "storage/settings_file.h"

namespace chtets {

void SaveSettingsOrTell(Reader& r) {
  const bool options = SaveReaderOptions(r.st);
  if ((SaveSettings(r.st) && options) || r.SettingsFailureTold) return;
  r.SettingsFailureTold = true;
  r.st.Speech->Speak(kSettingsNotSaved);
}

}  // namespace chtets
