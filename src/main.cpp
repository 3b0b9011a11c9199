// Start-up of talvorin: the command, else the dialogue.
//
// `talvorin NAME ...` runs one of the edition's commands (program_commands.h:
// `explore`, and `levels` and `spectrum` in the installed program), each
// with a command line of its own. Otherwise the command line is the
// dialogue's (app/dialogue_command.h), whose --help lists the commands.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "app/dialogue_command.h"
#include "program_commands.h"

int main(int argc, char** argv) {
  using namespace talvorin;

  if (argc > 1) {
    for (const ProgramCommand& command : program_commands()) {
      if (std::string_view(argv[1]) == command.name) return command.run(argc, argv);
    }
  }

  std::string commands;
  for (const ProgramCommand& command : program_commands()) {
    commands += "  talvorin " + std::string(command.name) +
                std::string(std::max<std::size_t>(2, 10 - command.name.size()), ' ') +
                std::string(command.summary) + "\n";
  }
  return run_dialogue_command(argc, argv, commands);
}
