/*
 * Decides which folder holds the reader's files and prepares it. ChooseProgramFolders takes the
 * folder of programs when it is writable and not an installed layout; otherwise it tries the
 * per-user folder, then a temporary session folder, and last the installed files themselves. Each
 * fallback carries a problem text along for the listener. CurrentUserPlaces supplies the places to
 * try, and RemoveSessionFolder clears away a session folder at the end.
 */
#include "platform/program_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>

#include "base/files.h"
#include "base/paths.h"
#include "platform/user_folder.h"
#include "reading/captions.h"

namespace chtets {
namespace {

std::string WithSlash(const std::string& folder) { return WithTrailingSlash(folder); }

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

bool Absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

bool IsFolder(const std::string& native) {
  struct stat info {};
  return ::stat(native.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "/usr/bin/" -> "/usr/share/chtets/".
std::string InstalledFilesOf(const std::string& programs) {
  // The first parent_path only strips the trailing slash ("/usr/bin/" to "/usr/bin"), the second
  // goes up to "/usr". Without that slash the result would be one level too high.
  const std::string parent = std::filesystem::path(programs).parent_path().parent_path().string();
  return WithSlash(parent) + "share/chtets/";
}

// $XDG_DATA_HOME/chtets/, or ~/.local/share/chtets/; a relative
// XDG_DATA_HOME is not to be used. Empty without a home.
std::string UserFolderOf(const UserPlaces& places) {
  if (Absolute(places.data_home)) return WithSlash(places.data_home) + "chtets/";
  if (Absolute(places.home)) return WithSlash(places.home) + ".local/share/chtets/";
  return "";
}

// Why the per-user folder cannot hold this user's files, or empty when it
// now can: it exists (made 0700 where it was missing), is this user's,
// carries no newer marker, and takes the marker of this version.
std::string UserFolderProblem(const std::string& folder) {
  if (folder.empty()) return Utf8Phrase(Said::kNoHomeFolder);
  if (!MakePrivateFolders(folder)) return Utf8Phrase(Said::kFolderNotMade) + folder + ".";
  struct stat info {};
  // Ownership is checked before the marker is read or written, so another user's folder is never
  // marked.
  if (::stat(folder.c_str(), &info) != 0 || info.st_uid != ::geteuid())
    return Utf8Phrase(Said::kFolderIs) + folder + Utf8Phrase(Said::kOfAnotherUser);
  const int version = FolderVersion(folder);
  if (version > kUserFolderVersion)
    return Utf8Phrase(Said::kFolderKept) + folder + Utf8Phrase(Said::kByNewer) +
           std::to_string(version) + Utf8Phrase(Said::kThisVersion) +
           std::to_string(kUserFolderVersion) + Utf8Phrase(Said::kLeftAlone);
  // Writing the marker also tests that the folder takes files; a folder already marked with this
  // version is not written to.
  if (version != kUserFolderVersion && !MarkFolderVersion(folder, kUserFolderVersion))
    return Utf8Phrase(Said::kFolderInto) + folder + Utf8Phrase(Said::kCannotWrite);
  return "";
}

ProgramFolders Chosen(const std::string& app_dir, const std::string& programs, std::string problem,
                      std::string session_dir = "") {
  // session_dir stays native because RemoveSessionFolder hands it straight to the file system,
  // while the other two become CP1251.
  return {ReaderPath(app_dir), ReaderPath(programs), std::move(problem), std::move(session_dir)};
}

}  // namespace

ProgramFolders ChooseProgramFolders(const std::string& programs_dir, const UserPlaces& places) {
  const std::string programs = WithSlash(NativePath(programs_dir));
  const bool beside = HasFileNamed(programs, kDefaultTextName);
  const bool installed = !beside && IsFolder(InstalledFilesOf(programs));
  // A writable folder is taken even without Kiv.def in it, as long as no share/chtets/ folder
  // marks it as installed.
  if (!installed && ::access(programs.c_str(), W_OK) == 0) return Chosen(programs, programs, "");

  const std::string installed_files = installed ? InstalledFilesOf(programs) : programs;
  const std::string missing = MissingFilesProblem(installed_files);
  const std::string folder = UserFolderOf(places);
  std::string problem = UserFolderProblem(folder);
  if (problem.empty()) {
    // Copying waits until UserFolderProblem has found nothing wrong, so a refused folder receives
    // no files.
    CopyMissingFiles(installed_files, folder);
    return Chosen(folder, programs, missing);
  }
  problem += Utf8Phrase(Said::kSessionNotKept);
  if (!missing.empty()) problem += "\n" + missing;
  const std::string session = MakeSessionFolder(places.temp);
  // session_dir is left empty here, which keeps RemoveSessionFolder from deleting the installed
  // files.
  if (session.empty()) return Chosen(installed_files, programs, problem);
  CopyMissingFiles(installed_files, session);
  return Chosen(session, programs, problem, session);
}

UserPlaces CurrentUserPlaces() {
  UserPlaces places{Env("XDG_DATA_HOME"), Env("HOME"), Env("TMPDIR")};
  // An unset, empty or relative HOME gives way to the password file's home; if that gives none
  // either, UserFolderOf yields no folder unless XDG_DATA_HOME is absolute.
  if (!Absolute(places.home)) {
    const passwd* user = ::getpwuid(::geteuid());
    if (user != nullptr && user->pw_dir != nullptr) places.home = user->pw_dir;
  }
  if (!Absolute(places.temp)) places.temp = "/tmp";
  return places;
}

void RemoveSessionFolder(const ProgramFolders& folders) {
  if (folders.session_dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folders.session_dir, ignored);
}

std::string ProgramFolder() {
  return WithSlash(ReaderPath(QCoreApplication::applicationDirPath().toStdString()));
}

}  // namespace chtets
