// The differential run by hand:
//   extended_differential [--count=N] [--seed=S] [--first=N] [--operation=NAME]
// runs N cases (default 10^6) of each operation (or of the one named) from
// seed S, prints each operation's cases and differences with the first
// difference's operands, and exits 1 when there was any.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numerics/extended_differential.h"

namespace {

// Matches by prefix, the equals sign included, and leaves value untouched when there is no match.
// An argument shorter than the name is no error, as substr stops at its end.
bool option(std::string_view argument, std::string_view name, std::string& value) {
  if (argument.substr(0, name.size()) != name) return false;
  value = std::string(argument.substr(name.size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace talvorin::differential;
  std::uint64_t count = 1'000'000;
  // The test uses the same seed and also starts at case 0, so its cases are the first ones of a
  // default run.
  std::uint64_t seed = 20261223;
  std::uint64_t first = 0;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    std::string value;
    if (option(argv[i], "--count=", value)) {
      count = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option(argv[i], "--seed=", value)) {
      seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option(argv[i], "--first=", value)) {
      // A reported case n is repeated alone with its seed and operation, --first=n and --count=1.
      first = std::strtoull(value.c_str(), nullptr, 10);
    } else if (option(argv[i], "--operation=", value)) {
      only = value;
    } else {
      std::fprintf(stderr, "usage: %s [--count=N] [--seed=S] [--first=N] [--operation=NAME]\n",
                   argv[0]);
      return 2;
    }
  }
  bool any = false;
  // Without a name there is nothing to look for, so the check after the loop can fail only for a
  // name that matches no entry.
  bool found = only.empty();
  for (const OperationName& operation : operations()) {
    if (!only.empty() && operation.name != only) continue;
    found = true;
    const auto start = std::chrono::steady_clock::now();
    const Report report = compare(operation.operation, seed, first, count);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The name is copied into a std::string because %s needs a terminating null, which a
    // string_view does not promise.
    std::printf("%-16s seed %llu: %llu cases, %llu differences, %.1f s\n",
                std::string(operation.name).c_str(), static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(report.cases),
                static_cast<unsigned long long>(report.differences), seconds);
    if (report.differences != 0) {
      std::printf("  first: %s\n", report.first_difference.c_str());
      any = true;
    }
    // Shows each operation's line as soon as it is done, even when the output goes to a pipe or
    // file.
    std::fflush(stdout);
  }
  // Status 2 marks a wrong command line, apart from 1 for differences found.
  if (!found) {
    std::fprintf(stderr, "no operation named %s\n", only.c_str());
    return 2;
  }
  return any ? 1 : 0;
}
