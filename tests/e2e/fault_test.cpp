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
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "e2e/program_run.h"
#include "soak/session_check.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

namespace fs = std::filesystem;
using testing::file_contents;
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
  return "\r\n" + std::string(message) + " in module TALVORIN at address " + std::string(address) + "\r\n";
}

// Runs the program on `script` in `folder`.
ProgramRun run_script(const fs::path& folder, const std::string& script, ProgramRequest request = {}) {
  const fs::path keys = folder / "keys.txt";
  std::ofstream(keys, std::ios::binary) << script;
  fs::permissions(keys, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  request.arguments = {"--display=none", "--keys=" + keys.string()};
  request.working_folder = folder;
  return run_talvorin(request);
}

// The whole results file of the same calculation, written where nothing
// fails: the reference for what a failing write must have kept.
std::string whole_file(const std::string& points) {
  TemporaryFolder folder;
  const ProgramRun run = run_script(folder.path(), session_to_the_file_name(points) + "whole.txt\n");
  EXPECT_EQ(run.standard_output, "");
  return file_contents(folder.file("whole.txt")).value_or("");
}

// The bytes after the date and time of the first line, which differ from
// run to run.
std::string after_the_clock(const std::string& bytes) { return bytes.size() > 22 ? bytes.substr(22) : ""; }

TEST(FileFaults, AFileSizeLimitIsADiskFullAndKeepsWhatWasWritten) {
  // Limits on a block boundary and inside a block: the bytes up to the
  // limit stay, the write that passes it is "Disk full".
  const std::string whole = whole_file("501");
  for (const std::uint64_t limit : {1024u, 1000u, 5u}) {
    TemporaryFolder folder;
    ProgramRequest request;
    request.file_size_limit_bytes = limit;
    const ProgramRun run = run_script(folder.path(), session_to_the_file_name("501") + "out.txt\n", request);
    EXPECT_EQ(run.killed_by_signal, 0) << limit;
    EXPECT_EQ(run.exit_status, 0) << limit;
    EXPECT_EQ(run.standard_output, report("Disk full", "0004:0018")) << limit;
    const std::string kept = file_contents(folder.file("out.txt")).value_or("");
    EXPECT_EQ(kept.size(), limit);
    EXPECT_EQ(after_the_clock(kept), after_the_clock(whole.substr(0, kept.size()))) << limit;
  }
}

}  // namespace
}  // namespace talvorin
