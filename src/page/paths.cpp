// The names of files made from other names, never cut short: a name that
// would not fit stops coutify-page, which writes nothing under a wrong one.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "page.h"

void MakePath(char *szPath, size_t cbPath, const char *szFormat, ...)
{
    va_list args;
    va_start(args, szFormat);
    int cb = vsnprintf(szPath, cbPath, szFormat, args);
    va_end(args);
    if (cb >= 0 && static_cast<size_t>(cb) < cbPath)
        return;
    (void)fprintf(stderr, "coutify-page: a path made from %s would be longer than %d bytes; use shorter names\n",
                  szPath, static_cast<int>(cbPath) - 1);
    exit(1);
}
