// The statement builder: one line of content in, one C++ statement out.
#include <cstring>

#include "coutify.h"

// "??" and one of these make a trigraph, which C++98/11/14 compilers replace
// even inside a string literal ("??/" is a backslash); a "\?" in the middle
// keeps it apart.
static bool IsTrigraphTail(char ch)
{
    return ch != '\0' && strchr("=/'()!<>-", ch) != nullptr;
}

int BuildStatement(const char *szLineIn, char *szHTML)
{
    char *pOut = szHTML;
    memcpy(pOut, "cout << \"", 9);
    pOut += 9;

    // Copy runs of plain bytes whole; only '"', '\' and '?' need a look.
    const char *pIn = szLineIn;
    for (;;) {
        size_t iRun = strcspn(pIn, "\"\\?");
        memcpy(pOut, pIn, iRun);
        pOut += iRun;
        pIn += iRun;
        if (*pIn == '\0')
            break;
        if (*pIn != '?' || (pIn > szLineIn && pIn[-1] == '?' && IsTrigraphTail(pIn[1])))
            *pOut++ = '\\';
        *pOut++ = *pIn++;
    }

    memcpy(pOut, "\" << endl;", 11);  // with its NUL
    return (int)(pOut - szHTML) + 10;
}
