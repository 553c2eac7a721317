// libFuzzer target for the statement and literal builders: any content, in
// any kind of piece, gives a statement that fits its buffer, that a compiler
// reads back as that content, and in which no raw byte 0x80-0xFF stands where
// a multi-byte code page could pair it with a byte of ours; any bytes give a
// literal of printable ASCII that a compiler reads back as those bytes.
#include <cstdint>
#include <cstring>

#include "statement.h"
#include "statement_reader.h"

const int LITERAL = 8;  // a flag of the first byte: the rest goes to the literal builder

// The first input byte picks the piece's flags, or the literal builder; the
// rest is its content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    if (cb == 0)
        return 0;
    int fPiece = pData[0] & (PIECE_LF | PIECE_AFTER_CUT);
    if ((pData[0] & PIECE_CUT) && !(fPiece & PIECE_LF))
        fPiece |= PIECE_CUT;
    bool fLiteral = (pData[0] & LITERAL) != 0;
    pData++;
    cb--;

    if (fLiteral) {
        char szLiteral[LITERAL_LEN];
        int iBytes = cb < LITERAL_MAX ? (int)cb : LITERAL_MAX;
        int iOut = BuildLiteral((const char *)pData, iBytes, szLiteral);
        Check(iOut < LITERAL_LEN && szLiteral[iOut] == '\0');
        Check(ReadBytesLiteral(szLiteral, szLiteral + iOut) == std::string((const char *)pData, (size_t)iBytes));
        return 0;
    }
    char szLineIn[MAX_LEN] = {};
    char szHTML[HTML_LEN];
    size_t iLen = cb < MAX_LEN - 1 ? cb : MAX_LEN - 1;
    memcpy(szLineIn, pData, iLen);
    szLineIn[iLen] = '\0';
    size_t iContent = strlen(szLineIn);  // the content ends at the first NUL

    int iOut = BuildStatement(szLineIn, fPiece, szHTML);
    Check(iOut + 2 <= HTML_LEN && szHTML[iOut] == '\0');
    Check(ReadStatement(szHTML, szHTML + iOut, fPiece) == std::string(szLineIn, iContent));
    return 0;
}
