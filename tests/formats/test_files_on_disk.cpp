// What a run does to the files around it: inputs are never opened for writing, temporary files go
// on every path, and an output that cannot be created stops the run with an error naming it and
// leaves nothing behind.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "AllFormats.h"
#include "util/Error.h"

namespace fs = std::filesystem;
using namespace quillon;
using namespace quillon::test;

namespace {

// Each file of a folder: its bytes and its modification time.
using FolderState = std::map<std::string, std::pair<std::string, std::int64_t>>;

FolderState folder_state(const fs::path& folder) {
  FolderState state;
  for (const auto& entry : fs::directory_iterator(folder)) {
    struct stat st {};
    ::stat(entry.path().c_str(), &st);
    const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    state[entry.path().filename().string()] = {entry.is_regular_file() ? read_file_bytes(entry.path()) : "<folder>", mtime};
  }
  return state;
}

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Watches a folder for any file in it opened for writing, changed, made, removed or renamed: what
// the kernel reports, so the check holds even for root, whom permissions do not stop.
class WriteWatch {
 public:
  explicit WriteWatch(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK)) {
    if (m_fd >= 0)
      m_watch = ::inotify_add_watch(m_fd, folder.c_str(),
                                    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                        IN_MOVED_TO);
  }
  ~WriteWatch() {
    if (m_fd >= 0) ::close(m_fd);
  }
  WriteWatch(const WriteWatch&) = delete;
  WriteWatch& operator=(const WriteWatch&) = delete;
  bool active() const { return m_watch >= 0; }
  // The names of the files that events were reported for since the watch began.
  std::vector<std::string> touched() const {
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        names.push_back(event->len ? event->name : "<folder>");
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return names;
  }

 private:
  int m_fd;
  int m_watch = -1;
};

// A progress window whose user has confirmed Cancel.
class CancelledProgress : public LabelProgressWindow {
 public:
  bool cancel() const override { return true; }
};
class CancellingHooks : public RunHooks {
 public:
  std::unique_ptr<ProgressWindow> create_progress_window() override { return std::make_unique<CancelledProgress>(); }
};

std::string output_name(const std::string& stem, const std::string& writer) { return stem + "." + writer; }

}  // namespace

// Every reader into every writer with the input files and their folder read-only: the input
// folder sees no write, no new file and no change of time.
TEST(FilesOnDisk, InputsAreNeverOpenedForWriting) {
  TempDir dir;
  const fs::path in_folder = dir.path() / "in";
  const fs::path out_folder = dir.path() / "out";
  fs::create_directories(out_folder);
  fs::create_directories(in_folder);
  TempDir samples;
  const std::vector<SampleInput> inputs = make_sample_inputs(samples);
  for (const auto& entry : fs::directory_iterator(samples.path())) fs::copy_file(entry.path(), in_folder / entry.path().filename());
  const std::string grid = write_grid_table(dir);
  fs::rename(grid, in_folder / "grid.dbf");
  // The code tables are read too: they sit in the watched folder.
  for (const char* table : {"$CDF.MAP", "$LNGSL.DAT"})
    fs::copy_file(fs::path(QUILLON_SOURCE_DIR "/examples/tables") / table, in_folder / table);

  for (const auto& entry : fs::directory_iterator(in_folder)) fs::permissions(entry.path(), fs::perms(0444));
  fs::permissions(in_folder, fs::perms(0555));
  // Writable again at the end, however the test ends, so its folder can be removed.
  struct Writable {
    fs::path folder;
    ~Writable() { fs::permissions(folder, fs::perms(0755)); }
  } writable{in_folder};
  const FolderState before = folder_state(in_folder);

  for (const SampleInput& input : inputs) {
    for (const std::string& writer : kAllWriters) {
      SCOPED_TRACE(input.format + " to " + writer);
      WriteWatch watch(in_folder);
      ASSERT_TRUE(watch.active());
      AllFormatsServices services((in_folder / "grid.dbf").string());
      services.save_setting("CDFMAP", "Locations", "$CDF.MAP", (in_folder / "$CDF.MAP").string());
      services.save_setting("LNGSL", "Locations", "$LNGSL.DAT", (in_folder / "$LNGSL.DAT").string());
      RunHooks hooks;
      const std::string in = (in_folder / fs::path(input.path).filename()).string();
      const std::string out = (out_folder / output_name(input.format, writer)).string();
      RunSummary summary;
      ASSERT_NO_THROW(summary = convert_formats(services, hooks, in, input.format, out, writer));
      EXPECT_TRUE(summary.checks_passed);
      // The map overlay reader lists layers and hands on no figures.
      if (input.format == "mol") {
        EXPECT_FALSE(summary.layers.empty());
      } else {
        EXPECT_GT(summary.vertices, 0);
      }
      EXPECT_EQ(watch.touched(), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(folder_state(in_folder), before);
}

// The temporary folder is empty after a run that ends, one a reader error stops and one the user
// cancels, for every writer; and after each answer to the line-end question.
TEST(FilesOnDisk, TemporaryFilesAreRemovedOnEveryPath) {
  TempDir dir;
  const fs::path temp = dir.path() / "tmp";
  fs::create_directories(temp);
  const std::string grid = write_grid_table(dir);
  const std::string good = dir.write("good.asc", read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"));
  // Two figures, then a text size that is no number.
  const std::string bad = dir.write("bad.asc", cr_lf({"LINE, , , , ,RED", "XY,1.5,2.5", "XY,3.25,4", "LINE, , , , ,BLUE",
                                                      "XY,5,6", "XY,7,8", "TEXT,A,1,2,big,,RED"}));
  const std::string dxf = dir.write("kinds.dxf", read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf"));

  enum class Path { Ends, ReaderError, Cancelled };
  struct Case {
    const char* name;
    Path path;
    std::string input, format;
  };
  const Case cases[] = {{"ends", Path::Ends, good, "asc"},
                        {"reader error", Path::ReaderError, bad, "asc"},
                        {"cancelled", Path::Cancelled, good, "asc"},
                        {"cancelled dxf", Path::Cancelled, dxf, "dxf"}};
  ScopedTempFolder scoped((temp / "").string());
  for (const Case& c : cases) {
    for (const std::string& writer : kAllWriters) {
      SCOPED_TRACE(std::string(c.name) + " to " + writer);
      AllFormatsServices services(grid);
      RunHooks plain;
      CancellingHooks cancelling;
      RunHooks& hooks = c.path == Path::Cancelled ? static_cast<RunHooks&>(cancelling) : plain;
      const std::string out = dir.file(output_name(std::string("out-") + c.name, writer));
      if (c.path == Path::ReaderError) {
        EXPECT_THROW(convert_formats(services, hooks, c.input, c.format, out, writer), QuillonError);
      } else {
        const RunSummary summary = convert_formats(services, hooks, c.input, c.format, out, writer);
        EXPECT_EQ(summary.cancelled, c.path == Path::Cancelled);
        EXPECT_EQ(summary.calls == 1, c.path == Path::Cancelled);
      }
      EXPECT_EQ(names_in(temp), std::vector<std::string>{});
    }
  }

  // The DXF reader's line-end question: repair in place, repair into a copy, a copy that cannot
  // be made, and cancel.
  struct Answer {
    MsgResult answer;
    std::string copy;
  };
  const Answer answers[] = {{MsgResult::Yes, ""},
                            {MsgResult::No, dir.file("fixed.dxf")},
                            {MsgResult::No, dir.file("missing/fixed.dxf")},
                            {MsgResult::Cancel, ""}};
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.copy);
    std::string bytes = read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf");
    std::erase(bytes, '\r');
    const std::string input = dir.write("unix.dxf", bytes);
    AllFormatsServices services(grid);
    services.message_answers.push_back(a.answer);
    FileDialogResult copy;
    copy.accepted = true;
    copy.paths = {a.copy};
    services.dialog_answers.push_back(copy);
    RunHooks hooks;
    try {
      convert_formats(services, hooks, input, "dxf", dir.file("unix.asc"), "asc");
    } catch (const QuillonError&) {
      // A cancelled question may stop the run; only the temporary folder matters here.
    }
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(names_in(temp), std::vector<std::string>{});
  }
}

// An output in a folder that does not exist, or whose name is a folder, or whose side file's name
// is a folder: the run stops with an error that names the path, and no file of the output is left.
TEST(FilesOnDisk, OutputThatCannotBeCreatedIsAnErrorAndLeavesNoFiles) {
  struct Case {
    std::string writer;
    std::string output;        // inside the test folder
    std::string blocking_dir;  // made as a folder before the run
    std::string named;         // the path the error must name
  };
  std::vector<Case> cases;
  for (const std::string& w : kAllWriters) {
    cases.push_back({w, "missing/out." + w, "", "missing/out." + w});
    cases.push_back({w, "taken." + w, "taken." + w, "taken." + w});
  }
  // Root writes into any folder; for anyone else a read-only folder is one more that refuses.
  if (::geteuid() != 0)
    for (const std::string& w : kAllWriters) cases.push_back({w, "locked/out." + w, "", "locked/out." + w});
  cases.push_back({"shp", "side.shp", "side.shx", "side.shx"});
  cases.push_back({"shp", "table.shp", "table.dbf", "table.dbf"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.output + " blocked by " + c.blocking_dir);
    TempDir dir;
    const fs::path temp = dir.path() / "tmp";
    fs::create_directories(temp);
    ScopedTempFolder scoped((temp / "").string());
    const fs::path work = dir.path() / "work";
    fs::create_directories(work);
    // Every entity kind, points too, so a writer's point file would be made if it could be.
    const std::string input = dir.write("kinds.dxf", read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf"));
    AllFormatsServices services(write_grid_table(dir));
    if (!c.blocking_dir.empty()) fs::create_directory(work / c.blocking_dir);
    fs::create_directory(work / "locked");
    fs::permissions(work / "locked", fs::perms(0555));
    const std::vector<std::string> before = names_in(work);
    RunHooks hooks;
    const std::string out = (work / c.output).string();
    try {
      convert_formats(services, hooks, input, "dxf", out, c.writer);
      ADD_FAILURE() << "no error";
    } catch (const QuillonError& e) {
      EXPECT_NE(std::string(e.what()).find((work / c.named).string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(names_in(work), before);
    if (!c.blocking_dir.empty()) {
      EXPECT_TRUE(fs::is_directory(work / c.blocking_dir));
    }
    EXPECT_EQ(names_in(temp), std::vector<std::string>{});
  }
}

// The grid writer without a usable township/range table stops before writing: the output it had
// begun is removed again.
TEST(FilesOnDisk, GridWithoutItsTableLeavesNoFile) {
  struct Case {
    const char* name;
    bool chosen;
    std::string table;  // inside the test folder
    TownshipRangeFields fields;
  };
  const Case cases[] = {{"no table chosen", false, "", {"TWP", "RGE", "SEC"}},
                        {"table not there", true, "nothing.dbf", {"TWP", "RGE", "SEC"}},
                        {"field not in the table", true, "grid.dbf", {"TWP", "RANGE", "SEC"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_grid_table(dir);
    const std::string input = dir.write("field.asc", read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc"));
    ShpServices services;
    FileDialogResult answer;
    answer.accepted = c.chosen;
    if (c.chosen) answer.paths = {dir.file(c.table)};
    services.dialog_answers.push_back(answer);
    services.tr_fields = c.fields;
    RunHooks hooks;
    EXPECT_THROW(convert_formats(services, hooks, input, "asc", dir.file("out.grd"), "grd"), QuillonError);
    EXPECT_FALSE(fs::exists(dir.file("out.grd")));
  }
}

// A temporary folder that is not there plays no part: the DXF writer's parts and the line-end
// repair are made beside the files they are for.
TEST(FilesOnDisk, TheTemporaryFolderIsNotNeeded) {
  TempDir dir;
  ScopedTempFolder scoped(dir.file("no-temp/"));
  std::string unix_bytes = read_file_bytes(QUILLON_FIXTURES_DIR "/dxf/every_kind.dxf");
  std::erase(unix_bytes, '\r');
  struct Case {
    std::string input, from, output, to;
  };
  const Case cases[] = {
      {dir.write("field.asc", read_file_bytes(QUILLON_SOURCE_DIR "/examples/field.asc")), "asc", dir.file("out.dxf"), "dxf"},
      {dir.write("unix.dxf", unix_bytes), "dxf", dir.file("out.asc"), "asc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    AllFormatsServices services(write_grid_table(dir));
    services.message_answers.push_back(MsgResult::Yes);
    RunHooks hooks;
    const RunSummary summary = convert_formats(services, hooks, c.input, c.from, c.output, c.to);
    EXPECT_GT(summary.read, 0);
    EXPECT_TRUE(fs::exists(c.output));
  }
  // The repair replaced the original.
  EXPECT_EQ(read_file_bytes(dir.file("unix.dxf")).find("\r\n") != std::string::npos, true);
  EXPECT_FALSE(fs::exists(dir.file("no-temp")));
}
