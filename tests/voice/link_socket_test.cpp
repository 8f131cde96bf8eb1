/*
 * Runs LinkSocket against real files and sockets in a temporary folder, to show when Listen may
 * take a path and when it must refuse. Two helpers play the other side: one leaves a bound socket
 * in the way, the other tries to connect. Refusals are checked together with what must survive
 * them, such as a plain file or a link already at the path.
 */
#include "voice/link_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace chtets::voice {
namespace {

namespace fs = std::filesystem;

// A socket bound at path, listening or not.
int BoundAt(const fs::path& path, bool listening) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  // On success the caller owns the descriptor and closes it. Closing does not remove the file that
  // bind made, which is what the stale socket tests rely on.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return -1;
  if (listening && listen(fd, 1) != 0) return -1;
  return fd;
}

// A listening socket is enough for true, since the kernel completes the connection without an
// accept.
bool Connects(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

class LinkSocketTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }

  testing::TempDir temp_{"link-socket"};
  // Declared after temp_, because members are initialised in order and this one is bound to
  // temp_'s path.
  const fs::path& dir_ = temp_.path();
  std::string error_;
};

TEST_F(LinkSocketTest, AMissingFolderIsMadeForTheUserAloneAndTheSocketGoesWithTheVoice) {
  const fs::path path = dir_ / "run" / "voice.sock";
  {
    LinkSocket socket;
    ASSERT_TRUE(socket.Listen(path.string(), &error_)) << error_;
    struct stat st;
    ASSERT_EQ(stat((dir_ / "run").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(Connects(path));
  }
  // symlink_status looks at the path itself, so even a dangling link left there would count as
  // existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST_F(LinkSocketTest, ASocketLeftByACrashedVoiceIsReplaced) {
  const fs::path path = dir_ / "voice.sock";
  const int stale = BoundAt(path, /*listening=*/false);
  ASSERT_GE(stale, 0);
  close(stale);  // the file stays, and nothing answers there
  LinkSocket socket;
  ASSERT_TRUE(socket.Listen(path.string(), &error_)) << error_;
  EXPECT_TRUE(Connects(path));
}

TEST_F(LinkSocketTest, WhatIsNotAStaleSocketOfTheUsersIsLeftAloneAndRefused) {
  const fs::path path = dir_ / "voice.sock";
  const int live = BoundAt(path, /*listening=*/true);  // another voice
  ASSERT_GE(live, 0);
  LinkSocket second;
  EXPECT_FALSE(second.Listen(path.string(), &error_));
  EXPECT_NE(error_.find("another voice"), std::string::npos) << error_;
  close(live);

  const fs::path file = dir_ / "file.sock";
  std::ofstream(file) << "data";
  const fs::path link = dir_ / "link.sock";
  // The link leads to the socket closed just above, which by now is stale and would be replaced if
  // named directly. The refusal is therefore due to the link.
  fs::create_symlink(path, link);
  for (const fs::path& taken : {file, link}) {
    LinkSocket socket;
    EXPECT_FALSE(socket.Listen(taken.string(), &error_)) << taken;
    EXPECT_TRUE(fs::exists(fs::symlink_status(taken))) << taken;
  }
}

TEST_F(LinkSocketTest, AFolderOthersMayWriteToOrOfAnotherUserIsRefused) {
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  LinkSocket open_folder;
  EXPECT_FALSE(open_folder.Listen((dir_ / "voice.sock").string(), &error_));
  // The mode is put back so that the next refusals can come only from their own cause.
  ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);

  // The alias leads back to the same private folder, so only the way through a link is wrong with
  // it.
  fs::create_directory_symlink(dir_, dir_ / "alias");
  LinkSocket through_link;
  EXPECT_FALSE(through_link.Listen((dir_ / "alias" / "voice.sock").string(), &error_));

  if (geteuid() != 0) return;  // only root can give a folder away
  const fs::path theirs = dir_ / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  LinkSocket other_user;
  EXPECT_FALSE(other_user.Listen((theirs / "voice.sock").string(), &error_));
  EXPECT_FALSE(fs::exists(theirs / "voice.sock"));
}

TEST_F(LinkSocketTest, APathTooLongForASocketIsRefused) {
  LinkSocket socket;
  // On Linux a socket address holds 108 bytes of path, fewer than this name alone has.
  EXPECT_FALSE(socket.Listen((dir_ / std::string(120, 'x')).string(), &error_));
}

}  // namespace
}  // namespace chtets::voice
