// coutify-page: writes the C++ header and source of a function that prints a
// page, the page's bytes being those that coutify's statements print, or,
// with -b, every byte of the file as it is.
//   coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT
//   coutify-page source [-b] [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT
// PAGE may be - for standard input, OUTPUT - for standard output. An OUTPUT
// file is written whole or not at all.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "io.h"
#include "statement.h"

#ifdef _WIN32
#define getpid _getpid
#define O_BINARY_IF_ANY _O_BINARY
#define MakeFolder(szPath) _mkdir(szPath)
const char SZ_SEPARATORS[] = "/\\";
#else
#define O_BINARY_IF_ANY 0
#define MakeFolder(szPath) mkdir(szPath, 0777)
const char SZ_SEPARATORS[] = "/";
#endif

const int PATH_LEN = 4096;     // the longest OUTPUT path, its NUL included
const int NAME_MAX_LEN = 200;  // the longest FUNCTION or MACRO; coutify_generate says the same
const int NAME_LEN = 256;      // room for a name that passed, or for FILE
const int OUT_LEN = 65536;     // output is written in blocks of this size
const int MSVC_BLOCK = 60000;  // MSVC takes string literals of at most 64 KiB

// The names no part of FUNCTION or MACRO may be.
const char *const ASZ_RESERVED[] = {
#include "names.inc"
};

// The header. @NAME@ is the function's last name, @OPEN@ and @CLOSE@ open
// and close its namespaces, @EXPORT@ is the export macro and a space, or
// nothing, and @INCLUDE@ the #include of the file that defines it. A line
// that holds only a slot that is empty is left out. The shared printer
// carries its version in its name, so that headers of other versions of
// coutify beside it keep theirs.
const char SZ_HEADER[] = R"(// Made by coutify-page: declares @FUNCTION@, which prints a page.
// Like the page, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef @GUARD@
#define @GUARD@
#include <iostream>
@INCLUDE@
#ifndef COUTIFY_PRINT_1_5_H
#define COUTIFY_PRINT_1_5_H
namespace coutify {
namespace v1_5 {
// Writes the blocks up to the first of length 0 to out, then flushes out
// once; a failed write stops it and sets out's badbit. Kept out of line, so
// that a source calling many pages compiles it once.
#if defined(_MSC_VER)
__declspec(noinline)
#elif defined(__GNUC__)
__attribute__((__noinline__))
#endif
inline void Print(::std::ostream &out, const char *const *apchBlocks, const unsigned long *acbBlocks)
{
    for (; *acbBlocks != 0; apchBlocks++, acbBlocks++)
        if (!out.write(*apchBlocks, static_cast< ::std::streamsize>(*acbBlocks)))
            break;
    out.flush();
}
}  // namespace v1_5
}  // namespace coutify
#endif
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
namespace coutify_@NAME@ {
// The page in blocks; their lengths end with a 0.
extern @EXPORT@const char *const apchBlocks[];
extern @EXPORT@const unsigned long acbBlocks[];
}  // namespace coutify_@NAME@
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
@OPEN@
// Prints the page to out with one write (under MSVC, one per block of at
// most 60,000 bytes), then flushes out once. A failed write sets out's badbit.
inline void @NAME@(::std::ostream &out = ::std::cout)
{
    ::coutify::v1_5::Print(out, coutify_@NAME@::apchBlocks, coutify_@NAME@::acbBlocks);
}
@CLOSE@
#endif
// NOLINTEND
)";

// The source. @BYTES@ is the page as string literals, a line of the page on
// a line of source, cut into blocks of at most MSVC_BLOCK bytes at SZ_CUT;
// @BLOCKS@ and @LENGTHS@ list the blocks. It includes nothing.
const char SZ_SOURCE[] = R"(// Made by coutify-page: the bytes that @FUNCTION@ prints.
// Like the page, they carry no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
@INCLUDE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
namespace coutify_@NAME@ {
extern @EXPORT@const char *const apchBlocks[];
extern @EXPORT@const unsigned long acbBlocks[];
static const char achBlock0[] = ""
@BYTES@;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
const char *const apchBlocks[] = {@BLOCKS@
};
const unsigned long acbBlocks[] = {@LENGTHS@ 0 };
#else
const char *const apchBlocks[] = { achBlock0 };
const unsigned long acbBlocks[] = { sizeof achBlock0 - 1, 0 };
#endif
}  // namespace coutify_@NAME@
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
)";

// Where @BYTES@ starts a new block, @N@ being its number.
const char SZ_CUT[] = R"(#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
;
static const char achBlock@N@[] = ""
#endif
)";

// What the command line asks for.
struct Args {
    bool fSource;            // the source, else the header
    bool fBinary;            // the page's bytes as they are, else under the text rules
    const char *szFunction;  // without a leading "::"
    const char *szMacro;     // the export macro, or null
    const char *szInclude;   // the file that defines it, or null
    const char *szPage;      // the source's page, "-" for standard input
    const char *szOutput;    // "-" for standard output
};

// The output, gathered into blocks; written to a temporary file beside
// OUTPUT that takes OUTPUT's name once it is whole.
struct Output {
    char ach[OUT_LEN];
    int iLen;
    long cbAll;  // bytes put so far
    int fd;
    bool fFailed;
    char szTemp[PATH_LEN];  // empty for standard output
};

// What the slots of a template are filled from.
struct Fill {
    const Args *pArgs;
    Input *pInput;  // the page, for @BYTES@
    int cBlocks;    // blocks that @BYTES@ made
    int iBlock;     // the block that @N@ names
};

// Adds cb bytes, at most OUT_LEN, to the output, writing out what it holds when full.
static void Put(Output *pOut, const char *p, int cb)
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

// Adds the string sz to the output.
static void PutSz(Output *pOut, const char *sz)
{
    Put(pOut, sz, static_cast<int>(strlen(sz)));
}

// Adds the number i.
static void PutNumber(Output *pOut, long i)
{
    char szNum[32];
    (void)snprintf(szNum, sizeof szNum, "%ld", i);
    PutSz(pOut, szNum);
}

// A 32-bit FNV-1a hash of sz, for include guards.
static unsigned long Hash(const char *sz)
{
    unsigned long iHash = 2166136261UL;
    for (; *sz != '\0'; sz++)
        iHash = ((iHash ^ static_cast<unsigned char>(*sz)) * 16777619UL) & 0xFFFFFFFFUL;
    return iHash;
}

static void PutTemplate(Output *pOut, Fill *pFill, const char *szTemplate);

// Adds the page's literals, cut into blocks for MSVC; marks the output failed when reading the page failed.
static void PutBytes(Output *pOut, Fill *pFill)
{
    // A chunk of the page and the line feed that may end it; under the text
    // rules, a piece of a line holds the bytes before its first NUL.
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szLit[LITERAL_LEN];
    Input *pInput = pFill->pInput;
    long cbBlock = 0;
    pFill->cBlocks = 1;
    // Once a write has failed, reading on could never end on an endless input.
    while (!pOut->fFailed) {
        int cb;
        if (pFill->pArgs->fBinary) {
            if ((cb = ReadChunk(pInput, szLineIn, MAX_LEN)) == 0)
                break;
        } else {
            int fEnd = ReadLine(pInput, szLineIn);
            if (fEnd < 0)
                break;
            cb = static_cast<int>(strlen(szLineIn));
            if (fEnd == PIECE_LF)
                szLineIn[cb++] = '\n';
        }
        if (cbBlock + cb > MSVC_BLOCK) {
            pFill->iBlock = pFill->cBlocks++;
            PutTemplate(pOut, pFill, SZ_CUT);
            cbBlock = 0;
        }
        cbBlock += cb;
        int iLen = BuildLiteral(szLineIn, cb, szLit);
        szLit[iLen] = '\n';
        Put(pOut, szLit, iLen + 1);
    }
    if (pInput->iState == IN_FAILED)
        pOut->fFailed = true;
}

// Adds the value of the slot named by the cb bytes at pName.
static void PutSlot(Output *pOut, Fill *pFill, const char *pName, int cb)
{
    const Args *pArgs = pFill->pArgs;
    const char *szFunction = pArgs->szFunction;
    const char *szName = szFunction;
    for (const char *p; (p = strstr(szName, "::")) != nullptr;)
        szName = p + 2;
#define IS_SLOT(sz) (cb == static_cast<int>(sizeof sz - 1) && memcmp(pName, sz, sizeof sz - 1) == 0)
    if (IS_SLOT("FUNCTION")) {
        PutSz(pOut, szFunction);
    } else if (IS_SLOT("NAME")) {
        PutSz(pOut, szName);
    } else if (IS_SLOT("GUARD")) {
        char szGuard[32];
        (void)snprintf(szGuard, sizeof szGuard, "COUTIFY_PAGE_%08lX_H", Hash(szFunction));
        PutSz(pOut, szGuard);
    } else if (IS_SLOT("OPEN") || IS_SLOT("CLOSE")) {
        bool fOpen = IS_SLOT("OPEN");
        for (const char *sz = szFunction, *p; (p = strstr(sz, "::")) != nullptr; sz = p + 2) {
            if (sz != szFunction)
                PutSz(pOut, " ");
            if (fOpen) {
                PutSz(pOut, "namespace ");
                Put(pOut, sz, static_cast<int>(static_cast<size_t>(p - sz)));
                PutSz(pOut, " {");
            } else {
                PutSz(pOut, "}");
            }
        }
    } else if (IS_SLOT("EXPORT")) {
        if (pArgs->szMacro != nullptr) {
            PutSz(pOut, pArgs->szMacro);
            PutSz(pOut, " ");
        }
    } else if (IS_SLOT("INCLUDE")) {
        if (pArgs->szInclude != nullptr) {
            PutSz(pOut, "#include \"");
            PutSz(pOut, pArgs->szInclude);
            PutSz(pOut, "\"");
        }
    } else if (IS_SLOT("BYTES")) {
        PutBytes(pOut, pFill);
    } else if (IS_SLOT("N")) {
        PutNumber(pOut, pFill->iBlock);
    } else if (IS_SLOT("BLOCKS") || IS_SLOT("LENGTHS")) {
        for (int i = 0; i < pFill->cBlocks; i++) {
            PutSz(pOut, i % 8 == 0 ? "\n   " : "");
            PutSz(pOut, IS_SLOT("BLOCKS") ? " achBlock" : " sizeof achBlock");
            PutNumber(pOut, i);
            PutSz(pOut, IS_SLOT("BLOCKS") ? "," : " - 1,");
        }
    }
#undef IS_SLOT
}

// Adds szTemplate with each @SLOT@ filled; a line of only a slot that is empty is left out.
static void PutTemplate(Output *pOut, Fill *pFill, const char *szTemplate)
{
    const char *p = szTemplate;
    for (const char *pAt; (pAt = strchr(p, '@')) != nullptr;) {
        Put(pOut, p, static_cast<int>(static_cast<size_t>(pAt - p)));
        const char *pName = pAt + 1;
        const char *pClose = strchr(pName, '@');
        long cbBefore = pOut->cbAll;
        PutSlot(pOut, pFill, pName, static_cast<int>(static_cast<size_t>(pClose - pName)));
        p = pClose + 1;
        if (pOut->cbAll == cbBefore && (pAt == szTemplate || pAt[-1] == '\n') && *p == '\n')
            p++;
    }
    PutSz(pOut, p);
}

// True when [p, pEnd) is a C++ identifier.
static bool IsIdentifier(const char *p, const char *pEnd)
{
    if (p == pEnd || (*p >= '0' && *p <= '9'))
        return false;
    for (; p < pEnd; p++)
        if (!(*p == '_' || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')))
            return false;
    return true;
}

// Writes to stderr why szName, a FUNCTION (fScoped) or a MACRO, cannot be
// one, in coutify_generate's words; false when it can.
static bool NameProblem(const char *szWhat, const char *szName, bool fScoped)
{
    if (strlen(szName) > static_cast<size_t>(NAME_MAX_LEN)) {
        (void)fprintf(stderr, "coutify-page: %s %s is longer than %d characters\n", szWhat, szName, NAME_MAX_LEN);
        return true;
    }
    // Each part is a name, between "::" where fScoped; then none is reserved.
    for (int iPass = 0; iPass < 2; iPass++) {
        for (const char *sz = szName, *pEnd;; sz = pEnd + 2) {
            pEnd = fScoped ? strstr(sz, "::") : nullptr;
            if (pEnd == nullptr)
                pEnd = sz + strlen(sz);
            int cb = static_cast<int>(static_cast<size_t>(pEnd - sz));
            if (iPass == 0 && !IsIdentifier(sz, pEnd)) {
                (void)fprintf(stderr, "coutify-page: %s %s is not a C++ name; give a name such as %s\n", szWhat,
                              szName, fScoped ? "PrintPage or site::PrintPage" : "SITE_EXPORT");
                return true;
            }
            for (const char *szReserved : ASZ_RESERVED) {
                if (iPass == 1 && strlen(szReserved) == static_cast<size_t>(cb)
                    && memcmp(szReserved, sz, static_cast<size_t>(cb)) == 0) {
                    (void)fprintf(stderr, "coutify-page: %s %s: %.*s is a C++ keyword or a standard macro; "
                                          "choose another name\n", szWhat, szName, cb, sz);
                    return true;
                }
            }
            bool fReserved = sz[0] == '_' && sz[1] >= 'A' && sz[1] <= 'Z';
            for (int i = 0; i + 1 < cb; i++)
                fReserved = fReserved || (sz[i] == '_' && sz[i + 1] == '_');
            if (iPass == 1 && fReserved) {
                (void)fprintf(stderr, "coutify-page: %s %s: %.*s is reserved for the compiler and the standard "
                                      "library; choose another name\n", szWhat, szName, cb, sz);
                return true;
            }
            if (*pEnd == '\0')
                break;
        }
    }
    size_t cbFirst = fScoped && strstr(szName, "::") != nullptr ? static_cast<size_t>(strstr(szName, "::") - szName)
                                                                : strlen(szName);
    if (fScoped && (strcmp(szName, "main") == 0 || (cbFirst == 3 && memcmp(szName, "std", 3) == 0)
                    || (cbFirst == 7 && memcmp(szName, "coutify", 7) == 0))) {
        (void)fprintf(stderr, "coutify-page: %s %s: the program's main and the namespaces std and coutify are "
                              "taken; choose another name, such as site::PrintPage\n", szWhat, szName);
        return true;
    }
    return false;
}

// Null when the command line is good, its names aside, else what is wrong with it.
static const char *ParseArgs(int argc, char **argv, Args *pArgs)
{
    memset(pArgs, 0, sizeof *pArgs);
    if (argc < 2 || (strcmp(argv[1], "header") != 0 && strcmp(argv[1], "source") != 0))
        return "the first argument must be header or source";
    pArgs->fSource = strcmp(argv[1], "source") == 0;
    int i = 2;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        if (strcmp(argv[i], "-b") == 0 && pArgs->fSource)
            pArgs->fBinary = true;
        else if (strcmp(argv[i], "-e") == 0 && i + 1 < argc)
            pArgs->szMacro = argv[++i];
        else if (strcmp(argv[i], "-i") == 0 && i + 1 < argc)
            pArgs->szInclude = argv[++i];
        else
            return pArgs->fSource ? "unknown option; the options are -b, -e MACRO and -i FILE"
                                  : "unknown option; the options are -e MACRO and -i FILE";
    }
    if (argc - i != (pArgs->fSource ? 3 : 2))
        return pArgs->fSource ? "source takes FUNCTION PAGE OUTPUT" : "header takes FUNCTION OUTPUT";
    pArgs->szFunction = argv[i];
    if (strncmp(pArgs->szFunction, "::", 2) == 0)
        pArgs->szFunction += 2;
    pArgs->szPage = pArgs->fSource ? argv[i + 1] : nullptr;
    pArgs->szOutput = argv[argc - 1];
    if (pArgs->szInclude != nullptr) {
        // It stands between quotes in an #include: a plain relative path only.
        size_t iLen = strlen(pArgs->szInclude);
        if (pArgs->szMacro == nullptr)
            return "-i goes with -e";
        if (iLen == 0 || iLen >= NAME_LEN || strspn(pArgs->szInclude, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                      "0123456789_.+-/") != iLen)
            return "-i takes a file name of letters, digits and _ . + - /";
    }
    if (strcmp(pArgs->szOutput, "-") != 0 && strlen(pArgs->szOutput) + 32 > static_cast<size_t>(PATH_LEN))
        return "OUTPUT is too long";
    return nullptr;
}

// Makes the missing folders of szOutput's path, as a build's output folders often are.
static void MakeFolders(const char *szOutput)
{
    char szFolder[PATH_LEN];
    memcpy(szFolder, szOutput, strlen(szOutput) + 1);  // the length is checked with the arguments
    for (char *p = szFolder + 1; (p = strpbrk(p, SZ_SEPARATORS)) != nullptr; p++) {
        char chSeparator = *p;
        *p = '\0';
        (void)MakeFolder(szFolder);
        *p = chSeparator;
    }
}

// Opens where the output goes; false, with errno, when it cannot.
static bool OpenOutput(Output *pOut, const char *szOutput)
{
    pOut->iLen = 0;
    pOut->cbAll = 0;
    pOut->fFailed = false;
    pOut->szTemp[0] = '\0';
    if (strcmp(szOutput, "-") == 0) {
        pOut->fd = 1;
        return true;
    }
    MakeFolders(szOutput);
    for (int iTry = 0; iTry < 100; iTry++) {
        (void)snprintf(pOut->szTemp, sizeof pOut->szTemp, "%s.%ld-%d.partial", szOutput, static_cast<long>(getpid()), iTry);
        pOut->fd = open(pOut->szTemp, O_WRONLY | O_CREAT | O_EXCL | O_BINARY_IF_ANY, 0666);
        if (pOut->fd >= 0 || errno != EEXIST)
            break;
    }
    if (pOut->fd < 0)
        pOut->szTemp[0] = '\0';
    return pOut->fd >= 0;
}

// Writes the rest and renames the temporary file to OUTPUT; false, with errno, on failure.
static bool CloseOutput(Output *pOut, const char *szOutput)
{
    if (!pOut->fFailed && pOut->iLen > 0 && !WriteOut(pOut->fd, pOut->ach, pOut->iLen))
        pOut->fFailed = true;
    if (pOut->szTemp[0] == '\0')
        return !pOut->fFailed;
    if (close(pOut->fd) != 0)
        pOut->fFailed = true;
    pOut->fd = -1;
#ifdef _WIN32
    if (!pOut->fFailed && !MoveFileExA(pOut->szTemp, szOutput, MOVEFILE_REPLACE_EXISTING)) {
        errno = EACCES;
        pOut->fFailed = true;
    }
#else
    if (!pOut->fFailed && rename(pOut->szTemp, szOutput) != 0)
        pOut->fFailed = true;
#endif
    return !pOut->fFailed;
}

// Leaves nothing behind that a later build could take for a good output.
static void RemoveOutput(Output *pOut, const char *szOutput)
{
    if (pOut->szTemp[0] != '\0') {
        if (pOut->fd >= 0)
            (void)close(pOut->fd);
        (void)remove(pOut->szTemp);
        (void)remove(szOutput);
    }
}

// Writes OUTPUT; exits 0, 1 when reading or writing failed, 2 on a bad command line.
int main(int argc, char **argv)
{
    Args args;
    Output out;
    Input input;

    const char *szProblem = ParseArgs(argc, argv, &args);
    if (szProblem != nullptr)
        (void)fprintf(stderr, "coutify-page: %s\n", szProblem);
    if (szProblem != nullptr || NameProblem("FUNCTION", args.szFunction, true)
        || (args.szMacro != nullptr && NameProblem("export macro", args.szMacro, false))) {
        (void)fprintf(stderr, "usage: coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT\n"
                              "       coutify-page source [-b] [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT\n");
        return 2;
    }
    OpenStreams();
    int fdPage = 0;
    if (args.fSource && strcmp(args.szPage, "-") != 0 && (fdPage = open(args.szPage, O_RDONLY | O_BINARY_IF_ANY)) < 0) {
        (void)fprintf(stderr, "coutify-page: cannot open %s: %s\n", args.szPage, strerror(errno));
        if (strcmp(args.szOutput, "-") != 0)
            (void)remove(args.szOutput);  // an older output must not pass for this page's
        return 1;
    }
    OpenInput(&input, fdPage, args.fBinary);
    if (!OpenOutput(&out, args.szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", args.szOutput, strerror(errno));
        return 1;
    }
    Fill fill = { &args, &input, 0, 0 };
    PutTemplate(&out, &fill, args.fSource ? SZ_SOURCE : SZ_HEADER);
    int iErrno = errno;
    if (input.iState == IN_FAILED) {
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", args.szPage, strerror(iErrno));
    } else if (!CloseOutput(&out, args.szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", args.szOutput, strerror(errno));
    } else {
        return 0;
    }
    RemoveOutput(&out, args.szOutput);
    return 1;
}
