#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_system.h"

namespace chtets {

// Saving, reading and removing one file name in a folder (native names),
// written once over FileSystem. Each returns 0 or the errno that tells why it
// could not be done; then the file is as it was.
//
// The reader writes only its own files: never through a symbolic link
// (ELOOP), never anything but an ordinary file (EINVAL), and only in a folder
// the user running it owns, or one of root's that no one else may write in
// (EPERM otherwise): where no other user can have put a name in its way.

// Replaces the file with bytes, all or nothing: they go to a new hidden file
// ".name.new-XXXXXX" in the folder, reach the disk, then take the name in
// one step with the old file's rights, and the folder's names reach the disk.
// A full disk, a read-only medium or a kill part way leaves the old file as
// it was. Where the folder takes no new file, an existing file is overwritten
// in place when bytes are not fewer than it holds; where the disk has no room
// for a second copy, when they are exactly as many.
int SaveFileIn(FileSystem& fs, const std::string& folder, const std::string& name,
               const std::string& bytes);

// Reads at most size bytes at offset of the file into bytes (fewer when it
// ends sooner), a link followed (reading harms nothing). When there is no
// entry of that name and create is set, first makes it an empty file (never
// through a dangling link, and only in a folder that is the user's), as
// SaveFileIn would, and reads it (as empty).
int ReadFileIn(FileSystem& fs, const std::string& folder, const std::string& name,
               uint64_t offset, size_t size, bool create, std::string& bytes);

// Removes the ordinary file name from folder; a link or anything else stays
// (EINVAL), and so does anything in a folder that is not the user's.
int RemoveFileIn(FileSystem& fs, const std::string& folder, const std::string& name);

// Whether name is one of the hidden files SaveFileIn writes for the file
// saved_name before it takes its name.
bool IsSaveTempOf(const std::string& name, const std::string& saved_name);

// Removes from folder every temporary file an interrupted save left there,
// for any name. Returns how many were removed.
int RemoveStaleSaveTemps(FileSystem& fs, const std::string& folder);

}  // namespace chtets
