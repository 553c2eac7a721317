/*
 * Calls a page function, then lists each file of a folder with its path, MIME type, size and data,
 * and last prints one file by path to set the exit status.
 */
#include <iostream>
#include "page.html.h"
#include "web.coutify.h"
int main()
{
    site::PrintPage();
    // Held in a variable so that begin() and end() below come from the same list.
    coutify::FileList files = site::web::Files();
    for (coutify::FileList::iterator it = files.begin(); it != files.end(); ++it)
        std::cout << it->path << ' ' << it->mime << ' ' << it->size << '\n' << it->data;
    return site::web::Print("/index.html") ? 0 : 1;
}
