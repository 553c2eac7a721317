// coutify: reads a document on standard input and writes, for each line,
// cout << "LINE" << endl; with the line's quotes, backslashes and trigraphs
// escaped. CRs on input are dropped, 0x1A ends the input, lines end in CR LF.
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
    return _read(0, pBuf, (unsigned)cb);
#else
    for (;;) {
        ssize_t n = read(0, pBuf, (size_t)cb);
        if (n >= 0 || !CanRetry(0, POLLIN))
            return (long)n;
    }
#endif
}

// Writes all cb bytes of pBuf to standard output; false when that failed.
static bool WriteOut(const char *pBuf, int cb)
{
    while (cb > 0) {
#ifdef _WIN32
        long n = _write(1, pBuf, (unsigned)cb);
#else
        long n = (long)write(1, pBuf, (size_t)cb);
        if (n < 0 && CanRetry(1, POLLOUT))
            continue;
#endif
        if (n <= 0)  // a write of 0 bytes makes no progress: count it a failure
            return false;
        pBuf += n;
        cb -= (int)n;
    }
    return true;
}

// Applies the input rules to a block of cb bytes just read: the first 0x1A
// ends the input there, and every CR is squeezed out. Returns the new count.
static int CleanBlock(char *achBlock, int cb, int *piInput)
{
    char *pEnd = static_cast<char *>(memchr(achBlock, 0x1A, (size_t)cb));
    if (pEnd != nullptr)
        *piInput = IN_ENDED;
    else
        pEnd = achBlock + cb;
    char *pOut = static_cast<char *>(memchr(achBlock, '\r', (size_t)(pEnd - achBlock)));
    if (pOut == nullptr)
        return (int)(pEnd - achBlock);
    for (const char *p = pOut + 1; p < pEnd;) {
        const char *pCr = static_cast<const char *>(memchr(p, '\r', (size_t)(pEnd - p)));
        if (pCr == nullptr)
            pCr = pEnd;
        memmove(pOut, p, (size_t)(pCr - p));
        pOut += pCr - p;
        p = pCr + 1;
    }
    return (int)(pOut - achBlock);
}

// Reads the next line into szLineIn: its bytes up to a line feed, which is
// consumed, but at most MAX_LEN - 1 of them, then a NUL. achBlock[*piPos ..
// *piEnd) holds the bytes read ahead. Returns the count stored, or -1 when
// the input had ended before the line had any byte.
static int ReadLine(char *szLineIn, char *achBlock, int *piPos, int *piEnd, int *piInput)
{
    int iLineLen = 0;
    while (iLineLen < MAX_LEN - 1) {
        if (*piPos == *piEnd) {
            if (*piInput != IN_OPEN) {
                if (iLineLen == 0)
                    return -1;
                break;  // a last line without a line feed still counts
            }
            long n = ReadIn(achBlock, BLOCK_LEN);
            if (n <= 0)
                *piInput = n == 0 ? IN_ENDED : IN_FAILED;
            *piPos = 0;
            *piEnd = n > 0 ? CleanBlock(achBlock, (int)n, piInput) : 0;
            continue;
        }

        // Take the bytes that fit, up to the first line feed.
        const char *pRun = achBlock + *piPos;
        int iRoom = *piEnd - *piPos;
        if (iRoom > MAX_LEN - 1 - iLineLen)
            iRoom = MAX_LEN - 1 - iLineLen;
        const char *pLf = static_cast<const char *>(memchr(pRun, '\n', (size_t)iRoom));
        int iRun = pLf != nullptr ? (int)(pLf - pRun) : iRoom;
        memcpy(szLineIn + iLineLen, pRun, (size_t)iRun);
        iLineLen += iRun;
        *piPos += iRun;
        if (pLf != nullptr) {
            (*piPos)++;
            break;
        }
    }
    szLineIn[iLineLen] = '\0';
    return iLineLen;
}

// Converts standard input to standard output. Exits 0 when the input ended
// and every statement was written, 1 when a read or a write failed.
int main()
{
    char achBlock[BLOCK_LEN];
    char szLineIn[MAX_LEN];
    char szHTML[HTML_LEN];
    int iPos = 0, iEnd = 0, iInput = IN_OPEN;
    bool fWriteOk = true;

    OpenStreams();
    while (ReadLine(szLineIn, achBlock, &iPos, &iEnd, &iInput) >= 0) {
        if (!fWriteOk)
            continue;  // output is gone: read on to the end, write nothing more
        int iLen = BuildStatement(szLineIn, szHTML);
        szHTML[iLen] = '\r';
        szHTML[iLen + 1] = '\n';
        fWriteOk = WriteOut(szHTML, iLen + 2);  // one write per statement, its flush
    }
    return iInput == IN_FAILED || !fWriteOk ? 1 : 0;
}
