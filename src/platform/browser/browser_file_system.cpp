#include "platform/browser/browser_file_system.h"

#include <emscripten.h>

#include <filesystem>
#include <vector>

#include "platform/codepage/cp437.h"

namespace talvorin {

namespace {

// clang-format off
EM_JS(void, page_download, (const char* name, const std::uint8_t* bytes, int size,
                            const char* media_type), {
  Module.talvorinPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size),
                               UTF8ToString(media_type));
});
// clang-format on

// The file as the program writes it: its bytes are kept here and go into
// the page's file system (whose rules and failures are the program's) in
// one write when it is closed, and a successful close offers them. Each
// write into the page's file system is a call out of the module that
// copies into a growing array, and the program writes its results file in
// blocks of 512 bytes; reading the file back would cost more again.
class DownloadedFile final : public OutputFile {
 public:
  DownloadedFile(std::unique_ptr<OutputFile> file, std::string name)
      : file_(std::move(file)), name_(std::move(name)) {}

  void write(std::span<const std::uint8_t> bytes) override {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }

  void close() override {
    if (!bytes_.empty()) file_->write(bytes_);
    file_->close();
    // The name's bytes are code page 437 text, as the program typed them.
    std::string name;
    for (const char byte : std::filesystem::path(name_).filename().string()) {
      name += cp437_to_utf8(static_cast<std::uint8_t>(byte));
    }
    offer_download(name, bytes_, "text/plain");
  }

 private:
  std::unique_ptr<OutputFile> file_;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<OutputFile> BrowserFileSystem::open_for_writing(const std::string& name) {
  return std::make_unique<DownloadedFile>(files_.open_for_writing(name), name);
}

void offer_download(const std::string& file_name, std::span<const std::uint8_t> bytes,
                    const std::string& media_type) {
  page_download(file_name.c_str(), bytes.data(), static_cast<int>(bytes.size()),
                media_type.c_str());
}

}  // namespace talvorin
