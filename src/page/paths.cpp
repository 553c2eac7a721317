// The names of files made from other names, never cut short: a name that
// would not fit stops coutify-page, which writes nothing under a wrong one.
#include <cstdio>
#include <cstdlib>

#include "page.h"

void CheckPath(int cbWritten, size_t cbPath, const char *szPath)
{
    if (cbWritten >= 0 && static_cast<size_t>(cbWritten) < cbPath)
        return;
    (void)fprintf(stderr, "coutify-page: a path made from %s would be longer than %d bytes; use shorter names\n",
                  szPath, static_cast<int>(cbPath) - 1);
    exit(1);
}
