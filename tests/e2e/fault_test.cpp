// Faults of the results file injected for real: a device that is always
// full, a disk that fills in the middle of the file, a file size limit, a
// folder as the name, a read-only file and folder (met as an ordinary user,
// since root writes them anyway), an immutable file, a read-only mount; and
// standard input that ends in the middle of an answer. Each ends the run
// with its one report and exit status 0, and the text written before the
// failure stays in the file. A normal end leaves exactly the header and
// the npts data lines, whichever block boundary the file ends on.
//
// Faults that the machine cannot make (no root, no mounts, a file system
// without the immutable flag) are skipped with the reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/program_run.h"
#include "support/session_check.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
using testing::kNobody;
using testing::ProgramRequest;
using testing::ProgramRun;
using testing::run_talvorin;
using testing::TemporaryFolder;

// The hydrogen calculation up to the file name: `points` points, Z = 1,
// L = 0, E = −0.5, Rmax = 20, no zoom, no new energy, a key, no other
// calculation.
std::string session_to_the_file_name(const std::string& points = "") {
  return points + "\n1\n1\n0\n-0.5\n20\n\n\nx\n";
}

std::string report(std::string_view message, std::string_view address) {
  return "\r\n" + std::string(message) + " in module TALVORIN at address " + std::string(address) +
         "\r\n";
}

// Runs the program on `script` in `folder`.
ProgramRun run_script(const fs::path& folder, const std::string& script,
                      ProgramRequest request = {}) {
  return testing::run_key_script(folder, script, {}, std::move(request));
}

// The whole results file of the same calculation, written where nothing
// fails: the reference for what a failing write must have kept.
std::string whole_file(const std::string& points) {
  TemporaryFolder folder;
  const ProgramRun run =
      run_script(folder.path(), session_to_the_file_name(points) + "whole.txt\n");
  EXPECT_EQ(run.standard_output, "");
  return file_contents(folder.file("whole.txt")).value_or("");
}

// The bytes after the date and time of the first line, which differ from
// run to run.
std::string after_the_clock(const std::string& bytes) {
  return bytes.size() > 22 ? bytes.substr(22) : "";
}

bool running_as_root() { return ::geteuid() == 0; }

// A tmpfs mounted on a fresh folder for one test, unmounted after it.
class Mount {
 public:
  Mount(const fs::path& where, const std::string& options) : where_(where) {
    fs::create_directory(where_);
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  ~Mount() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Mounted read-write: the folder's contents; then made read-only.
  bool make_read_only() {
    return ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

TEST(FileFaults, DevFullIsADiskFullAndNothingIsWritten) {
  // 21 points fit in the first block, which fails when the file is closed;
  // 501 points fail at the first full block.
  for (const std::string points : {"21", "501"}) {
    TemporaryFolder folder;
    const ProgramRun run =
        run_script(folder.path(), session_to_the_file_name(points) + "/dev/full\n");
    EXPECT_EQ(run.exit_status, 0) << points;
    EXPECT_EQ(run.standard_output, report("Disk full", "0004:0018")) << points;
    EXPECT_EQ(run.standard_error, "") << points;
  }
}

TEST(FileFaults, ADiskThatFillsKeepsWhatWasWritten) {
  TemporaryFolder folder;
  Mount small(folder.path() / "small", "size=8k");
  if (!small.mounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
  fs::permissions(folder.path() / "small", fs::perms::all);
  const std::string whole = whole_file("501");
  ASSERT_GT(whole.size(), 8192u);
  const ProgramRun run =
      run_script(folder.path(), session_to_the_file_name("501") + "small/out.txt\n");
  EXPECT_EQ(run.standard_output, report("Disk full", "0004:0018"));
  const std::string kept = file_contents(folder.path() / "small/out.txt").value_or("");
  // Every block the disk had room for, whole.
  EXPECT_EQ(kept.size(), 8192u);
  EXPECT_EQ(after_the_clock(kept), after_the_clock(whole.substr(0, kept.size())));
}

TEST(FileFaults, AFileSizeLimitIsADiskFullAndKeepsWhatWasWritten) {
  // Limits on a block boundary and inside a block: the bytes up to the
  // limit stay, the write that passes it is "Disk full".
  const std::string whole = whole_file("501");
  for (const std::uint64_t limit : {1024u, 1000u, 5u}) {
    TemporaryFolder folder;
    ProgramRequest request;
    request.file_size_limit_bytes = limit;
    const ProgramRun run =
        run_script(folder.path(), session_to_the_file_name("501") + "out.txt\n", request);
    EXPECT_EQ(run.killed_by_signal, 0) << limit;
    EXPECT_EQ(run.exit_status, 0) << limit;
    EXPECT_EQ(run.standard_output, report("Disk full", "0004:0018")) << limit;
    const std::string kept = file_contents(folder.file("out.txt")).value_or("");
    EXPECT_EQ(kept.size(), limit);
    EXPECT_EQ(after_the_clock(kept), after_the_clock(whole.substr(0, kept.size()))) << limit;
  }
}

TEST(FileFaults, APipeWhoseReaderLeavesIsADeviceError) {
  // The reader takes the first bytes and goes; the pipe's buffer fills and
  // the next write finds no reader: "Device I/O error", not an end by
  // SIGPIPE.
  TemporaryFolder folder;
  const fs::path pipe = folder.path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // The reader is a process of its own, not a thread: in a cross build this
  // test runs under the emulator, whose fork of a process with a second
  // thread can hang the child before it starts the program.
  const pid_t reader_process = ::fork();
  ASSERT_GE(reader_process, 0);
  if (reader_process == 0) {
    ::fcntl(reader, F_SETFL, 0);
    pollfd ready = {reader, POLLIN, 0};
    ::poll(&ready, 1, 20000);
    char bytes[100];
    [[maybe_unused]] const ssize_t got = ::read(reader, bytes, sizeof bytes);
    ::_exit(0);
  }
  ::close(reader);
  const ProgramRun run = run_script(folder.path(), session_to_the_file_name("16383") + "pipe\n");
  int reader_status = 0;
  ::waitpid(reader_process, &reader_status, 0);
  EXPECT_EQ(run.killed_by_signal, 0);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, report("Device I/O error", "0004:0018"));
}

TEST(FileFaults, RefusedNames) {
  struct Row {
    const char* why;
    std::string name;
    const char* message;
  };
  const Row rows[] = {
      {"a folder", "sub", "Path/File access error"},
      {"the current folder", ".", "Path/File access error"},
      {"a folder with a slash", "sub/", "Path/File access error"},
      {"a folder that does not exist", "none/out.txt", "Path not found"},
      {"a file as a folder", "plain.txt/out.txt", "Path not found"},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    fs::create_directory(folder.path() / "sub");
    std::ofstream(folder.path() / "plain.txt") << "plain";
    const ProgramRun run = run_script(folder.path(), session_to_the_file_name() + row.name + "\n");
    EXPECT_EQ(run.exit_status, 0) << row.why;
    EXPECT_EQ(run.standard_output, report(row.message, "0004:0018")) << row.why;
    EXPECT_EQ(file_contents(folder.path() / "plain.txt"), "plain") << row.why;
  }
}

TEST(FileFaults, ReadOnlyFileAndFolderMetByAnOrdinaryUser) {
  if (!running_as_root()) GTEST_SKIP() << "switching to an ordinary user needs root";
  struct Row {
    const char* why;
    std::string name;
  };
  const Row rows[] = {
      {"a read-only file", "locked.txt"},
      {"a new file in a read-only folder", "closed/new.txt"},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    fs::permissions(folder.path(), fs::perms::all);
    std::ofstream(folder.path() / "locked.txt") << "kept";
    fs::permissions(folder.path() / "locked.txt", fs::perms::owner_read | fs::perms::others_read);
    fs::create_directory(folder.path() / "closed");
    fs::permissions(folder.path() / "closed",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    ProgramRequest request;
    request.user_id = kNobody;
    // The ordinary user must be able to run the program wherever it was
    // built (a build under /root is closed to it): a copy in the folder.
    request.binary = folder.path() / "talvorin";
    fs::copy_file(testing::built_program(), request.binary);
    fs::permissions(request.binary,
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const ProgramRun run =
        run_script(folder.path(), session_to_the_file_name() + row.name + "\n", request);
    EXPECT_EQ(run.exit_status, 0) << row.why;
    EXPECT_EQ(run.standard_output, report("Path/File access error", "0004:0018")) << row.why;
    EXPECT_EQ(file_contents(folder.path() / "locked.txt"), "kept") << row.why;
    EXPECT_FALSE(fs::exists(folder.path() / "closed/new.txt")) << row.why;
  }
}

TEST(FileFaults, AnImmutableFileIsPermissionDenied) {
  TemporaryFolder folder;
  const fs::path file = folder.path() / "frozen.txt";
  std::ofstream(file) << "kept";
  const std::string freeze = "chattr +i '" + file.string() + "' 2>/dev/null";
  if (std::system(freeze.c_str()) != 0) {
    GTEST_SKIP() << "the file system or the user cannot make a file immutable (chattr +i)";
  }
  const ProgramRun run = run_script(folder.path(), session_to_the_file_name() + "frozen.txt\n");
  std::system(("chattr -i '" + file.string() + "'").c_str());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.standard_output, report("Permission denied", "0004:0018"));
  EXPECT_EQ(file_contents(file), "kept");
}

TEST(FileFaults, AReadOnlyMountIsPermissionDenied) {
  TemporaryFolder folder;
  Mount disk(folder.path() / "disk", "size=64k");
  if (!disk.mounted())
    GTEST_SKIP() << "no tmpfs can be mounted here (needs root): " << std::strerror(errno);
  std::ofstream(folder.path() / "disk/old.txt") << "kept";
  if (!disk.make_read_only())
    GTEST_SKIP() << "the tmpfs cannot be made read-only: " << std::strerror(errno);
  for (const char* name : {"disk/new.txt", "disk/old.txt"}) {
    const ProgramRun run = run_script(folder.path(), session_to_the_file_name() + name + "\n");
    EXPECT_EQ(run.exit_status, 0) << name;
    EXPECT_EQ(run.standard_output, report("Permission denied", "0004:0018")) << name;
  }
  EXPECT_EQ(file_contents(folder.path() / "disk/old.txt"), "kept");
  EXPECT_FALSE(fs::exists(folder.path() / "disk/new.txt"));
}

TEST(NothingLost, NormalEndsOnEveryBlockBoundaryKeepEveryLine) {
  // With Rmax = npts the step is 1 and, for three-digit point counts, the
  // header has one length; each data line is 21 bytes. So the file ends on
  // a chosen byte of its last block. The hydrogen-like header and the
  // Velarquin one (A = 0.5) differ by an odd number of bytes, so that the
  // ends before, on and after a boundary all occur.
  const auto session = [](const std::string& potential, int points) {
    const std::string count = std::to_string(points);
    return count + "\n" + potential + "\n0\n-0.0001\n" + count + "\n\n\nx\nout.txt\n";
  };
  std::set<std::size_t> ends_checked;
  for (const std::string potential : {"1\n1", "2\n1\n.5\n1\n1"}) {
    std::size_t header_bytes = 0;
    {
      TemporaryFolder folder;
      ASSERT_EQ(run_script(folder.path(), session(potential, 101)).standard_output, "");
      header_bytes = file_contents(folder.file("out.txt")).value_or("").size() - 21 * 101;
    }
    for (int points = 101; points < 1000; points += 2) {
      const std::size_t size = header_bytes + 21 * static_cast<std::size_t>(points);
      const std::size_t past_boundary = size % 512;
      if (past_boundary != 0 && past_boundary != 1 && past_boundary != 511) continue;
      TemporaryFolder folder;
      const ProgramRun run = run_script(folder.path(), session(potential, points));
      EXPECT_EQ(run.standard_output, "") << points << " points";
      const std::string bytes = file_contents(folder.file("out.txt")).value_or("");
      EXPECT_EQ(bytes.size(), size) << points << " points";
      std::string problem;
      const auto header = soak::read_results_file(bytes, problem);
      ASSERT_TRUE(header) << points << " points: " << problem;
      EXPECT_EQ(header->points, points);
      ends_checked.insert(past_boundary);
    }
  }
  EXPECT_EQ(ends_checked, (std::set<std::size_t>{0, 1, 511}));
}

TEST(OutputFaults, AStandardOutputWithoutReaderStillEndsWithStatusZero) {
  // The report cannot be written anywhere; the program still ends as it
  // always does.
  for (const std::string script : {"\n1\n1\n0\n0.5\n20\n", "\n1\n1\n0\n-0.{Ctrl+C}"}) {
    TemporaryFolder folder;
    ProgramRequest request;
    request.standard_output_closed = true;
    const ProgramRun run = run_script(folder.path(), script, request);
    EXPECT_EQ(run.killed_by_signal, 0) << script;
    EXPECT_EQ(run.exit_status, 0) << script;
    EXPECT_EQ(run.standard_error, "") << script;
  }
}

TEST(InputFaults, StandardInputEndingInTheMiddleOfAnAnswer) {
  struct Row {
    const char* where;
    std::string input;
    std::string output;
    bool results_file;
  };
  const std::string to_the_key_wait = "\r1\r1\r0\r-0.5\r20\r\r\r";
  const Row rows[] = {
      {"in the first answer", "50", report("Input past end of file", "0001:0003"), false},
      {"in the energy, after a refused answer", "\r1\r1\r0\r1E39\r-0.",
       report("Input past end of file", "0001:000A"), false},
      {"in the zoom factor", "\r1\r1\r0\r-0.5\r20\r2",
       report("Input past end of file", "0001:0012"), false},
      {"at the key wait: a normal end", to_the_key_wait, "", false},
      {"in the file name", to_the_key_wait + "x\rout.t",
       report("Input past end of file", "0001:0017"), false},
      {"after the file name's line end", to_the_key_wait + "x\rout.txt\r", "", true},
  };
  for (const Row& row : rows) {
    TemporaryFolder folder;
    ProgramRequest request;
    request.arguments = {"--display=none"};
    request.standard_input = row.input;
    request.working_folder = folder.path();
    const ProgramRun run = run_talvorin(request);
    EXPECT_EQ(run.exit_status, 0) << row.where;
    EXPECT_EQ(run.standard_output, row.output) << row.where;
    EXPECT_EQ(run.standard_error, "") << row.where;
    EXPECT_EQ(fs::exists(folder.path() / "out.t"), false) << row.where;
    EXPECT_EQ(fs::exists(folder.path() / "out.txt"), row.results_file) << row.where;
  }
}

}  // namespace
}  // namespace talvorin
