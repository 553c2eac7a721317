// coutify: reads a document on standard input and writes, for each line,
// cout << "LINE" << endl; with the line's quotes, backslashes and trigraphs
// escaped. CRs on input are dropped, 0x1A ends the input, lines end in CR LF;
// a piece cut from a long line, and a last line without a line feed, get no endl.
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

#include "coutify.h"

const int BLOCK_LEN = 65536;  // input is read in blocks of this size

enum { IN_OPEN, IN_ENDED, IN_FAILED };  // state of standard input

// Puts both streams into the state the byte-level reads and writes below need.
static void OpenStreams()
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

#ifndef _WIN32
// After a failed call on fd: true when it should be made again, having
// waited for fd when it is a non-blocking descriptor that is not ready.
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

// Reads up to cb bytes of standard input into pBuf; returns the count read,
// 0 at the end of the input, or -1 when the read failed.
static long ReadIn(char *pBuf, int cb)
{
#ifdef _WIN32
    return _read(0, pBuf, static_cast<unsigned>(cb));
#else
    for (;;) {
        ssize_t n = read(0, pBuf, static_cast<size_t>(cb));
        if (n >= 0 || !CanRetry(0, POLLIN))
            return n;
    }
#endif
}

// Writes all cb > 0 bytes of pBuf to standard output; false when that failed.
static bool WriteOut(const char *pBuf, int cb)
{
    for (;;) {
#ifdef _WIN32
        long n = _write(1, pBuf, static_cast<unsigned>(cb));
#else
        long n = write(1, pBuf, static_cast<size_t>(cb));
        if (n < 0 && CanRetry(1, POLLOUT))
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

// Standard input, read ahead in blocks.
struct Input {
    char achBlock[BLOCK_LEN];
    int iPos, iEnd;  // achBlock[iPos .. iEnd) is read and not yet taken
    int iState;      // IN_OPEN, IN_ENDED or IN_FAILED
};

// The number of bytes from pFrom up to pTo, at most a block's. Through size_t,
// so that the cast is needed, and none is useless, where ptrdiff_t is int.
static int Count(const char *pFrom, const char *pTo)
{
    return static_cast<int>(static_cast<size_t>(pTo - pFrom));
}

// Applies the input rules to the block of cb bytes just read: the first 0x1A
// ends the input there, and every CR is squeezed out. Returns the new count.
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

// Reads the next piece of a line into szLineIn: its bytes up to a line feed,
// which is consumed, but at most MAX_LEN - 1 of them, then a NUL. Returns how
// the piece ended: PIECE_LF, PIECE_CUT, or 0 when the input ended it; -1 when
// the input had ended before the piece had any byte.
static int ReadLine(Input *pInput, char *szLineIn)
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
            long n = ReadIn(pInput->achBlock, BLOCK_LEN);
            if (n <= 0)
                pInput->iState = n == 0 ? IN_ENDED : IN_FAILED;
            pInput->iPos = 0;
            pInput->iEnd = n > 0 ? CleanBlock(pInput, static_cast<int>(n)) : 0;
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

// Converts standard input to standard output. Exits 0 when the input ended
// and every statement was written, 1 when a read failed or at the first failed write.
int main()
{
    Input input;
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szHTML[HTML_LEN];

    input.iPos = input.iEnd = 0;
    input.iState = IN_OPEN;
    OpenStreams();
    // fAfterCut: PIECE_AFTER_CUT when the piece before was cut mid-line.
    for (int fEnd, fAfterCut = 0; (fEnd = ReadLine(&input, szLineIn)) >= 0;
         fAfterCut = fEnd == PIECE_CUT ? PIECE_AFTER_CUT : 0) {
        int iLen = BuildStatement(szLineIn, fEnd | fAfterCut, szHTML);
        szHTML[iLen] = '\r';
        szHTML[iLen + 1] = '\n';
        // One write per statement, its flush. Once the output is gone, stop:
        // reading on would never end on an endless input such as a pipe from
        // yes. (Written this way round, GCC lays the loop out tighter.)
        if (WriteOut(szHTML, iLen + 2))
            continue;
        return 1;
    }
    return input.iState == IN_FAILED ? 1 : 0;
}
