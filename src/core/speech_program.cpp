/*
 * Launches the speech program from the folder in AppDir through st.Starter; with no starter
 * nothing is launched and the result is false.
 */
#include "core/speech_program.h"

#include "core/cp1251.h"
#include "platform/files.h"
#include "platform/program_starter.h"

namespace chtets {

bool StartSpeechProgram(ReaderState& st, WindowState state, bool take_focus) {
  if (st.Starter == nullptr) return false;
  return st.Starter->Start(NativePath(st.AppDir + kSpeechProgramName), {kSpeechProgramArg}, state,
                           take_focus);
}

}  // namespace chtets
