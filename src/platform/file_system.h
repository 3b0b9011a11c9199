// The file system as the results file uses it: create or replace a named
// file, write its bytes front to back, close it.
//
// Each call either does all it was asked or raises the run-time error that
// names the failure (Subsystem::Results); nothing is returned as a code.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace talvorin {

class OutputFile {
 public:
  // A file destroyed without close() (given up after a failure) is closed
  // without any report.
  virtual ~OutputFile() = default;

  // Called for every full block and for the rest at the close: appends the
  // bytes after those written before. Storing fewer bytes than given raises
  // "Disk full"; the bytes stored before a failure stay in the file.
  virtual void write(std::span<const std::uint8_t> bytes) = 0;

  // Called once, at the program's end. Raises when the system reports a
  // failure; the file is closed either way.
  virtual void close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Called once, by the results file: opens `name` for writing, relative to
  // the current folder unless it starts with "/". An existing file is
  // replaced (emptied), a missing one is created.
  virtual std::unique_ptr<OutputFile> open_for_writing(const std::string& name) = 0;
};

}  // namespace talvorin
