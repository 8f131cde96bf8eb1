#pragma once

#include <string>

namespace chtets {

// Where the reader keeps its files (AppDir: Kiv.ini, clip.txt, Kiv.def,
// Zamena.txt) and where its programs are.
//
// A folder of programs with Kiv.def beside them that can be written (the
// build folder, a copied folder) is the program folder, as it always was.
// An installed copy, recognised by its layout (share/chtets/ beside the
// folder of programs and no Kiv.def in it), or a folder of programs that
// cannot be written, keeps each user's files in $XDG_DATA_HOME/chtets
// (~/.local/share/chtets), made 0700 where it is made, with Kiv.def and
// Zamena.txt copied there from the installed ones whenever they are missing
// and never overwritten. The layout decides, not the right to write alone:
// root may write everywhere and must not keep its settings in /usr/bin.
struct ProgramFolders {
  std::string app_dir;      // AppDir, CP1251, ending in '/'
  std::string programs;     // the folder of chtets and chtets-voice, CP1251, ending in '/'
  std::string problem;      // empty, or what the listener must be told (UTF-8)
  std::string session_dir;  // native; a temporary AppDir the caller removes at the end
};

// What the decision needs to know of the user; native paths.
struct UserPlaces {
  std::string data_home;  // $XDG_DATA_HOME; used only when it is absolute
  std::string home;       // $HOME, or the home the password file gives
  std::string temp;       // where a temporary AppDir may be made
};

// The layout version of the per-user folder, kept in its marker file. A
// folder marked by a newer version is left alone: an older reader never
// rewrites what a newer one wrote.
inline constexpr int kUserFolderVersion = 1;
inline constexpr const char* kUserFolderMarker = "chtets.version";

// The decision for the folder of programs programs_dir (CP1251, as
// ProgramFolder gives it). When the per-user folder cannot be used (no home,
// cannot be made or written, marked by a newer version, owned by another
// user), AppDir is a new private folder under places.temp holding copies of
// the installed files, so the reader runs and writes nowhere it must not,
// and problem says that nothing will be kept; when even that folder cannot
// be made, AppDir is the folder of the installed files.
ProgramFolders ChooseProgramFolders(const std::string& programs_dir, const UserPlaces& places);

// The places of this process's user: $XDG_DATA_HOME, $HOME (or the password
// file's home) and the temporary folder ($TMPDIR or /tmp).
UserPlaces CurrentUserPlaces();

// Removes folders.session_dir with what the session wrote there, if any.
void RemoveSessionFolder(const ProgramFolders& folders);

// The folder of the running program as a CP1251 path ending in '/'.
// Needs a QCoreApplication.
std::string ProgramFolder();

}  // namespace chtets
