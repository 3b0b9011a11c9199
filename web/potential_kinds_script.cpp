// Writes the page's script of the potential kinds (numerics/potential_kinds.h)
// to the file named by its argument, at build time: the explorer form's
// choices and fields, the address's names and the refusals' words are all
// made from it, so that the page knows the kinds the program knows.
//
//   Module.talvorinPotentialKinds = {
//     kinds: [{ number, name, parameters: [{ name, label }, …] }, …],
//     names: ['z', 'a', …],        every kind's parameters, each once, Z first
//     labels: { z: 'Z, carga nuclear', … },
//     whys: [[english, spanish], …],  a sign rule's words, as the program and as the page
//   };
#include <cstdio>
#include <string>
#include <string_view>

#include "numerics/potential_kinds.h"

namespace {

using talvorin::PotentialKind;
using talvorin::PotentialParameterInfo;

// A JavaScript string literal of UTF-8 text.
std::string quoted(std::string_view text) {
  std::string literal = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal + "'";
}

std::string field_name(const PotentialParameterInfo& parameter) {
  return std::string(parameter.option.substr(2));
}

std::string script() {
  std::string text =
      "// Made at build time from the program's table of potential kinds.\n"
      "'use strict';\n\nModule.talvorinPotentialKinds = {\n  kinds: [\n";
  for (const PotentialKind& kind : talvorin::potential_kinds()) {
    text += "    { number: '" + std::to_string(kind.number) + "', name: " + quoted(kind.page_name) +
            ", parameters: [";
    for (const PotentialParameterInfo& parameter : kind.parameters) {
      text += "{ name: " + quoted(field_name(parameter)) +
              ", label: " + quoted(parameter.page_label) + " }, ";
    }
    text += "] },\n";
  }
  text += "  ],\n  names: [";
  for (const PotentialParameterInfo* parameter : talvorin::every_potential_parameter())
    text += quoted(field_name(*parameter)) + ", ";
  text += "],\n  labels: {\n";
  for (const PotentialParameterInfo* parameter : talvorin::every_potential_parameter())
    text += "    " + field_name(*parameter) + ": " + quoted(parameter->page_label) + ",\n";
  text += "  },\n  whys: [\n";
  for (const PotentialParameterInfo* parameter : talvorin::every_potential_parameter()) {
    if (parameter->wrong_sign.english.empty()) continue;
    text += "    [" + quoted(parameter->wrong_sign.english) + ",\n      " +
            quoted(parameter->wrong_sign.page) + "],\n";
  }
  return text + "  ],\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: potential_kinds_script FILE.js\n", stderr);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const std::string text = script();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written ? 0 : 1;
}
