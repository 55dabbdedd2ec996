#pragma once
// PendingFile: a file that takes its name only when it is complete. It is made in the folder of
// the name it is to have, so that taking the name is a link or a rename on one file system:
// unnamed (O_TMPFILE) where the file system allows it, so that no kill can leave it behind, else
// under the hidden name ".NAME.quillon-XXXXXX". Until then it is opened by path() (a
// /proc/self/fd link to the unnamed file); commit() gives it the final name, replacing the file
// there; anything else removes it.
//
// A final path that names something other than a regular file (a pipe, a device such as
// /dev/stdout), or an existing file in a folder that takes no new one, is written in place:
// path() is the final path and there is nothing to commit. A folder is refused.
#include <string>

namespace quillon {

class PendingFile {
 public:
  PendingFile() = default;
  // How the file is kept until commit: unnamed where the file system allows it, else hidden; or
  // hidden in any case.
  enum class Naming { UnnamedWherePossible, Hidden };

  // Makes the file, empty. Throws QuillonError (file access) naming final_path when its folder
  // does not take a new file.
  explicit PendingFile(const std::string& final_path, Naming naming = Naming::UnnamedWherePossible);
  // Removes the file unless it was committed.
  ~PendingFile() { discard(); }
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // The name to open the file by while it is pending; empty for no file.
  const std::string& path() const { return m_path; }
  const std::string& final_path() const { return m_final; }
  // True while there is a file that is neither committed nor removed.
  bool is_pending() const { return !m_path.empty(); }
  // True when the file has no name at all until commit (O_TMPFILE).
  bool is_unnamed() const { return m_fd >= 0; }

  // Gives the file its final name, replacing the file of that name (a link stays a link: its
  // target is replaced). Whatever has the file open must have written and closed it. Throws
  // QuillonError (file access) naming the final path; the pending file is removed then.
  void commit();
  // Removes the file; nothing for a file written in place.
  void discard() noexcept;

  // Removes every hidden-named pending file of the process now. Only async-signal-safe calls, for
  // a signal handler that ends the program at once.
  static void remove_hidden_files_now() noexcept;

 private:
  void release() noexcept;
  // After a failed create (errno set): true, and the file is written in place, when it exists,
  // may be written and only its folder refused.
  bool write_in_place_instead(bool existed);

  std::string m_final;  // the name the file is to have (a link's target when it names a link)
  std::string m_path;   // what path() gives
  int m_fd = -1;        // the unnamed file, or -1
  int m_slot = -1;      // the hidden name's entry among those a signal handler removes, or -1
};

}  // namespace quillon
