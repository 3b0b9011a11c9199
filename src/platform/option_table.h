// A command's options as one table, from which its command line is parsed
// (by CLI11), its usage line and its --help are made, and the faults of a
// command line are told in the same words for every command.
//
//   parse_options()  the arguments against the table: each option's values
//                    as typed, or an OptionError for an unknown option, an
//                    argument that is no option, a missing value, a value
//                    given to a flag or an option given twice;
//   then the command reads each value, through the readers below for the
//   faults they share (a choice, a whole number, a number out of range).
#pragma once

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talvorin {

// One value of an option with a help text of its own (--display=window).
struct OptionChoice {
  std::string_view value;
  std::string_view help;
};

// One option of a command's table.
struct OptionRow {
  std::string_view name;                       // "--display"
  std::string_view value;                      // what it takes, as the usage shows it ("FILE",
                                               // "auto|window|terminal|none"); empty for a flag
  std::string_view help;                       // lines of help, '\n' between them
  std::string_view alias = {};                 // a short form ("-h"), for a flag
  bool required = false;                       // shown without brackets in the usage
  std::span<const OptionChoice> choices = {};  // help lines of its own for each value
};

// A fault of a command line: one line, without the program's name.
struct OptionError {
  std::string message;
};

// The options given: the values of each, as typed, in order (a flag's are
// empty).
class GivenOptions {
 public:
  bool has(std::string_view name) const { return values_.contains(std::string(name)); }
  // The value of an option that takes one and was given; an empty value is
  // "needs a value".
  std::string_view value(std::string_view name) const;
  void add(std::string_view name, std::string value) {
    values_[std::string(name)].push_back(std::move(value));
  }
  const std::vector<std::string>* values(std::string_view name) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> values_;
};

// Parses the arguments after the command's name against the tables. Throws
// OptionError.
GivenOptions parse_options(std::initializer_list<std::span<const OptionRow>> tables,
                           std::span<const std::string_view> arguments);

// "[--name=VALUE] …" for the usage line, in the tables' order.
std::string usage_options(std::initializer_list<std::span<const OptionRow>> tables);

// The help lines of the tables: each option (each of its values, where
// they have help of their own) at two blanks, its help from `column` on.
std::string options_help(std::initializer_list<std::span<const OptionRow>> tables,
                         std::size_t column);

// The shared faults of a value, each thrown as an OptionError:
//   "--x must be a, b or c, not 'v'"        the index of the value among choices
//   "--x needs a whole number, not 'v'"     whole_value
//   "--x must be from A to B, not 'v'"      whole_value, out of range
std::size_t choice_value(std::string_view name, std::string_view value,
                         std::initializer_list<std::string_view> choices);
int whole_value(std::string_view name, std::string_view value, int first, int last);
[[noreturn]] void out_of_range(std::string_view name, std::string_view value,
                               std::string_view range);

}  // namespace talvorin
