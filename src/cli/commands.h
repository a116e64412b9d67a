#pragma once

#include "cli/command_line.h"
#include "cli/utf8_output.h"

namespace pd::cli {

// Runs one of the commands that read a file and writes what the viewer would
// show to `out`. Throws the archive's failures (FileOpenError, EncodingError,
// Failure) after writing whatever the pane holds when they are raised.
void RunCommand(const CommandLine& line, Utf8Output& out);

}  // namespace pd::cli
