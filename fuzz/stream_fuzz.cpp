// libFuzzer target for the whole program: the input goes to its standard
// input, and its standard output, read back as a compiler reads the
// statements, must print that input after the text rules: CRs dropped, the
// input ended at its first 0x1A, a statement per line and per 999 bytes of a
// line, each cut at its first NUL.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "statement.h"
#include "statement_reader.h"

int CoutifyMain();  // the program's main, renamed when built for this target

static int MemFile(const char *szName, const uint8_t *pData, size_t cb)
{
    int fd = memfd_create(szName, 0);
    Check(fd >= 0 && write(fd, pData, cb) == (ssize_t)cb && lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

struct Piece {
    std::string sContent;
    int fPiece;
};

// The pieces the statements must hold: up to the first 0x1A, CRs dropped,
// split at line feeds and every 999 bytes, each cut at its first NUL, with
// how each ended and whether the one before was cut.
static std::vector<Piece> Expected(const uint8_t *pData, size_t cb)
{
    std::string sText;
    for (size_t i = 0; i < cb && pData[i] != 0x1A; i++)
        if (pData[i] != '\r')
            sText += (char)pData[i];
    std::vector<Piece> aOut;
    int fAfterCut = 0;
    for (size_t iStart = 0; iStart < sText.size();) {
        size_t iLf = sText.find('\n', iStart);
        bool fEnded = iLf != std::string::npos;  // by a line feed
        std::string sLine = sText.substr(iStart, fEnded ? iLf - iStart : std::string::npos);
        size_t i = 0;
        do {
            std::string sPiece = sLine.substr(i, 999);
            int fEnd = sPiece.size() == 999 ? PIECE_CUT : fEnded ? PIECE_LF : 0;
            aOut.push_back({sPiece.substr(0, sPiece.find('\0')), fEnd | fAfterCut});
            fAfterCut = fEnd == PIECE_CUT ? PIECE_AFTER_CUT : 0;
            i += 999;
        } while (i < sLine.size() || (i == sLine.size() && fEnded));
        iStart = fEnded ? iLf + 1 : sText.size();
    }
    return aOut;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t cb)
{
    static int fdSavedIn = dup(0), fdSavedOut = dup(1);
    int fdIn = MemFile("in", pData, cb), fdOut = MemFile("out", nullptr, 0);
    dup2(fdIn, 0);
    dup2(fdOut, 1);
    int iStatus = CoutifyMain();
    dup2(fdSavedIn, 0);
    dup2(fdSavedOut, 1);
    Check(iStatus == 0);

    off_t iGot = lseek(fdOut, 0, SEEK_END);
    std::string sGot((size_t)iGot, '\0');
    Check(pread(fdOut, &sGot[0], sGot.size(), 0) == (ssize_t)iGot);

    // Each output line is one statement of the next piece, and prints it.
    size_t iLine = 0;
    for (const Piece &piece : Expected(pData, cb)) {
        size_t iCrLf = sGot.find("\r\n", iLine);
        Check(iCrLf != std::string::npos);
        const char *pLine = sGot.data() + iLine;
        Check(ReadStatement(pLine, sGot.data() + iCrLf, piece.fPiece) == piece.sContent);
        iLine = iCrLf + 2;
    }
    Check(iLine == sGot.size());
    close(fdIn);
    close(fdOut);
    return 0;
}
