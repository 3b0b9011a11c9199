// UTF-8, as key scripts and terminals speak it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvorin::platform {

struct Utf8Decoded {
  enum class Status : unsigned char {
    Ok,         // `character` holds the code point, `length_bytes` its length
    Truncated,  // the bytes end inside a character: more may complete it
    Invalid,    // not UTF-8; `length_bytes` bytes are to be skipped
  };
  Status status = Status::Invalid;
  char32_t character = 0;
  std::size_t length_bytes = 1;
};

// Decodes the character at the start of `bytes` (which is not empty).
// Overlong forms, surrogates and code points above U+10FFFF are invalid.
Utf8Decoded decode_utf8(std::string_view bytes);

void append_utf8(std::string& out, char32_t character);

}  // namespace talvorin::platform
