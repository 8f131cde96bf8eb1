#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace chtets::voice {

// The listening end of the link: a Unix stream socket at a path in a folder
// of the user's own.
class LinkSocket {
 public:
  LinkSocket() = default;
  LinkSocket(const LinkSocket&) = delete;
  LinkSocket& operator=(const LinkSocket&) = delete;
  // Closes the socket and removes its file, unless another has taken its
  // place since.
  ~LinkSocket();

  // Listens at path, non-blocking. The folder is made (0700) when missing;
  // it must be a real folder of this user's that no other user may write
  // to. A socket of the user's left at path by a voice that ended without
  // removing it (nothing answers there) is replaced; anything else at path
  // is left alone and refused. false with *error when it cannot listen.
  bool Listen(const std::string& path, std::string* error);

  int fd() const { return fd_; }

  // Accepts a waiting connection, non-blocking and closed on exec; -1 when
  // none waits.
  int Accept() const;

 private:
  int fd_ = -1;
  std::string path_;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// The user id of the process at the other end of the connected socket fd.
std::optional<uid_t> PeerUid(int fd);

}  // namespace chtets::voice
