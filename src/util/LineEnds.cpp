/*
 * Looks for a CR LF pair near the start of a file, and copies a file with a CR put before each
 * bare LF. The copy goes block by block into a pending file, whose commit is reached only once
 * reading has ended without error and the output has closed well; a failure before that throws.
 */
#include "util/LineEnds.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "util/Error.h"
#include "util/File.h"
#include "util/PendingFile.h"

namespace quillon {

namespace {
[[noreturn]] void fail(const std::string& what, const std::string& path) {
  raise_error(err::FileAccess, "convert_to_dos", ErrorLocation{path}, what + ": " + std::strerror(errno));
}
}  // namespace

bool has_dos_line_end_at_start(const std::string& path) {
  File in = File::open(path, "rb");
  if (!in) return false;
  char head[20];
  const std::size_t got = std::fread(head, 1, sizeof head, in.get());
  // Written as i + 1 < got because got is unsigned: got - 1 would wrap for an empty file.
  for (std::size_t i = 0; i + 1 < got; ++i)
    if (head[i] == '\r' && head[i + 1] == '\n') return true;
  return false;
}

void convert_to_dos(const std::string& path, const std::string& target, const std::function<void()>& after_chunk) {
  File in = File::open(path, "rb");
  if (!in) fail("cannot open", path);
  PendingFile repaired_file(target);
  File out = File::open(repaired_file.path(), "wb");
  if (!out) fail("cannot write", target);

  std::vector<char> chunk(1 << 16), repaired;
  // A block of nothing but LFs doubles in size, so the loop never has to regrow this buffer.
  repaired.reserve(chunk.size() * 2);
  char previous = 0;  // the last byte of the previous chunk decides for an LF at a chunk's start
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
    if (got == 0) break;
    repaired.clear();
    for (std::size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '\n' && previous != '\r') repaired.push_back('\r');
      repaired.push_back(c);
      previous = c;
    }
    if (std::fwrite(repaired.data(), 1, repaired.size(), out.get()) != repaired.size()) fail("cannot write", target);
    if (after_chunk) after_chunk();
  }
  // fread returns 0 at the end and on an error alike; without this test a failed read would commit
  // a shortened file.
  if (std::ferror(in.get())) fail("cannot read", path);
  if (!out.close()) fail("cannot write", target);
  repaired_file.commit();
}

}  // namespace quillon
