// Program entry of the editions: the command line first (it may end the program: --help,
// --list-ports, a bad argument), then everything happens in ovi27_main, which tests call directly.
#include "cli/edition.h"
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"

int main(int argc, char** argv)
{
    EditionOptions opzioni;
    const int fine = EditionCommandLine(argc, argv, &opzioni);
    if (fine >= 0) return fine;
    if (opzioni.no_restore_points) punti_ripristino = 0;
    return ovi27_main();
}
