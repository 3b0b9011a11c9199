#include "support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace talvorin::testing {

std::filesystem::path built_program() { return TALVORIN_BINARY; }

namespace {

void make_pipe(int ends[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> built_program_launcher() { return words_of(TALVORIN_PROGRAM_LAUNCHER); }

ProgramRun run_talvorin(const ProgramRequest& request) {
  int input[2], output[2], error[2];
  make_pipe(input);
  make_pipe(output);
  make_pipe(error);

  std::vector<std::string> words = request.launcher;
  words.push_back(request.binary.string());
  words.insert(words.end(), request.arguments.begin(), request.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // The program starts with the default signal handling, whatever this
    // process ignores (SIGPIPE, below, after an earlier run).
    signal(SIGPIPE, SIG_DFL);
    if (request.standard_input) {
      dup2(input[0], 0);
    } else {
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, 0);
    }
    dup2(output[1], 1);
    dup2(error[1], 2);
    if (chdir(request.working_folder.c_str()) != 0) _exit(126);
    if (request.file_size_limit_bytes) {
      const rlimit limit = {*request.file_size_limit_bytes, *request.file_size_limit_bytes};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (request.user_id) {
      if (setgroups(0, nullptr) != 0 || setgid(*request.user_id) != 0 ||
          setuid(*request.user_id) != 0) {
        _exit(124);
      }
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(input[0]);
  close(output[1]);
  close(error[1]);
  if (request.standard_output_closed) {
    close(output[0]);
    output[0] = -1;
  }

  // Feed standard input while reading both outputs, so no pipe fills up.
  std::string pending = request.standard_input.value_or("");
  int input_fd = input[1];
  if (pending.empty()) {
    close(input_fd);
    input_fd = -1;
  }
  if (input_fd >= 0) fcntl(input_fd, F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);

  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + request.time_bound;
  int open_outputs = output[0] >= 0 ? 2 : 1;
  while (open_outputs > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      run.timed_out = true;
      break;
    }
    pollfd fds[3] = {{output[0], POLLIN, 0}, {error[0], POLLIN, 0}, {input_fd, POLLOUT, 0}};
    const int count = poll(fds, input_fd >= 0 ? 3 : 2, static_cast<int>(left.count()));
    if (count < 0 && errno == EINTR) continue;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = read(fds[k].fd, buffer, sizeof buffer);
      if (got > 0) {
        (k == 0 ? run.standard_output : run.standard_error)
            .append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[k].fd);
        (k == 0 ? output[0] : error[0]) = -1;
        --open_outputs;
      }
    }
    if (input_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t put = write(input_fd, pending.data(), pending.size());
      if (put > 0) pending.erase(0, static_cast<std::size_t>(put));
      if (put < 0 || pending.empty()) {
        close(input_fd);
        input_fd = -1;
      }
    }
  }
  for (int fd : {input_fd, output[0], error[0]}) {
    if (fd >= 0) close(fd);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.largest_resident_kib = static_cast<std::uint64_t>(usage.ru_maxrss);
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.killed_by_signal = WTERMSIG(status);
  return run;
}

std::optional<std::string> file_contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

ProgramRun run_key_script(const std::filesystem::path& folder, const std::string& script,
                          const std::vector<std::string>& options, ProgramRequest request,
                          const std::string& command) {
  namespace fs = std::filesystem;
  const fs::path keys = folder / kKeyScriptName;
  std::ofstream(keys, std::ios::binary) << script;
  fs::permissions(keys, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  request.arguments.clear();
  if (!command.empty()) request.arguments.push_back(command);
  request.arguments.push_back("--display=none");
  request.arguments.push_back("--keys=" + keys.string());
  request.arguments.insert(request.arguments.end(), options.begin(), options.end());
  request.working_folder = folder;
  return run_talvorin(request);
}

}  // namespace talvorin::testing
