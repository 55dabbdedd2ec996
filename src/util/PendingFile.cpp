#include "util/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "util/Error.h"
#include "util/Paths.h"

namespace quillon {

namespace {

// The hidden names a signal handler removes: fixed storage, as a handler may not allocate.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 holds a name
  char name[PATH_MAX];
};
Slot g_slots[kSlots];

int claim_slot(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
    g_slots[i].state.store(2);
    return i;
  }
  return -1;  // not removed by a signal handler, but still by its owner
}

void free_slot(int slot) {
  if (slot >= 0) g_slots[slot].state.store(0);
}

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  const int error = errno;
  raise_error(err::FileAccess, "PendingFile", ErrorLocation{path}, what + ": " + std::strerror(error));
}

// The folder of path for the system calls: "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::string folder = folder_part(path);
  return folder.empty() ? std::string(".") : folder;
}

// A name for the file while it is hidden beside its final name.
std::string hidden_name(const std::string& final_path, const char* suffix) {
  return folder_part(final_path) + "." + file_name_part(final_path) + ".quillon-" + suffix;
}

std::string random_suffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static thread_local std::minstd_rand generator{std::random_device{}()};
  std::string suffix(6, 'a');
  for (char& c : suffix) c = kLetters[generator() % (sizeof kLetters - 1)];
  return suffix;
}

// The mode a new file gets from the process's umask.
mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool proc_fd_links_work() {
  static const bool work = ::access("/proc/self/fd", X_OK) == 0;
  return work;
}

}  // namespace

PendingFile::PendingFile(const std::string& final_path, Naming naming) : m_final(final_path) {
  struct stat st {};
  mode_t mode = new_file_mode();
  const bool existed = ::stat(final_path.c_str(), &st) == 0;
  if (existed) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      fail("Cannot create the file", final_path);
    }
    if (!S_ISREG(st.st_mode)) {
      // A pipe or a device takes its bytes as they come and cannot be replaced.
      m_path = final_path;
      return;
    }
    mode = st.st_mode & 07777;
    // The file a link names is the one replaced; the link stays.
    if (char* real = ::realpath(final_path.c_str(), nullptr)) {
      m_final = real;
      std::free(real);
    }
  }

  const std::string folder = folder_of(m_final);
#ifdef O_TMPFILE
  if (naming == Naming::UnnamedWherePossible && proc_fd_links_work()) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) {
      ::fchmod(fd, mode);  // an existing file's mode, past the umask
      m_fd = fd;
      m_path = "/proc/self/fd/" + std::to_string(fd);
      return;
    }
    // Only a file system without unnamed files sends us to a hidden name; other failures are the
    // folder's and say so.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      if (write_in_place_instead(existed)) return;
      fail("Cannot create the file", final_path);
    }
  }
#endif
  std::string pattern = hidden_name(m_final, "XXXXXX");
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    if (write_in_place_instead(existed)) return;
    fail("Cannot create the file", final_path);
  }
  ::fchmod(fd, mode);
  ::close(fd);
  m_path = name.data();
  m_slot = claim_slot(m_path);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : m_final(std::move(other.m_final)), m_path(std::move(other.m_path)), m_fd(other.m_fd), m_slot(other.m_slot) {
  other.m_path.clear();
  other.m_fd = -1;
  other.m_slot = -1;
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    discard();
    m_final = std::move(other.m_final);
    m_path = std::move(other.m_path);
    m_fd = other.m_fd;
    m_slot = other.m_slot;
    other.m_path.clear();
    other.m_fd = -1;
    other.m_slot = -1;
  }
  return *this;
}

bool PendingFile::write_in_place_instead(bool existed) {
  // A folder that takes no new file may still hold a file that can be written: that is written
  // over in place, as it always could be.
  const int error = errno;
  if (!existed || (error != EACCES && error != EPERM && error != EROFS) || ::access(m_final.c_str(), W_OK) != 0) {
    errno = error;
    return false;
  }
  m_path = m_final;
  return true;
}

void PendingFile::release() noexcept {
  if (m_fd >= 0) ::close(m_fd);
  free_slot(m_slot);
  m_fd = -1;
  m_slot = -1;
  m_path.clear();
}

void PendingFile::discard() noexcept {
  if (m_path.empty()) return;
  if (m_fd < 0 && m_path != m_final) ::unlink(m_path.c_str());
  release();
}

void PendingFile::commit() {
  if (m_path.empty() || (m_fd < 0 && m_path == m_final)) {
    release();
    return;
  }
  if (m_fd < 0) {
    if (::rename(m_path.c_str(), m_final.c_str()) != 0) {
      const int error = errno;
      discard();
      errno = error;
      fail("Cannot write the file", m_final);
    }
    release();
    return;
  }
  // An unnamed file gets its name by a link, which never replaces a file: where one exists it gets
  // a hidden name first, and that is renamed over the file.
  if (::linkat(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_final.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    release();
    return;
  }
  int error = errno;
  if (error == EEXIST) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string hidden = hidden_name(m_final, random_suffix().c_str());
      if (::linkat(AT_FDCWD, m_path.c_str(), AT_FDCWD, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        error = errno;
        if (error == EEXIST) continue;
        break;
      }
      const int slot = claim_slot(hidden);
      const bool renamed = ::rename(hidden.c_str(), m_final.c_str()) == 0;
      error = errno;
      if (!renamed) ::unlink(hidden.c_str());
      free_slot(slot);
      if (renamed) {
        release();
        return;
      }
      break;
    }
  }
  discard();
  errno = error;
  fail("Cannot write the file", m_final);
}

void PendingFile::remove_hidden_files_now() noexcept {
  for (Slot& slot : g_slots)
    if (slot.state.load() == 2) ::unlink(slot.name);
}

}  // namespace quillon
