#include "ui/open_dialog_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <algorithm>

#include "base/cp1251.h"
#include "base/files.h"
#include "base/paths.h"
#include "platform/qt_text.h"

namespace chtets {
namespace {

std::string WithSlash(const std::string& folder) { return WithTrailingSlash(folder); }

// The folder as it is on disk, cleaned, ending in '/'; empty when it cannot
// be listed.
std::string ListableFolder(const std::string& folder) {
  const QString native = QDir::cleanPath(QString::fromStdString(NativePath(WithSlash(folder))));
  const QFileInfo info(native);
  if (native.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable()) return {};
  return WithSlash(ReaderPath(native.toStdString()));
}

bool CaseBlindLess(const std::string& a, const std::string& b) {
  const int order = PathToQString(a).compare(PathToQString(b), Qt::CaseInsensitive);
  return order != 0 ? order < 0 : a < b;
}

bool IsHiddenName(const std::string& name) { return !name.empty() && name[0] == '.'; }

constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPixels = 12;

// Draws each folder row indented by its depth.
class IndentedRows : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem indented = option;
    indented.rect.adjust(kIndentPixels * index.data(kDepthRole).toInt(), 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
  }
};

}  // namespace

std::vector<std::string> MountPoints() {
  std::vector<std::string> mounts = {"/"};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    mounts.push_back(WithSlash(ReaderPath(volume.rootPath().toStdString())));
  }
  std::sort(mounts.begin() + 1, mounts.end(), CaseBlindLess);
  mounts.erase(std::unique(mounts.begin(), mounts.end()), mounts.end());
  mounts.erase(std::remove(mounts.begin() + 1, mounts.end(), "/"), mounts.end());
  return mounts;
}

std::string MountPointOf(const std::vector<std::string>& mounts, const std::string& folder) {
  const std::string path = WithSlash(folder);
  std::string best = "/";
  for (const std::string& mount : mounts) {
    if (mount.size() > best.size() && path.compare(0, mount.size(), mount) == 0) best = mount;
  }
  return best;
}

void SelectWithTheKeyboard(QListWidget* list) {
  QObject::connect(list, &QListWidget::currentItemChanged, list, [](QListWidgetItem* now) {
    if (now != nullptr) now->setSelected(true);
  });
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, [this] { emit drive_chosen(); });
}

void DriveList::ShowDriveOf(const std::string& folder) {
  const std::vector<std::string> mounts = MountPoints();
  clear();
  for (const std::string& mount : mounts) addItem(PathToQString(mount));
  setCurrentText(PathToQString(MountPointOf(mounts, folder)));
}

std::string DriveList::Drive() const { return PathFromQString(currentText()); }

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new IndentedRows(this));
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    if (SetFolder(item->data(Qt::UserRole).toByteArray().toStdString())) emit folder_changed();
  });
}

void FolderList::AddRow(const QString& caption, const std::string& folder, int depth) {
  // The name alone is the row's text, so that typed letters find it and a
  // screen reader says it; the depth shows as an indent only.
  auto* item = new QListWidgetItem(caption, this);
  item->setData(Qt::UserRole, QByteArray::fromStdString(folder));
  item->setData(kDepthRole, depth);
}

bool FolderList::SetFolder(const std::string& folder) {
  const std::string listable = ListableFolder(folder);
  if (listable.empty()) return false;
  QStringList inside =
      QDir(QString::fromStdString(NativePath(listable)))
          .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  // The rows passed on the way are no moves of the listener's.
  const QSignalBlocker quiet(this);
  clear();
  folder_ = listable;
  AddRow("/", "/", 0);
  int depth = 0;
  for (size_t slash = folder_.find('/', 1); slash != std::string::npos;
       slash = folder_.find('/', slash + 1)) {
    const std::string above = folder_.substr(0, slash + 1);
    const size_t start = above.rfind('/', above.size() - 2) + 1;
    AddRow(PathToQString(above.substr(start, above.size() - 1 - start)), above, ++depth);
  }
  setCurrentRow(count() - 1);
  for (const QString& name : inside) {
    AddRow(name, folder_ + ReaderPath(name.toStdString()) + "/", depth + 1);
  }
  // Letters typed from here on look for a name in the new folder; the empty
  // search that starts them afresh steps a row on, put back at once.
  const int row = currentRow();
  keyboardSearch(QString());
  setCurrentRow(row);
  return true;
}

FileList::FileList(QWidget* parent, const char* pattern, bool with_hidden)
    : QListWidget(parent), pattern_(pattern), with_hidden_(with_hidden) {
  SelectWithTheKeyboard(this);
}

bool FileList::SetFolder(const std::string& folder) {
  const std::string listable = ListableFolder(folder);
  if (listable.empty()) return false;
  folder_ = listable;
  Refresh();
  return true;
}

void FileList::Refresh() {
  std::vector<std::string> names;
  // Patterns apart by ';', each name listed once.
  for (size_t start = 0; start <= pattern_.size();) {
    size_t end = pattern_.find(';', start);
    if (end == std::string::npos) end = pattern_.size();
    for (std::string& name : ListFiles(folder_, pattern_.substr(start, end - start))) {
      names.push_back(std::move(name));
    }
    start = end + 1;
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  if (!with_hidden_) {
    names.erase(std::remove_if(names.begin(), names.end(), IsHiddenName), names.end());
  }
  std::sort(names.begin(), names.end(), CaseBlindLess);
  clear();
  for (const std::string& name : names) {
    // The row shows the file's own name and keeps the reader's, which
    // finds that file again whatever characters it has.
    auto* row = new QListWidgetItem(PathToQString(name), this);
    row->setData(Qt::UserRole, QByteArray::fromStdString(name));
  }
}

bool FileList::SelectName(const std::string& name) {
  const QString wanted = PathToQString(name);
  // The name as written first: two files may differ in case alone.
  for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
    for (int row = 0; row < count(); ++row) {
      if (item(row)->text().compare(wanted, cs) == 0) {
        setCurrentRow(row);
        return true;
      }
    }
  }
  return false;
}

std::string FileList::SelectedName() const {
  const QListWidgetItem* current = currentItem();
  return current != nullptr ? current->data(Qt::UserRole).toByteArray().toStdString() : "";
}

}  // namespace chtets
