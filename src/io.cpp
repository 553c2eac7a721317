// Reading a document as the pieces of its lines, or as its bytes, and whole writes.
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "io.h"
#include "statement.h"

void OpenStreams()
{
#ifdef _WIN32
    // Binary mode: the C runtime's text mode would drop CRs and stop at 0x1A
    // on its own, and double the CR of every line end we write.
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
#else
    // A reader that goes away must fail our writes, not kill the process.
    (void)signal(SIGPIPE, SIG_IGN);  // cannot fail for SIGPIPE and SIG_IGN
#endif
}

void OpenInput(Input *pInput, int fd, bool fBinary)
{
    pInput->fd = fd;
    pInput->iPos = pInput->iEnd = 0;
    pInput->iState = IN_OPEN;
    pInput->fBinary = fBinary;
}

#ifndef _WIN32
// After a failed call on fd: true when it is to be made again, once fd is ready.
static bool CanRetry(int fd, short iEvents)
{
    if (errno == EINTR)
        return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    struct pollfd pfd = { fd, iEvents, 0 };
    while (poll(&pfd, 1, -1) < 0)
        if (errno != EINTR)
            return false;
    return true;
}
#endif

long ReadIn(int fd, char *pBuf, int cb)
{
#ifdef _WIN32
    return _read(fd, pBuf, static_cast<unsigned>(cb));
#else
    for (;;) {
        ssize_t n = read(fd, pBuf, static_cast<size_t>(cb));
        if (n >= 0 || !CanRetry(fd, POLLIN))
            return n;
    }
#endif
}

bool WriteOut(int fd, const char *pBuf, int cb)
{
    for (;;) {
#ifdef _WIN32
        long n = _write(fd, pBuf, static_cast<unsigned>(cb));
#else
        long n = write(fd, pBuf, static_cast<size_t>(cb));
        if (n < 0 && CanRetry(fd, POLLOUT))
            continue;
#endif
        if (n == cb)  // the usual case: all of it
            return true;
        if (n <= 0)  // a write of 0 bytes makes no progress: count it a failure
            return false;
        pBuf += n;
        cb -= static_cast<int>(n);
    }
}

// The bytes from pFrom to pTo, as an int: a block's length at most.
static int Count(const char *pFrom, const char *pTo)
{
    // Through size_t, so that the cast is needed, and none is useless, where ptrdiff_t is int.
    return static_cast<int>(static_cast<size_t>(pTo - pFrom));
}

// Ends the input at the block's first 0x1A and drops its CRs; returns its new length.
static int CleanBlock(Input *pInput, int cb)
{
    char *achBlock = pInput->achBlock;
    char *pEnd = static_cast<char *>(memchr(achBlock, 0x1A, static_cast<size_t>(cb)));
    if (pEnd != nullptr)
        pInput->iState = IN_ENDED;
    else
        pEnd = achBlock + cb;
    char *pOut = static_cast<char *>(memchr(achBlock, '\r', static_cast<size_t>(pEnd - achBlock)));
    if (pOut == nullptr)
        return Count(achBlock, pEnd);
    for (const char *p = pOut + 1; p < pEnd;) {
        const char *pCr = static_cast<const char *>(memchr(p, '\r', static_cast<size_t>(pEnd - p)));
        if (pCr == nullptr)
            pCr = pEnd;
        memmove(pOut, p, static_cast<size_t>(pCr - p));
        pOut += pCr - p;
        p = pCr + 1;
    }
    return Count(achBlock, pOut);
}

// Reads the next block of an open input, all of it taken.
static void ReadBlock(Input *pInput)
{
    long n = ReadIn(pInput->fd, pInput->achBlock, BLOCK_LEN);
    if (n <= 0)
        pInput->iState = n == 0 ? IN_ENDED : IN_FAILED;
    pInput->iPos = 0;
    pInput->iEnd = n <= 0 ? 0 : pInput->fBinary ? static_cast<int>(n) : CleanBlock(pInput, static_cast<int>(n));
}

int ReadLine(Input *pInput, char *szLineIn)
{
    int iLineLen = 0;
    int fEnd = PIECE_CUT;
    while (iLineLen < MAX_LEN - 1) {
        if (pInput->iPos == pInput->iEnd) {
            if (pInput->iState != IN_OPEN) {
                if (iLineLen == 0)
                    return -1;
                fEnd = 0;  // a last line without a line feed still counts
                break;
            }
            ReadBlock(pInput);
            continue;
        }

        // Take the bytes that fit, up to the first line feed.
        const char *pRun = pInput->achBlock + pInput->iPos;
        int iRoom = pInput->iEnd - pInput->iPos;
        if (iRoom > MAX_LEN - 1 - iLineLen)
            iRoom = MAX_LEN - 1 - iLineLen;
        const char *pLf = static_cast<const char *>(memchr(pRun, '\n', static_cast<size_t>(iRoom)));
        int iRun = pLf != nullptr ? Count(pRun, pLf) : iRoom;
        memcpy(szLineIn + iLineLen, pRun, static_cast<size_t>(iRun));
        iLineLen += iRun;
        pInput->iPos += iRun;
        if (pLf != nullptr) {
            pInput->iPos++;
            fEnd = PIECE_LF;
            break;
        }
    }
    szLineIn[iLineLen] = '\0';
    return fEnd;
}

int ReadChunk(Input *pInput, char *pBuf, int cbMax)
{
    int cb = 0;
    while (cb < cbMax) {
        if (pInput->iPos == pInput->iEnd) {
            if (pInput->iState != IN_OPEN)
                break;
            ReadBlock(pInput);
            continue;
        }
        const char *pRun = pInput->achBlock + pInput->iPos;
        int iRoom = pInput->iEnd - pInput->iPos;
        if (iRoom > cbMax - cb)
            iRoom = cbMax - cb;
        const char *pLf = static_cast<const char *>(memchr(pRun, '\n', static_cast<size_t>(iRoom)));
        int iRun = pLf != nullptr ? Count(pRun, pLf) + 1 : iRoom;
        memcpy(pBuf + cb, pRun, static_cast<size_t>(iRun));
        cb += iRun;
        pInput->iPos += iRun;
        if (pLf != nullptr)
            break;
    }
    return cb;
}
