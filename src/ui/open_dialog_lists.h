#pragma once

#include <QComboBox>
#include <QListWidget>
#include <string>
#include <vector>

namespace chtets {

// The drive, folder and file lists of the open dialog. Folders are CP1251
// paths ending in '/'; on disk they are found without regard to letter case.

// The mounted file systems' mount points, "/" first, each ending in '/'.
std::vector<std::string> MountPoints();

// The mount point of mounts (each ending in '/') that holds folder: the
// longest one that folder lies in; "/" when none does.
std::string MountPointOf(const std::vector<std::string>& mounts, const std::string& folder);

// Makes the row with the keyboard focus the selected one, as the listener
// hears it: a list that takes the focus with no row chosen gets its first
// row both current and selected.
void SelectWithTheKeyboard(QListWidget* list);

// Drive1: one row per mount point. The drive_chosen signal comes only from
// the user's choice, never from SetDrive.
class DriveList : public QComboBox {
  Q_OBJECT

 public:
  explicit DriveList(QWidget* parent);

  // Lists the mount points anew and shows the one that holds folder.
  void ShowDriveOf(const std::string& folder);
  std::string Drive() const;

 signals:
  void drive_chosen();
};

// Dir1: the folder, the folders above it and the folders in it (hidden ones
// left out), sorted without regard to case. Entering a row (Enter or a
// double click) makes it the folder and signals folder_changed.
class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent);

  // Shows folder; false, the list unchanged, when it cannot be listed.
  bool SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }

 signals:
  void folder_changed();

 private:
  void AddRow(const QString& caption, const std::string& folder, int depth);

  std::string folder_;
};

// File1 and File2: the ordinary files of a folder that match a pattern
// without regard to case (patterns apart by ';': any of them), sorted the
// same way. Hidden files are listed
// only when asked for.
class FileList : public QListWidget {
 public:
  FileList(QWidget* parent, const char* pattern, bool with_hidden);

  // Lists folder; false, the list unchanged, when it cannot be listed.
  bool SetFolder(const std::string& folder);
  const std::string& Folder() const { return folder_; }
  // Lists the folder again.
  void Refresh();

  // Selects the file of that name, in any letter case; false when it is not
  // listed.
  bool SelectName(const std::string& name);
  // The name of the selected file (the current row); empty when none is.
  std::string SelectedName() const;

 private:
  std::string pattern_;
  bool with_hidden_;
  std::string folder_;
};

}  // namespace chtets
