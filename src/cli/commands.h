#pragma once

#include "cli/command_line.h"
#include "cli/utf8_output.h"

namespace pd::cli {

// Loads the file and runs the command's entry (one that reads a file),
// writing what the viewer would show to `out`. Throws the archive's failures (FileOpenError, EncodingError,
// Failure) after writing whatever the pane holds when they are raised.
// Gives the exit status: 0, or kExitNeedsALook.
int RunCommand(const CommandLine& line, Utf8Output& out);

// The exit status of an export --update that wrote what it could but left
// a page for the user to look at: one they edited, the new version beside it.
constexpr int kExitNeedsALook = 3;

}  // namespace pd::cli
