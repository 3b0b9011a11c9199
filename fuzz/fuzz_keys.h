// What the fuzz targets share: the bytes of an input as keys, and the check
// that stops the run on a broken rule.
//
// A byte is the key that gives that character code, except that 0 starts a
// two-byte key: 0 then 255 is Ctrl+Break, 0 then 254 is the character 0, and
// 0 then any other byte is the extended key of that scan code. With
// `line_feed_is_enter` a line feed is Enter, so that a seed input can be an
// answer a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/key.h"

namespace talvorin::fuzzing {

inline void check(bool condition) {
  if (!condition) std::abort();
}

inline std::vector<Key> decode_keys(const std::uint8_t* data, std::size_t size,
                                    bool line_feed_is_enter = false) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      const std::uint8_t next = data[++i];
      keys.push_back(next == 255   ? Key::ctrl_break()
                     : next == 254 ? Key::character(0)
                                   : Key::extended(next));
    } else {
      keys.push_back(Key::character(line_feed_is_enter && data[i] == '\n' ? 13 : data[i]));
    }
  }
  return keys;
}

}  // namespace talvorin::fuzzing
