// An output gathered into blocks and written to a temporary file beside
// OUTPUT, which takes OUTPUT's name once it is whole; or, where OUTPUT is no
// regular file, written into OUTPUT itself. Only a file of its own is replaced.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>

#include "../statement.h"
#include "page.h"
#include "system.h"

#ifdef _WIN32
#include <direct.h>
#include <windows.h>
#define MakeFolder(szPath) _mkdir(szPath)
const char SZ_SEPARATORS[] = "/\\";
#else
#define MakeFolder(szPath) mkdir(szPath, 0777)
const char SZ_SEPARATORS[] = "/";
#endif

// The temporary file that a signal must not leave behind: a handler reaches
// only what is static.
static const char *volatile s_szTemp = nullptr;

// Removes the temporary file, then dies of the signal as it would have.
static void OnSignal(int iSignal)
{
    const char *szTemp = s_szTemp;
    if (szTemp != nullptr && szTemp[0] != '\0')
        (void)unlink(szTemp);
    (void)signal(iSignal, SIG_DFL);
    (void)raise(iSignal);
}

void CatchSignals()
{
    // Those that end a process by default. SIGPIPE is ignored, so that a
    // write fails instead; those of a fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
    // SIGABRT, SIGTRAP, SIGSYS) and SIGKILL may leave the temporary file.
    for (int iSignal : { SIGINT, SIGTERM })
        (void)signal(iSignal, OnSignal);
#ifndef _WIN32
    for (int iSignal : { SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ })
        (void)signal(iSignal, OnSignal);
#endif
#if defined(__linux__)
    for (int iSignal : { SIGIO, SIGPWR, SIGSTKFLT })
        (void)signal(iSignal, OnSignal);
    for (int iSignal = SIGRTMIN; iSignal <= SIGRTMAX; iSignal++)
        (void)signal(iSignal, OnSignal);
#endif
}

void Put(Output *pOut, const char *p, int cb)
{
    if (pOut->iLen + cb > OUT_LEN) {
        if (!pOut->fFailed && pOut->iLen > 0 && !WriteOut(pOut->fd, pOut->ach, pOut->iLen))
            pOut->fFailed = true;
        pOut->iLen = 0;
    }
    memcpy(pOut->ach + pOut->iLen, p, static_cast<size_t>(cb));
    pOut->iLen += cb;
    pOut->cbAll += cb;
}

void PutSz(Output *pOut, const char *sz)
{
    Put(pOut, sz, static_cast<int>(strlen(sz)));
}

void PutNumber(Output *pOut, unsigned long long i, int iDigits)
{
    // From the right, as many a file writes: no printf.
    char achNum[32];
    int iAt = static_cast<int>(sizeof achNum);
    unsigned iBase = iDigits > 0 ? 16 : 10;
    do {
        achNum[--iAt] = "0123456789abcdef"[i % iBase];
        i /= iBase;
    } while (i > 0 || static_cast<int>(sizeof achNum) - iAt < iDigits);
    Put(pOut, achNum + iAt, static_cast<int>(sizeof achNum) - iAt);
}

void PutLiteral(Output *pOut, const char *p, int cb)
{
    char szLit[LITERAL_LEN];
    do {
        int cbPiece = cb < LITERAL_MAX ? cb : LITERAL_MAX;
        int iLen = BuildLiteral(p, cbPiece, szLit);
        Put(pOut, szLit, iLen);
        p += cbPiece;
        cb -= cbPiece;
    } while (cb > 0);
}

void MakeFolders(const char *szOutput)
{
    char szFolder[PATH_LEN];
    CheckPath(snprintf(szFolder, sizeof szFolder, "%s", szOutput), sizeof szFolder, szFolder);  // the length is checked with the arguments
    for (char *p = szFolder + 1; (p = strpbrk(p, SZ_SEPARATORS)) != nullptr; p++) {
        char chSeparator = *p;
        *p = '\0';
        (void)MakeFolder(szFolder);
        *p = chSeparator;
    }
}

// True when the file open as fd is the file at szPath, whatever the path.
static bool IsSameFile(int fd, const char *szPath)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION infoA, infoB;
    HANDLE hPath = CreateFileA(szPath, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (hPath == INVALID_HANDLE_VALUE)
        return false;
    bool fSame = GetFileInformationByHandle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &infoA)
                 && GetFileInformationByHandle(hPath, &infoB) && infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber
                 && infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
    (void)CloseHandle(hPath);
    return fSame;
#else
    struct stat stA, stB;
    return fstat(fd, &stA) == 0 && stat(szPath, &stB) == 0 && stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
#endif
}

const char *OutputProblem(const char *szOutput, int fdInput, const char *szFirst)
{
    struct stat st;
    if (strcmp(szOutput, "-") == 0 || stat(szOutput, &st) != 0)
        return nullptr;
    if (fdInput >= 0 && IsSameFile(fdInput, szOutput))
        return "is the file that is read; name another OUTPUT";
    if (S_ISDIR(st.st_mode))
        return "is a folder; name a file";
    if (!S_ISREG(st.st_mode) || st.st_size == 0)
        return nullptr;
    // A file of its own begins with szFirst; a file of someone else's stays as it is.
    char achFirst[2 * PATH_LEN + 8];
    size_t cbFirst = strlen(szFirst);
    int fd = open(szOutput, O_RDONLY | O_BINARY_IF_ANY);
    long cbRead = -1;
    if (fd >= 0 && cbFirst <= sizeof achFirst) {
        cbRead = ReadIn(fd, achFirst, static_cast<int>(cbFirst));
        (void)close(fd);
    } else if (fd >= 0) {
        (void)close(fd);
    }
    if (cbRead == static_cast<long>(cbFirst) && memcmp(achFirst, szFirst, cbFirst) == 0)
        return nullptr;
    return "exists and was not made by coutify-page; remove it, or name another OUTPUT";
}

bool OpenOutput(Output *pOut, const char *szOutput)
{
    pOut->iLen = 0;
    pOut->cbAll = 0;
    pOut->fFailed = false;
    pOut->szTemp[0] = '\0';
    if (strcmp(szOutput, "-") == 0) {
        pOut->fd = 1;
        return true;
    }
    // A FIFO, a device or a symlink (/dev/stdout) is written into, as a shell's > would, and never replaced.
    struct stat st;
    bool fInto = stat(szOutput, &st) == 0 && !S_ISREG(st.st_mode);
#ifndef _WIN32
    fInto = fInto || (lstat(szOutput, &st) == 0 && S_ISLNK(st.st_mode));
#endif
    if (fInto) {
        pOut->fd = open(szOutput, O_WRONLY | O_TRUNC | O_BINARY_IF_ANY);
        return pOut->fd >= 0;
    }
    MakeFolders(szOutput);
    for (int iTry = 0; iTry < 100; iTry++) {
        CheckPath(snprintf(pOut->szTemp, sizeof pOut->szTemp, "%s.%ld-%d.partial", szOutput, static_cast<long>(getpid()), iTry), sizeof pOut->szTemp, pOut->szTemp);
        pOut->fd = open(pOut->szTemp, O_WRONLY | O_CREAT | O_EXCL | O_BINARY_IF_ANY, 0666);
        if (pOut->fd >= 0 || errno != EEXIST)
            break;
    }
    if (pOut->fd < 0) {
        pOut->szTemp[0] = '\0';
        return false;
    }
    s_szTemp = pOut->szTemp;
    return true;
}

// True when the files szA and szB hold the same bytes.
static bool SameBytes(const char *szA, const char *szB)
{
    char achA[OUT_LEN], achB[OUT_LEN];
    int fdA = open(szA, O_RDONLY | O_BINARY_IF_ANY), fdB = open(szB, O_RDONLY | O_BINARY_IF_ANY);
    bool fSame = fdA >= 0 && fdB >= 0;
    while (fSame) {
        long cbA = ReadIn(fdA, achA, OUT_LEN);
        long cbB = ReadIn(fdB, achB, OUT_LEN);
        fSame = cbA == cbB && cbA >= 0 && memcmp(achA, achB, static_cast<size_t>(cbA)) == 0;
        if (cbA <= 0)
            break;
    }
    if (fdA >= 0)
        (void)close(fdA);
    if (fdB >= 0)
        (void)close(fdB);
    return fSame;
}

bool MoveOver(const char *szTemp, const char *szName)
{
#ifdef _WIN32
    if (MoveFileExA(szTemp, szName, MOVEFILE_REPLACE_EXISTING))
        return true;
    errno = EACCES;
    return false;
#else
    return rename(szTemp, szName) == 0;
#endif
}

bool CloseOutput(Output *pOut, const char *szOutput, bool fKeepSame)
{
    if (!pOut->fFailed && pOut->iLen > 0 && !WriteOut(pOut->fd, pOut->ach, pOut->iLen))
        pOut->fFailed = true;
    int iErrno = errno;
    if (pOut->fd != 1 && close(pOut->fd) != 0 && !pOut->fFailed) {
        iErrno = errno;
        pOut->fFailed = true;
    }
    pOut->fd = -1;
    if (pOut->szTemp[0] == '\0') {
        s_szTemp = nullptr;
        errno = iErrno;
        return !pOut->fFailed;
    }
    if (!pOut->fFailed && fKeepSame && SameBytes(pOut->szTemp, szOutput)) {
        (void)unlink(pOut->szTemp);
    } else if (!pOut->fFailed && !MoveOver(pOut->szTemp, szOutput)) {
        iErrno = errno;
        pOut->fFailed = true;
    }
    if (pOut->fFailed)
        (void)unlink(pOut->szTemp);
    pOut->szTemp[0] = '\0';
    s_szTemp = nullptr;
    errno = iErrno;
    return !pOut->fFailed;
}
