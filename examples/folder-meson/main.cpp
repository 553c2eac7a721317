// Prints every file of web/, in the order of their paths, through what
// coutify-page writes for the folder; with a path, that file alone.
#include "web.coutify.h"

int main(int argc, char **argv)
{
    if (argc > 1)
        return site::web::Print(argv[1]) ? 0 : 1;
    coutify::FileList files = site::web::Files();
    for (coutify::FileList::iterator it = files.begin(); it != files.end(); ++it)
        site::web::Print(it->path);
    return 0;
}
