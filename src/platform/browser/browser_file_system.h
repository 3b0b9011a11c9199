// The file system of the browser edition: the page's own file system in
// memory, with the same rules and run-time errors as the POSIX one, and
// the results file offered to the user as a download, under the name typed,
// once the program has closed it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file_system.h"
#include "platform/posix/posix_file_system.h"

namespace talvorin {

class BrowserFileSystem final : public FileSystem {
 public:
  std::unique_ptr<OutputFile> open_for_writing(const std::string& name) override;

 private:
  PosixFileSystem files_;
};

// Hands `bytes` to the page, which offers them as a download named
// `file_name` (its last path component) of type `media_type`.
void offer_download(const std::string& file_name, std::span<const std::uint8_t> bytes,
                    const std::string& media_type);

}  // namespace talvorin
