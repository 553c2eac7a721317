// app icon | app text: prints that file.
#include <cstring>
#include "favicon.png.h"
#include "crlf-no-last-lf.txt.h"

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "icon") == 0)
        site::PrintIcon();
    else
        site::PrintText();
    return 0;
}
