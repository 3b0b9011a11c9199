// The yardstick of the start-up benchmark: a bare C++ program that prints
// its version with the standard streams and exits (so it maps the C++
// run-time libraries, as the program does, and nothing else).
#include <iostream>

int main() {
  std::cout << "bare 1.0.0\n";
  return 0;
}
