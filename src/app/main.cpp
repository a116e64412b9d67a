/*
 * Passes the program name to the start-up and returns its exit code.
 */
#include "app/startup.h"

int main(int /*argc*/, char** argv) { return pd::RunViewer(argv[0]); }
