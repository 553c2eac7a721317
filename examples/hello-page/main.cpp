// Prints page.html, which coutify turned into the function site::PrintPage.
// With --via-string it prints the page into a std::ostringstream first.
#include <cstring>
#include <iostream>
#include <sstream>

#include "page.html.h"

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "--via-string") == 0) {
        std::ostringstream page;
        site::PrintPage(page);
        std::cout << page.str();
    } else {
        site::PrintPage();
    }
    return 0;
}
