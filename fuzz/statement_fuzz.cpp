// libFuzzer target for the statement builder: any content gives a statement
// that fits its buffer and that a compiler reads back as that content.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "coutify.h"

static void Check(bool f)
{
    if (!f)
        abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    char szLineIn[MAX_LEN];
    char szHTML[HTML_LEN];
    size_t iLen = cb < MAX_LEN - 1 ? cb : MAX_LEN - 1;
    memcpy(szLineIn, pData, iLen);
    szLineIn[iLen] = '\0';
    size_t iContent = strlen(szLineIn);  // the content ends at the first NUL

    int iOut = BuildStatement(szLineIn, szHTML);
    Check(iOut >= 19 && iOut <= 2017 && (size_t)iOut == strlen(szHTML));
    Check(memcmp(szHTML, "cout << \"", 9) == 0);
    Check(memcmp(szHTML + iOut - 10, "\" << endl;", 10) == 0);

    // Undo the escapes: a backslash is always followed by '"', '\' or '?';
    // no quote stands alone, and no "??" is followed by a trigraph tail.
    const char *pBody = szHTML + 9, *pEnd = szHTML + iOut - 10;
    char szBack[MAX_LEN];
    size_t iBack = 0;
    for (const char *p = pBody; p < pEnd; p++) {
        Check(*p != '"');
        if (p + 2 < pEnd && p[0] == '?' && p[1] == '?')
            Check(strchr("=/'()!<>-", p[2]) == nullptr);
        if (*p == '\\') {
            p++;
            Check(p < pEnd && (*p == '"' || *p == '\\' || *p == '?'));
        }
        Check(iBack < iContent);
        szBack[iBack++] = *p;
    }
    Check(iBack == iContent && memcmp(szBack, szLineIn, iContent) == 0);
    return 0;
}
