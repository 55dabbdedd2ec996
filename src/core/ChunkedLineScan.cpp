#include "core/ChunkedLineScan.h"

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "util/File.h"

namespace quillon {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
// How often the calling thread updates the scan window and gives the events their turn.
constexpr std::chrono::milliseconds kWindowPoll{10};

// The bytes of a file from a position on, a block at a time; the bytes not yet consumed stay
// when the next block comes, so a line longer than a block grows the buffer.
class Blocks {
 public:
  Blocks(std::FILE* file, std::int64_t position) : m_file(file), m_position(position), m_buffer(kBlock) {
    m_eof = fseeko(m_file, static_cast<off_t>(position), SEEK_SET) != 0;
  }
  const char* data() const { return m_buffer.data() + m_begin; }
  std::size_t available() const { return m_end - m_begin; }
  // The file position of data().
  std::int64_t position() const { return m_position; }
  void consume(std::size_t count) {
    m_begin += count;
    m_position += static_cast<std::int64_t>(count);
  }
  // Reads on; false when the file has no more bytes (or cannot be read further).
  bool more() {
    if (m_eof) return false;
    const std::size_t kept = available();
    std::memmove(m_buffer.data(), data(), kept);
    m_begin = 0;
    m_end = kept;
    m_next_cr = m_next_lf = nullptr;
    if (m_buffer.size() - m_end < kBlock / 2) m_buffer.resize(m_buffer.size() * 2);
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
    m_end += got;
    if (got == 0) m_eof = true;
    return got > 0;
  }
  // At least one byte available, unless the file ended.
  bool ensure_one() { return available() > 0 || more(); }
  // The first CR or LF of the bytes available from offset from on, or nullptr. The next CR and
  // LF found stay known until the next block, so that a file with one kind of line end is
  // searched once per block for the other.
  const char* line_end(std::size_t from) {
    const char* text = data() + from;
    const char* end = m_buffer.data() + m_end;
    if (!m_next_cr || m_next_cr < text) m_next_cr = search(text, end, '\r');
    if (!m_next_lf || m_next_lf < text) m_next_lf = search(text, end, '\n');
    const char* first = std::min(m_next_cr, m_next_lf);
    return first == end ? nullptr : first;
  }

 private:
  static const char* search(const char* text, const char* end, char c) {
    const void* found = std::memchr(text, c, static_cast<std::size_t>(end - text));
    return found ? static_cast<const char*>(found) : end;
  }

  std::FILE* m_file;
  std::int64_t m_position;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_eof = false;
  const char* m_next_cr = nullptr;  // the next CR at or after the last search, or the end
  const char* m_next_lf = nullptr;
};

struct Piece {
  int index;
  std::int64_t begin;     // the lines of the piece are those starting at begin or after
  std::int64_t end;       // and before end
  bool last;              // the piece reads on to the end of the file, whatever its length now
};

struct Shared {
  std::atomic<std::int64_t> done{0};  // bytes read, over all pieces
  std::atomic<bool> stop{false};
};

// Consumes the line end at the start of the bytes: the one byte, and an LF after a CR.
void consume_line_end(Blocks& in) {
  const char end = *in.data();
  in.consume(1);
  if (end == '\r' && in.ensure_one() && *in.data() == '\n') in.consume(1);
}

void scan_piece(const std::string& path, const Piece& piece, Shared& shared,
                const std::function<void(int, std::string_view)>& take) {
  File file = File::open(path, "rb");
  if (!file) return;
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  const std::int64_t from = piece.begin > 0 ? piece.begin - 1 : 0;
  Blocks in(file.get(), from);
  // The bytes from the first line start of the piece to the first of the next count as done
  // here, so that the pieces together count the file once.
  bool counting = false;
  std::int64_t reported = from;
  auto report = [&] {
    if (counting) shared.done += in.position() - reported;
    reported = in.position();
  };
  auto read_on = [&] {
    report();
    return !shared.stop.load(std::memory_order_relaxed) && in.more();
  };
  // A line starts where the byte before the piece ends one; else after the first line end.
  if (piece.begin > 0) {
    if (!in.ensure_one()) return report();
    if (*in.data() != '\r' && *in.data() != '\n') {
      in.consume(1);
      for (;;) {
        const char* end = in.line_end(0);
        if (end) {
          in.consume(static_cast<std::size_t>(end - in.data()));
          break;
        }
        in.consume(in.available());
        if (!read_on()) return report();
      }
    }
    consume_line_end(in);
  }
  counting = true;
  reported = in.position();
  for (;;) {
    if (!piece.last && in.position() >= piece.end) break;
    std::size_t searched = 0;
    const char* end = nullptr;
    for (;;) {
      end = in.line_end(searched);
      if (end) break;
      searched = in.available();
      if (!read_on()) break;
    }
    if (!end) {
      // The last line of the file, without a line end.
      if (in.available() > 0) take(piece.index, std::string_view(in.data(), in.available()));
      in.consume(in.available());
      break;
    }
    const std::size_t length = static_cast<std::size_t>(end - in.data());
    take(piece.index, std::string_view(in.data(), length));
    in.consume(length);
    if (in.available() < 2 && !read_on()) {
      // The file ends here: the line end alone is left.
      if (in.available() > 0) in.consume(in.available());
      break;
    }
    consume_line_end(in);
  }
  report();
}

}  // namespace

int scan_pieces(std::int64_t length, int threads) {
  if (threads <= 1 || length < 2 * kMinScanPieceBytes) return 1;
  return static_cast<int>(std::min<std::int64_t>(threads, length / kMinScanPieceBytes));
}

bool scan_lines_in_pieces(Services& services, const std::string& path, int pieces,
                          const std::function<void(int piece, std::string_view line)>& take) {
  std::int64_t length = 0;
  {
    File probe = File::open(path, "rb");
    if (!probe) return false;
    length = std::max<std::int64_t>(probe.length(), 0);
  }
  pieces = std::max(pieces, 1);
  const std::unique_ptr<ScanWindow> window = services.show_scan_window(ScanKind::Layers);
  double maximum = static_cast<double>(length);
  if (window) window->set_maximum(maximum);
  auto show = [&](std::int64_t done) {
    if (!window) return;
    const double position = static_cast<double>(done / 128 * 128);
    if (maximum < position) {
      maximum = position;
      window->set_maximum(maximum);
    }
    window->set_value(position);
  };

  Shared shared;
  std::mutex mutex;
  std::condition_variable changed;
  int finished = 0;
  std::exception_ptr failure;
  std::vector<std::thread> threads;
  // Whatever ends the wait below, the pieces stop and their threads end before this returns.
  struct Joined {
    Shared& shared;
    std::vector<std::thread>& threads;
    ~Joined() {
      shared.stop = true;
      for (std::thread& t : threads)
        if (t.joinable()) t.join();
    }
  } joined{shared, threads};
  for (int k = 0; k < pieces; ++k) {
    const Piece piece{k, length * k / pieces, length * (k + 1) / pieces, k == pieces - 1};
    threads.emplace_back([&, piece] {
      std::exception_ptr error;
      try {
        scan_piece(path, piece, shared, take);
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
        if (error && !failure) failure = error;
      }
      changed.notify_all();
    });
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (changed.wait_for(lock, kWindowPoll, [&] { return finished == pieces; })) break;
    }
    show(shared.done.load());
    services.process_events();
  }
  for (std::thread& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
  show(shared.done.load());
  services.process_events();
  return true;
}

}  // namespace quillon
