// What the browser edition chooses where its WebAssembly and the browser's
// compiler make a difference (the native targets' choices are in
// src/base/target/native/target_choices.h).
#pragma once

namespace talvorin::target {

// WebAssembly has 64-bit products but none giving 128 bits, and no 128-bit
// shift or division: the compiler's own 128-bit arithmetic there is a call
// of its run-time library. The software Extended forms those from 64-bit
// halves instead, the same numbers in a few instructions.
inline constexpr bool kWideIntegersInHalves = true;

// The page runs on one thread (a page opened from a file cannot have
// shared memory for more): the explorer searches its ladder between keys.
inline constexpr bool kBackgroundThreads = false;

}  // namespace talvorin::target

// A stage of the dialogue (dialogue/dialogue_flow.h) stays a function of its
// own: the browser compiles each function when it is first called, so the
// first prompt waits only for the stages before it. LLVM's inliner would
// make the flow one function, compiled whole before the first prompt;
// Binaryen's is held back by the page's link options (web/CMakeLists.txt).
#define TALVORIN_DIALOGUE_STAGE [[gnu::noinline]]
