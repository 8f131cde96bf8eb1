#pragma once

#include <sys/types.h>

#include <string>

namespace chtets {

// Folders for what one user's programs share at run time (locks, the voice's
// socket), where no other user can put, take or hold a file.

// Makes folder (mode 0700) when it is missing, then checks that it is a
// folder of the user uid's (not a link) that no one else may write in. False,
// with error saying why, when it is not.
bool EnsureOwnFolder(const std::string& folder, uid_t uid, std::string* error);

// The folder for the user's locks and sockets: runtime_dir ($XDG_RUNTIME_DIR)
// when it is an absolute path, else /tmp/chtets-UID.
std::string RuntimeFolderFor(const char* runtime_dir, uid_t uid);

}  // namespace chtets
