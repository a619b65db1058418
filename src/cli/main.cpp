// sgctl: every sign job from the command line.
#include "cli/sgctl.h"

int main(int argc, char *argv[])
{
    return sg::RunSgctl(argc, argv);
}
