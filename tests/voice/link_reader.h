#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/eventually.h"

namespace chtets::voice {

// A reader's end of the link as a test holds it, against the real program:
// lines sent and lines waited for, each wait bounded by patience.
class LinkReader {
 public:
  LinkReader() = default;
  LinkReader(const LinkReader&) = delete;
  LinkReader& operator=(const LinkReader&) = delete;
  ~LinkReader();

  // Connects to the socket at path, waiting for it to appear.
  bool Connect(const std::string& path);

  bool Send(const std::string& bytes);

  // Sends the hello of this version; true when the voice answers it.
  bool Hello();

  // Sends "speak ID TEXT".
  bool Speak(int64_t id, const std::string& text);

  // The next line, without its LF, or nothing once the link is closed or
  // when none comes within patience.
  std::optional<std::string> Next(
      std::chrono::steady_clock::duration patience = testing::kPatience);

  // The lines up to and with the first whose fields begin with fields (tab-
  // separated, e.g. "end\t3"); empty when it never comes.
  std::vector<std::string> Until(const std::string& fields);

 private:
  int fd_ = -1;
  std::string in_;
};

}  // namespace chtets::voice
