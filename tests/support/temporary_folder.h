// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace talvorin::testing {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device entropy;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() /
              ("talvorin-test-" + std::to_string(entropy()) + std::to_string(entropy()));
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    // Read-only folders made by a test must become writable to be removed.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      if (entry.is_directory(ignored)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The whole contents of a file, as bytes.
inline std::string read_file_bytes(const std::string& name) {
  std::ifstream stream(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void write_file_bytes(const std::string& name, const std::string& bytes) {
  std::ofstream stream(name, std::ios::binary | std::ios::trunc);
  stream << bytes;
}

}  // namespace talvorin::testing
