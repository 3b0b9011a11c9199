// The POSIX file system: each failure of the system and its run-time error,
// on real files, folders, devices and limits.
#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/expect_error.h"
#include "support/temporary_folder.h"

namespace talvorin {
namespace {

using testing::read_file_bytes;
using testing::TemporaryFolder;

constexpr uid_t kUnprivilegedUser = 65534;  // nobody

// Runs `body` in a child process and returns the number of the run-time
// error it raised: 0 for none, 255 when it ended another way. With
// `unprivileged`, a child of root first becomes the user nobody, whom file
// permissions bind (root passes them all).
int error_number_in_child(const std::function<void()>& body, bool unprivileged = false) {
  // The child works on a copy of this process, so a changed user or a lowered limit ends with it
  // and the other tests are not affected.
  const pid_t child = fork();
  if (child == 0) {
    if (unprivileged && geteuid() == 0) {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups, so both group calls come first.
      if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedUser) != 0 ||
          setuid(kUnprivilegedUser) != 0) {
        // A status apart from 255 tells a failed change of user from an unexpected exception. The
        // bodies below use 253 in the same way for a limit that could not be set.
        _exit(254);
      }
    }
    try {
      body();
    } catch (const RunTimeError& error) {
      // _exit leaves out the exit handlers and the flushing of stdio buffers copied from the
      // parent, which would otherwise print pending output twice. Only the low 8 bits of a status
      // reach the parent, so an error number must stay below 256 to come through whole.
      _exit(static_cast<int>(error.number()));
    } catch (...) {
      _exit(255);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit status and counts as 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

// Nothing is written in between, so an error raised here comes from the opening or the closing.
void open_and_close(const std::string& name) {
  PosixFileSystem file_system;
  file_system.open_for_writing(name)->close();
}

// Only a view: the string must live until the write returns. A temporary in the call does, as it
// lasts to the end of the full expression.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Hands error codes straight to the three mapping functions, so failures that are hard to bring
// about, such as a device fault or a full system table, are covered as well.
TEST(PosixFileSystem, MapsEachFailureOfTheSystemToItsError) {
  struct Row {
    const char* why;
    int error_code;
    ErrorNumber open, write, close;
  };
  // One code can mean different errors at each step. EFBIG gives TooManyFiles at the open,
  // DiskFull at a write and DeviceIOError at the close. The last row, EOVERFLOW, stands for the
  // codes without a row of their own.
  const Row rows[] = {
      {"a folder of the path is missing", ENOENT, ErrorNumber::PathNotFound,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"a file where a folder should be", ENOTDIR, ErrorNumber::PathNotFound,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"symbolic links in a loop", ELOOP, ErrorNumber::PathNotFound, ErrorNumber::DeviceIOError,
       ErrorNumber::DeviceIOError},
      {"read-only file, or a folder refusing a new file", EACCES, ErrorNumber::PathFileAccessError,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"the name is a folder", EISDIR, ErrorNumber::PathFileAccessError, ErrorNumber::DeviceIOError,
       ErrorNumber::DeviceIOError},
      // No room: a refused creation at the open, a short file when writing.
      {"no space", ENOSPC, ErrorNumber::PathFileAccessError, ErrorNumber::DiskFull,
       ErrorNumber::DiskFull},
      {"quota exhausted", EDQUOT, ErrorNumber::PathFileAccessError, ErrorNumber::DiskFull,
       ErrorNumber::DiskFull},
      {"file size limit", EFBIG, ErrorNumber::TooManyFiles, ErrorNumber::DiskFull,
       ErrorNumber::DeviceIOError},
      {"read-only file system: write-protected", EROFS, ErrorNumber::PermissionDenied,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"a running program: in use", ETXTBSY, ErrorNumber::PermissionDenied,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"an immutable file", EPERM, ErrorNumber::PermissionDenied, ErrorNumber::DeviceIOError,
       ErrorNumber::DeviceIOError},
      {"a lease held by another program", EWOULDBLOCK, ErrorNumber::PermissionDenied,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"no free handle in the process", EMFILE, ErrorNumber::TooManyFiles,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"no free handle in the system", ENFILE, ErrorNumber::TooManyFiles,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"a name too long", ENAMETOOLONG, ErrorNumber::BadFileName, ErrorNumber::DeviceIOError,
       ErrorNumber::DeviceIOError},
      {"a device that is not there", ENXIO, ErrorNumber::DeviceUnavailable,
       ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError},
      {"a device failure", EIO, ErrorNumber::DeviceIOError, ErrorNumber::DeviceIOError,
       ErrorNumber::DeviceIOError},
      {"anything else", EOVERFLOW, ErrorNumber::TooManyFiles, ErrorNumber::DeviceIOError,
       ErrorNumber::DeviceIOError},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(error_for_failed_open(row.error_code), row.open) << "open: " << row.why;
    EXPECT_EQ(error_for_failed_write(row.error_code), row.write) << "write: " << row.why;
    EXPECT_EQ(error_for_failed_close(row.error_code), row.close) << "close: " << row.why;
  }
}

TEST(PosixFileSystem, RefusesToOpenWhatCannotBeWritten) {
  TemporaryFolder folder;
  // Used by two rows below: as a file in the place of a folder, and as the name that would remain
  // if a NUL cut the longer one.
  testing::write_file_bytes(folder.file("plain"), "x");
  std::filesystem::create_directory(folder.path() / "sub");
  // Opening a pipe for writing normally blocks until a reader comes. With O_NONBLOCK, POSIX has
  // the open fail with ENXIO instead, the code that the table above maps to DeviceUnavailable.
  ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
  struct Row {
    const char* why;
    std::string name;
    ErrorNumber error;
  };
  // The paths bring about real failures: a missing folder, a file used as a folder, a folder used
  // as a file. The name of 300 letters exceeds the 255 bytes that common file systems allow for
  // one part. The NUL is added as a string of length 1, because a literal would end at it.
  const std::vector<Row> rows = {
      {"a folder that does not exist", folder.file("missing/res.txt"), ErrorNumber::PathNotFound},
      {"a file taken for a folder", folder.file("plain/res.txt"), ErrorNumber::PathNotFound},
      {"a folder", folder.file("sub"), ErrorNumber::PathFileAccessError},
      {"a pipe that nobody reads, instead of waiting forever", folder.file("pipe"),
       ErrorNumber::DeviceUnavailable},
      {"a name part longer than the system allows", folder.file(std::string(300, 'r')),
       ErrorNumber::BadFileName},
      {"a NUL, which would cut the name short", folder.file("plain") + std::string(1, '\0') + "x",
       ErrorNumber::BadFileName},
      {"an empty name", "", ErrorNumber::BadFileName},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_RUN_TIME_ERROR(open_and_close(row.name), row.error);
  }
  // Opening for writing empties a file, so a name cut at the NUL would have cost this one its "x".
  EXPECT_EQ(read_file_bytes(folder.file("plain")), "x") << "the file under the NUL is untouched";
}

TEST(PosixFileSystem, RefusesReadOnlyFilesAndFolders) {
  TemporaryFolder folder;
  // The user nobody must be able to reach the files inside.
  using std::filesystem::perms;
  // Others need the execute permission on this folder to reach a path inside it. Without it the
  // child would be refused here, and the checks below would pass for the wrong reason.
  std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_read |
                                                  perms::group_exec | perms::others_read |
                                                  perms::others_exec);
  const std::string read_only_file = folder.file("read-only.txt");
  testing::write_file_bytes(read_only_file, "old");
  std::filesystem::permissions(read_only_file, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
  const auto read_only_folder = folder.path() / "read-only";
  std::filesystem::create_directory(read_only_folder);
  // Reading and searching stay allowed and only writing is missing, so the refusal comes from
  // creating the new file and not from looking up its path.
  std::filesystem::permissions(
      read_only_folder,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
          std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
          std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  // Under root the child becomes nobody. Under another user it stays that user, who owns the file
  // but has no write permission on it either.
  EXPECT_EQ(error_number_in_child([&] { open_and_close(read_only_file); }, true),
            static_cast<int>(ErrorNumber::PathFileAccessError))
      << "a read-only file";
  // The refused open must not have emptied the file.
  EXPECT_EQ(read_file_bytes(read_only_file), "old");
  EXPECT_EQ(
      error_number_in_child([&] { open_and_close((read_only_folder / "new").string()); }, true),
      static_cast<int>(ErrorNumber::PathFileAccessError))
      << "a folder that refuses a new file";
  EXPECT_FALSE(std::filesystem::exists(read_only_folder / "new"));
}

TEST(PosixFileSystem, RefusesAProgramThatIsRunning) {
  TemporaryFolder folder;
  const std::string program = folder.file("sleeper");
  // A copy in the test's own folder, so that the attempts to open a program for writing never
  // touch the system's file.
  std::filesystem::copy_file("/bin/sleep", program);
  pid_t sleeper = 0;
  char* const arguments[] = {const_cast<char*>("sleeper"), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&sleeper, program.c_str(), nullptr, nullptr, arguments, environ), 0);
  // Until the program has started, the file is not yet in use.
  int error = 0;
  // At most 200 tries with 10 ms between them, about 2 seconds, well within the 30 seconds that
  // the program sleeps. The probe opens without O_TRUNC, so a try that succeeds leaves the
  // program's contents as they are.
  for (int attempt = 0; attempt < 200; ++attempt) {
    const int probe = open(program.c_str(), O_WRONLY);
    if (probe >= 0) {
      close(probe);
      usleep(10'000);
      continue;
    }
    // Saved at once, because a later call may overwrite errno.
    error = errno;
    break;
  }
  // Only with this code is the file known to be in use. In the other cases the check is left out
  // and the test is skipped at its end.
  if (error == ETXTBSY) {
    EXPECT_RUN_TIME_ERROR(open_and_close(program), ErrorNumber::PermissionDenied);
  }
  // The program is stopped and reaped before the skip below, since GTEST_SKIP returns from the
  // test and would leave it running.
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
  if (error != ETXTBSY) GTEST_SKIP() << "this system lets a running program be written";
}

TEST(PosixFileSystem, RefusesWhenNoHandleIsFree) {
#if defined(__SANITIZE_ADDRESS__)
  // UndefinedBehaviorSanitizer checks the error object as it is thrown by
  // opening a pipe, which fails without free handles and is then reported
  // as a fault of the object itself.
  GTEST_SKIP() << "the sanitizers need free handles of their own";
#endif
  TemporaryFolder folder;
  const std::string name = folder.file("res.txt");
  // The limit is lowered in a child, because the test process needs handles itself for the tests
  // that follow.
  EXPECT_EQ(error_number_in_child([&] {
              struct rlimit handles = {};
              if (getrlimit(RLIMIT_NOFILE, &handles) != 0) _exit(253);
              // A soft limit of 0 refuses each new handle, while those already open keep working.
              // The hard limit is passed back as it was.
              const struct rlimit no_handles = {0, handles.rlim_max};
              if (setrlimit(RLIMIT_NOFILE, &no_handles) != 0) _exit(253);
              open_and_close(name);
            }),
            static_cast<int>(ErrorNumber::TooManyFiles));
}

TEST(PosixFileSystem, FullDeviceIsDiskFull) {
  PosixFileSystem file_system;
  // Linux lets this device be opened, but writes to it fail with ENOSPC. The error is expected
  // from the write itself, not put off until the close.
  auto file = file_system.open_for_writing("/dev/full");
  EXPECT_RUN_TIME_ERROR(file->write(bytes_of(std::string(512, 'a'))), ErrorNumber::DiskFull);
}

TEST(PosixFileSystem, ShortWriteIsDiskFullAndKeepsWhatWasStored) {
  TemporaryFolder folder;
  const std::string name = folder.file("res.txt");
  // The file may not grow past 1000 bytes: the second block of 512 stores
  // only 488 of its bytes, and the next try stores none.
  EXPECT_EQ(error_number_in_child([&] {
              // Passing the size limit raises SIGXFSZ, which by default kills the process, and the
              // parent would then see 255. With the signal ignored, the write fails with EFBIG
              // instead, which counts as DiskFull.
              signal(SIGXFSZ, SIG_IGN);
              const struct rlimit limit = {1000, 1000};
              if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(253);
              PosixFileSystem file_system;
              auto file = file_system.open_for_writing(name);
              file->write(bytes_of(std::string(512, 'a')));
              file->write(bytes_of(std::string(512, 'b')));
            }),
            static_cast<int>(ErrorNumber::DiskFull));
  // The file is read after the child has ended: 512 + 488 = 1000 bytes, so the error neither
  // removed the file nor took back the part that fitted.
  EXPECT_EQ(read_file_bytes(name), std::string(512, 'a') + std::string(488, 'b'));
}

TEST(PosixFileSystem, WritesAndReplaces) {
  TemporaryFolder folder;
  const std::string name = folder.file("res.txt");
  // Far longer than the 12 bytes written below, so any old content left behind would show in the
  // comparison.
  testing::write_file_bytes(name, std::string(2000, 'o'));
  PosixFileSystem file_system;
  auto file = file_system.open_for_writing(name);
  // The second write must go on where the first one ended, not start again at the beginning of the
  // file.
  file->write(bytes_of("first "));
  file->write(bytes_of("second"));
  file->close();
  EXPECT_EQ(read_file_bytes(name), "first second");
  // Created with the permissions the user's umask leaves, never executable.
  const auto permissions = std::filesystem::status(name).permissions();
  EXPECT_EQ(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
  EXPECT_NE(permissions & std::filesystem::perms::owner_write, std::filesystem::perms::none);
}

}  // namespace
}  // namespace talvorin
