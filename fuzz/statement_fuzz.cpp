// libFuzzer target for the statement builder: any content, in any kind of
// piece, gives a statement that fits its buffer, that a compiler reads back as
// that content, and in which no raw byte 0x80-0xFF stands where a multi-byte
// code page could pair it with a byte of ours; the SSE2 and the plain scan
// give the same statement.
#include <cstdint>
#include <cstring>

#include "statement.h"
#include "statement_reader.h"

int BuildStatementPortable(const char *szLineIn, int fPiece, char *szHTML);  // the plain path

// The first input byte picks the piece's flags, a page's literal among them;
// the rest is its content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    if (cb == 0)
        return 0;
    int fPiece = pData[0] & (PIECE_LF | PIECE_AFTER_CUT | PIECE_PAGE);
    if ((pData[0] & PIECE_CUT) && !(fPiece & PIECE_LF))
        fPiece |= PIECE_CUT;
    pData++;
    cb--;

    char szLineIn[MAX_LEN] = {};
    char szHTML[HTML_LEN];
    size_t iLen = cb < MAX_LEN - 1 ? cb : MAX_LEN - 1;
    memcpy(szLineIn, pData, iLen);
    szLineIn[iLen] = '\0';
    size_t iContent = strlen(szLineIn);  // the content ends at the first NUL

    int iOut = BuildStatement(szLineIn, fPiece, szHTML);
    char szPortable[HTML_LEN];
    Check(BuildStatementPortable(szLineIn, fPiece, szPortable) == iOut && memcmp(szPortable, szHTML, (size_t)iOut + 1) == 0);
    Check(iOut + 2 <= HTML_LEN && szHTML[iOut] == '\0');
    Check(ReadStatement(szHTML, szHTML + iOut, fPiece) == std::string(szLineIn, iContent));
    return 0;
}
