// Start-up of talvorin: the platform options, then the dialogue.
#include <cstdio>

int main() {
  std::puts("talvorin: the dialogue is not built yet.");
  return 0;
}
