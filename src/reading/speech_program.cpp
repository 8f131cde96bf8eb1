/*
 * Starts the speech program through the Starter, and answers false when there is none.
 */
#include "reading/speech_program.h"

#include "base/cp1251.h"
#include "base/files.h"
#include "core/program_starter.h"

namespace chtets {

bool StartSpeechProgram(ReaderState& st, WindowState state, bool take_focus) {
  if (st.Starter == nullptr) return false;
  // The name is appended directly, so either folder must end in a slash.
  const std::string& folder = st.ProgramsDir.empty() ? st.AppDir : st.ProgramsDir;
  return st.Starter->Start(NativePath(folder + kSpeechProgramName), {kSpeechProgramArg}, state,
                           take_focus);
}

}  // namespace chtets
