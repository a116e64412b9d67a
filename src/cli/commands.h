#pragma once

#include "cli/command_line.h"
#include "cli/utf8_output.h"

namespace pd::cli {

// Loads the file and runs the command's entry (one that reads a file),
// writing what the viewer would show to `out`. Throws the archive's failures (FileOpenError, EncodingError,
// Failure) after writing whatever the pane holds when they are raised.
void RunCommand(const CommandLine& line, Utf8Output& out);

}  // namespace pd::cli
