// What the native targets (x86-64 and 64-bit ARM) choose where a target's
// instructions or its loader make a difference. Each target has one such
// header; the build puts the one of its target on the include path (the
// browser edition's is web/toolchain/target_choices.h).
#pragma once

namespace talvorin::target {

// The processor makes 128-bit products, quotients and shifts from a few of
// its own instructions: the software Extended uses the compiler's 128-bit
// arithmetic as it stands.
inline constexpr bool kWideIntegersInHalves = false;

// Threads: the explorer searches its ladder on a thread of its own.
inline constexpr bool kBackgroundThreads = true;

}  // namespace talvorin::target

// A stage of the dialogue (dialogue/dialogue_flow.h): a function like any
// other, which the compiler may inline into the flow.
#define TALVORIN_DIALOGUE_STAGE
