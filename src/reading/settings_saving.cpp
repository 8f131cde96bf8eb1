#include "reading/settings_saving.h"

#include "reading/captions.h"
#include "speech/speech_link.h"
#include "storage/settings_file.h"

namespace chtets {

void SaveSettingsOrTell(Reader& r) {
  if (SaveSettings(r.st) || r.SettingsFailureTold) return;
  r.SettingsFailureTold = true;
  r.st.Speech->Answer(kSettingsNotSaved);
}

}  // namespace chtets
