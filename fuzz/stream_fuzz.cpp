// libFuzzer target for the whole program: the input goes to its standard
// input, its standard output is compared with the statements that the
// conversion rules give for that input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "coutify.h"

int CoutifyMain();  // the program's main, renamed when built for this target

static void Check(bool f)
{
    if (!f)
        abort();
}

static int MemFile(const char *szName, const uint8_t *pData, size_t cb)
{
    int fd = memfd_create(szName, 0);
    Check(fd >= 0 && write(fd, pData, cb) == (ssize_t)cb && lseek(fd, 0, SEEK_SET) == 0);
    return fd;
}

// The contents the statements must hold: up to the first 0x1A, CRs dropped,
// split at line feeds and every 999 bytes, each cut at its first NUL.
static std::vector<std::string> Expected(const uint8_t *pData, size_t cb)
{
    std::string sText;
    for (size_t i = 0; i < cb && pData[i] != 0x1A; i++)
        if (pData[i] != '\r')
            sText += (char)pData[i];
    std::vector<std::string> asOut;
    for (size_t iStart = 0; iStart < sText.size();) {
        size_t iLf = sText.find('\n', iStart);
        bool fEnded = iLf != std::string::npos;  // by a line feed
        std::string sLine = sText.substr(iStart, fEnded ? iLf - iStart : std::string::npos);
        size_t i = 0;
        do {
            std::string sPiece = sLine.substr(i, 999);
            asOut.push_back(sPiece.substr(0, sPiece.find('\0')));
            i += 999;
        } while (i < sLine.size() || (i == sLine.size() && fEnded));
        iStart = fEnded ? iLf + 1 : sText.size();
    }
    return asOut;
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

    std::string sWant;
    char szLineIn[MAX_LEN], szHTML[HTML_LEN];
    for (const std::string &sLine : Expected(pData, cb)) {
        memcpy(szLineIn, sLine.c_str(), sLine.size() + 1);
        sWant.append(szHTML, (size_t)BuildStatement(szLineIn, szHTML));
        sWant += "\r\n";
    }
    off_t iGot = lseek(fdOut, 0, SEEK_END);
    std::string sGot((size_t)iGot, '\0');
    Check(pread(fdOut, &sGot[0], sGot.size(), 0) == (ssize_t)iGot);
    Check(sGot == sWant);
    close(fdIn);
    close(fdOut);
    return 0;
}
