// CLI11 (Debian's libcli11-dev) reads the command line: a header-only
// library, so the same headers serve the native program, its 64-bit ARM
// cross build and the browser edition, with subcommand-free Apps made from
// our tables. It takes "--name=value" and "--name value", keeps unknown
// options and stray arguments aside in order (allow_extras) and collects
// every occurrence of an option; the words of each fault are ours, so that
// every command says the same. Three shapes it would read otherwise are
// settled before it sees them: "--name=" (CLI11 would take the next
// argument as the value: here it is the empty value), a flag given a value
// (which CLI11 takes as true or false), and short forms run together ("-hV",
// which CLI11 splits).
#include "platform/option_table.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>

namespace talvorin {

namespace {

// The pointer is into the caller's tables and lasts only as long as they do. The first match wins,
// and null means that no table has the name. An empty alias is skipped, so an empty name cannot
// match a row that has none.
const OptionRow* find_row(std::initializer_list<std::span<const OptionRow>> tables,
                          std::string_view name) {
  for (const std::span<const OptionRow> table : tables) {
    for (const OptionRow& row : table) {
      if (row.name == name || (!row.alias.empty() && row.alias == name)) return &row;
    }
  }
  return nullptr;
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string label_of(const OptionRow& row, std::string_view value) {
  std::string label;
  if (!row.alias.empty()) label.append(row.alias).append(", ");
  label.append(row.name);
  if (!value.empty()) label.append("=").append(value);
  return label;
}

}  // namespace

// Not given and given empty are the same fault here: "--name=" passes parse_options as an empty
// value and is refused only when it is asked for. The view points into this object's own strings.
std::string_view GivenOptions::value(std::string_view name) const {
  const std::vector<std::string>* given = values(name);
  if (given == nullptr || given->empty() || given->front().empty()) {
    throw OptionError{std::string(name) + " needs a value"};
  }
  return given->front();
}

const std::vector<std::string>* GivenOptions::values(std::string_view name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : &found->second;
}

// Works in three passes: the arguments become plain words, CLI11 sorts the words into options and
// extras, and the result is stored under each row's long name, whichever form was typed. The first
// fault found throws OptionError.
GivenOptions parse_options(std::initializer_list<std::span<const OptionRow>> tables,
                           std::span<const std::string_view> arguments) {
  // The shapes CLI11 would read otherwise, settled first, in order.
  std::vector<std::string> words;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionRow* row = argument.starts_with("-") ? find_row(tables, name) : nullptr;
    if (row == nullptr) {
      // "-hV" matches no row and is refused here, before CLI11 can split it. An unknown "-x" or
      // "--other" goes on and is refused among the extras below.
      if (argument.starts_with("-") && !argument.starts_with("--") && argument.size() > 2) {
        throw OptionError{"unknown option " + in_quotes(name)};
      }
      words.emplace_back(argument);
      continue;
    }
    // A row without a value word is a flag. Even "--flag=" is refused, since the equals sign alone
    // counts as giving a value.
    if (row->value.empty()) {
      if (equals != std::string_view::npos)
        throw OptionError{std::string(name) + " takes no value"};
      words.emplace_back(argument);
      continue;
    }
    words.emplace_back(name);
    if (equals != std::string_view::npos) {
      // Only the first equals sign splits: "--name=a=b" becomes the words "--name" and "a=b".
      words.emplace_back(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
      // Steps past the value, so a value that starts with a dash is not itself looked up as an
      // option.
      words.emplace_back(arguments[++i]);
    } else {
      throw OptionError{std::string(name) + " needs a value"};
    }
  }

  CLI::App app;
  app.allow_extras();
  // Removes CLI11's built-in help flag, which would clash with a --help row in the tables.
  app.set_help_flag();
  // CLI11 keeps references to these vectors until parsing ends. Map elements stay where they are
  // as more are added, which a growing vector's would not.
  std::map<std::string, std::vector<std::string>> values;
  std::map<std::string, CLI::Option*> flags;
  for (const std::span<const OptionRow> table : tables) {
    for (const OptionRow& row : table) {
      std::string names = std::string(row.name);
      if (!row.alias.empty()) names = std::string(row.alias) + "," + names;
      if (row.value.empty()) {
        flags[std::string(row.name)] = app.add_flag(names);
      } else {
        // One word for each occurrence, so the option does not swallow what follows. Repeats are
        // all kept, for the "given twice" check below to find.
        app.add_option(names, values[std::string(row.name)])
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      }
    }
  }
  // CLI11's parse of a vector takes the words from the back.
  std::reverse(words.begin(), words.end());
  try {
    app.parse(words);
  } catch (const CLI::ParseError& error) {
    throw OptionError{error.what()};
  }
  for (const std::string& extra : app.remaining()) {
    if (extra.starts_with("-")) {
      throw OptionError{"unknown option " + in_quotes(extra.substr(0, extra.find('=')))};
    }
    throw OptionError{"unexpected argument " + in_quotes(extra) + ": only options are taken"};
  }
  GivenOptions given;
  // Registration made an entry for every option with a value; those not given are empty and add
  // nothing, so values() returns null for them. "-o a --out=b", two forms of one row, counts as
  // twice.
  for (const auto& [name, taken] : values) {
    if (taken.size() > 1) throw OptionError{name + " is given twice"};
    for (const std::string& value : taken) given.add(name, value);
  }
  // A repeated flag is no fault and is recorded once.
  for (const auto& [name, option] : flags) {
    if (option->count() > 0) given.add(name, "");
  }
  return given;
}

// An optional row with alias -o, name --out and value FILE gives "[-o|--out=FILE]"; a required one
// has no brackets.
std::string usage_options(std::initializer_list<std::span<const OptionRow>> tables) {
  std::string usage;
  for (const std::span<const OptionRow> table : tables) {
    for (const OptionRow& row : table) {
      std::string item;
      if (!row.alias.empty()) item.append(row.alias).append("|");
      item.append(row.name);
      if (!row.value.empty()) item.append("=").append(row.value);
      if (!usage.empty()) usage += " ";
      usage += row.required ? item : "[" + item + "]";
    }
  }
  return usage;
}

std::string options_help(std::initializer_list<std::span<const OptionRow>> tables,
                         std::size_t column) {
  std::string help;
  const auto entry = [&help, column](const std::string& label, std::string_view text) {
    std::string line = "  " + label;
    bool first = true;
    std::size_t start = 0;
    // The "<=" lets an empty text run once, so that its label is still printed.
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string_view part = text.substr(start, end - start);
      // At least one space must part label and text. With column 20, a 17-character label (19 with
      // its indent) still fits; one of 18 gets a line of its own.
      if (first && line.size() + 1 > column) {
        help += line + "\n";
        line.clear();
      }
      if (line.size() < column) line.append(column - line.size(), ' ');
      help += line.append(part) + "\n";
      line.clear();
      first = false;
      start = end + 1;
    }
  };
  for (const std::span<const OptionRow> table : tables) {
    for (const OptionRow& row : table) {
      if (row.choices.empty()) {
        entry(label_of(row, row.value), row.help);
        continue;
      }
      if (!row.help.empty()) entry(label_of(row, row.value), row.help);
      for (const OptionChoice& choice : row.choices)
        entry(label_of(row, choice.value), choice.help);
    }
  }
  return help;
}

// The result is the position in `choices`, so the caller's list must keep the order it gives
// meaning to. The comparison is exact, case included.
std::size_t choice_value(std::string_view name, std::string_view value,
                         std::initializer_list<std::string_view> choices) {
  std::size_t index = 0;
  for (const std::string_view choice : choices) {
    if (choice == value) return index;
    ++index;
  }
  std::string list;
  index = 0;
  for (const std::string_view choice : choices) {
    // Three choices read "a, b or c", two "a or b".
    if (index > 0) list += index + 1 == choices.size() ? " or " : ", ";
    list += choice;
    ++index;
  }
  throw OptionError{std::string(name) + " must be " + list + ", not " + in_quotes(value)};
}

int whole_value(std::string_view name, std::string_view value, int first, int last) {
  int result = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), result);
  // Must come before the next test, which would also catch an empty value but call it a bad
  // number.
  if (value.empty()) throw OptionError{std::string(name) + " needs a value"};
  // "12x" stops at the x and is refused here. A number too big for int is still read to its end,
  // so it goes on to the range message.
  if (end != value.data() + value.size() ||
      (error != std::errc() && error != std::errc::result_out_of_range)) {
    throw OptionError{std::string(name) + " needs a whole number, not " + in_quotes(value)};
  }
  // On overflow `result` stays 0, which may lie within the range, so the error is tested as well.
  if (error == std::errc::result_out_of_range || result < first || result > last) {
    out_of_range(name, value, "from " + std::to_string(first) + " to " + std::to_string(last));
  }
  return result;
}

// Always throws; whole_value relies on that to not return a bad number. `range` must read on from
// "must be", as "from 1 to 99" does.
void out_of_range(std::string_view name, std::string_view value, std::string_view range) {
  throw OptionError{std::string(name) + " must be " + std::string(range) + ", not " +
                    in_quotes(value)};
}

}  // namespace talvorin
