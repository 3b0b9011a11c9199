// Where a front end hands out what its screen shows, as the arguments of
// its command that reopen that screen (`talvorin explore --l=1 --e=…`),
// so that a student's state can be passed on as a link or a command line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace talvorin {

// One argument of a command line, written --name=value.
struct CommandArgument {
  std::string name;   // without the dashes
  std::string value;  // empty for a flag, written --name
  friend bool operator==(const CommandArgument&, const CommandArgument&) = default;
};

class StateLink {
 public:
  virtual ~StateLink() = default;

  // Whether there is an address that follows the screen (the page's); the
  // native program has none, and a front end need not make the arguments
  // after each frame for it.
  virtual bool has_address() const = 0;

  // After a frame whose state differs from the one before: the arguments
  // of `talvorin <command>` that reopen it. The page's address follows
  // them, replacing the page's entry of the browser's history, never
  // adding one.
  virtual void follow(std::string_view command, std::span<const CommandArgument> arguments) = 0;

  // A key has asked for the command line that reopens the screen: it is
  // written on standard error (while the terminal shows the screen there,
  // once the terminal is given back). Returns the words that tell the user
  // where it went, for the screen.
  virtual std::string tell(std::string_view command_line) = 0;
};

}  // namespace talvorin
