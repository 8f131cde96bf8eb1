#pragma once

#include <array>
#include <string>

#include "speech/replacement_table.h"
#include "storage/position_file.h"

namespace chtets {

// The pieces of the per-user folder of an installed copy; folders are native
// paths ending in '/'.

// The files an installed copy ships and every user gets a copy of.
inline constexpr std::array<const char*, 2> kStarterFiles = {kDefaultTextName,
                                                             kReplacementFileName};

// True when folder holds an ordinary file called name, in any letter case.
bool HasFileNamed(const std::string& folder, const char* name);

// Makes folder and every missing folder above it, each 0700 so that no other
// user can look in; folders that exist are left as they are. False when
// folder is not there afterwards.
bool MakePrivateFolders(const std::string& folder);

// The version in the folder's marker file; 0 when there is none or it holds
// no number (then it is this version's to write).
int FolderVersion(const std::string& folder);

// Writes the marker; false when the folder cannot be written.
bool MarkFolderVersion(const std::string& folder, int version);

// Copies each starter file that to lacks from from (where it is); a file
// to already has, in any letter case, is never touched.
void CopyMissingFiles(const std::string& from, const std::string& to);

// What the listener is told when from lacks a starter file; empty when it
// has them all.
std::string MissingFilesProblem(const std::string& from);

// A new empty folder chtets-XXXXXX under temp, 0700; empty when none could
// be made.
std::string MakeSessionFolder(const std::string& temp);

}  // namespace chtets
