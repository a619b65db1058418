#pragma once

namespace sg {

// The whole of sgctl: parses the command line, runs the command and returns the exit status
// (TExitCode). Makes the application object itself.
int RunSgctl(int argc, char **argv);

} // namespace sg
