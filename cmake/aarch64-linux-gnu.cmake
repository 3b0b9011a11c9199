# Cross build for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu). The libraries come from Debian's arm64 -dev
# packages installed through multiarch (/usr/lib/aarch64-linux-gnu, found
# through CMAKE_LIBRARY_ARCHITECTURE and the cross pkg-config); the headers
# they share with the host live in /usr/include. The built programs, the
# tests among them, run under qemu's user-mode emulator, with the arm64 C
# library of multiarch (/lib/ld-linux-aarch64.so.1) as their loader.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Only the arm64 packages' .pc files: never the host's.
find_program(PKG_CONFIG_EXECUTABLE NAMES aarch64-linux-gnu-pkg-config REQUIRED)

find_program(TALVORIN_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TALVORIN_QEMU_AARCH64})
