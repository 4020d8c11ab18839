// Program entry of the editions: the command line first (it may end the program: --help,
// --list-ports, a bad argument), then everything happens in ovi27_main, which tests call directly.
#include "cli/edition.h"
#include "ovi27/ovi27.h"

int main(int argc, char** argv)
{
    const int fine = EditionCommandLine(argc, argv);
    if (fine >= 0) return fine;
    return ovi27_main();
}
