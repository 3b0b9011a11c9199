// A program with one fault of each kind the sanitizer build must stop on,
// chosen by its argument; run by the tests of the asan build to show that a
// sanitizer's report fails the run (a non-zero status and the report on
// standard error), as it would in any test of the suite.
//
//   sanitizer_canary heap-overflow | use-after-free | signed-overflow | leak
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string_view fault = argv[1];
  // 6, from the argument, so that the compiler cannot see the faults at
  // build time: they happen at run time only.
  const int n = 6 + (argv[1][0] == '\x01' ? 1 : 0);
  if (fault == "heap-overflow") {
    int* values = new int[static_cast<unsigned>(n)];
    std::memset(values, 0, sizeof(int) * static_cast<unsigned>(n));
    const int read = values[n];
    delete[] values;
    return read;
  }
  if (fault == "use-after-free") {
    int* value = new int(n);
    delete value;
    return *value;
  }
  if (fault == "signed-overflow") {
    int big = INT_MAX - n / 2;
    big += n;
    std::printf("%d\n", big);
    return 0;
  }
  if (fault == "leak") {
    volatile char* lost = new char[static_cast<unsigned>(n) * 100];
    lost[0] = 1;
    lost = nullptr;
    return 0;
  }
  return 2;
}
