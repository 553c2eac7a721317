// coutify-page: writes the C++ header and source of a function that prints a
// page, the page's bytes being those that coutify's statements print.
//   coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT
//   coutify-page source [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT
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
const int NAME_LEN = 256;      // the longest FUNCTION, MACRO or FILE
const int OUT_LEN = 65536;     // output is written in blocks of this size
const int MSVC_BLOCK = 60000;  // MSVC takes string literals of at most 64 KiB

// Names that cannot stand in FUNCTION: C++'s keywords and alternative tokens.
const char *const ASZ_KEYWORDS[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
};

// What the command line asks for.
struct Args {
    bool fSource;            // the source, else the header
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
    int fd;
    bool fFailed;
    char szTemp[PATH_LEN];  // empty for standard output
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
}

// Adds the string sz to the output.
static void PutSz(Output *pOut, const char *sz)
{
    Put(pOut, sz, static_cast<int>(strlen(sz)));
}

// Adds sz with "@" as the function's last name and "$" as its bytes' namespace.
static void PutCode(Output *pOut, const Args *pArgs, const char *sz)
{
    const char *szName = pArgs->szFunction;
    for (const char *p = strstr(szName, "::"); p != nullptr; p = strstr(szName, "::"))
        szName = p + 2;
    for (const char *p; (p = strpbrk(sz, "@$")) != nullptr; sz = p + 1) {
        Put(pOut, sz, static_cast<int>(static_cast<size_t>(p - sz)));
        if (*p == '$')
            PutSz(pOut, "coutify_");
        PutSz(pOut, szName);
    }
    PutSz(pOut, sz);
}

// Opens, or closes, a namespace for each scope of the function.
static void PutScopes(Output *pOut, const Args *pArgs, bool fOpen)
{
    const char *sz = pArgs->szFunction;
    for (const char *p; (p = strstr(sz, "::")) != nullptr; sz = p + 2) {
        if (fOpen) {
            PutSz(pOut, "namespace ");
            Put(pOut, sz, static_cast<int>(static_cast<size_t>(p - sz)));
            PutSz(pOut, " {\n");
        } else {
            PutSz(pOut, "}\n");
        }
    }
}

// Starts the declarations that a shared library exports.
static void PutExportStart(Output *pOut, const Args *pArgs)
{
    // The macro where one is given, else default visibility, so that a
    // library built with hidden visibility still exports them.
    if (pArgs->szInclude != nullptr) {
        PutSz(pOut, "#include \"");
        PutSz(pOut, pArgs->szInclude);
        PutSz(pOut, "\"\n");
    }
    if (pArgs->szMacro == nullptr)
        PutSz(pOut, "#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)\n"
                    "#pragma GCC visibility push(default)\n#endif\n");
}

// Ends the declarations that a shared library exports.
static void PutExportEnd(Output *pOut, const Args *pArgs)
{
    if (pArgs->szMacro == nullptr)
        PutSz(pOut, "#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)\n"
                    "#pragma GCC visibility pop\n#endif\n");
}

// Declares the page's blocks and their lengths.
static void PutDeclarations(Output *pOut, const Args *pArgs)
{
    char szExtern[NAME_LEN + 16];
    (void)snprintf(szExtern, sizeof szExtern, "extern %s%s", pArgs->szMacro != nullptr ? pArgs->szMacro : "",
             pArgs->szMacro != nullptr ? " " : "");
    PutSz(pOut, "// The page in blocks; their lengths end with a 0.\n");
    PutSz(pOut, szExtern);
    PutSz(pOut, "const char *const apchBlocks[];\n");
    PutSz(pOut, szExtern);
    PutSz(pOut, "const unsigned long acbBlocks[];\n");
}

// A 32-bit FNV-1a hash of sz, for include guards.
static unsigned long Hash(const char *sz)
{
    unsigned long iHash = 2166136261UL;
    for (; *sz != '\0'; sz++)
        iHash = ((iHash ^ static_cast<unsigned char>(*sz)) * 16777619UL) & 0xFFFFFFFFUL;
    return iHash;
}

// Writes the header: the function, inline, over the page's declared bytes.
static void PutHeader(Output *pOut, const Args *pArgs)
{
    char szGuard[NAME_LEN + 32];
    (void)snprintf(szGuard, sizeof szGuard, "COUTIFY_PAGE_%08lX_H", Hash(pArgs->szFunction));
    PutSz(pOut, "// Made by coutify-page: declares ");
    PutSz(pOut, pArgs->szFunction);
    PutSz(pOut, ", which prints a page.\n// Like the page, it carries no license of coutify's.\n#ifndef ");
    PutSz(pOut, szGuard);
    PutSz(pOut, "\n#define ");
    PutSz(pOut, szGuard);
    PutSz(pOut, "\n#include <iostream>\n");
    PutExportStart(pOut, pArgs);
    PutScopes(pOut, pArgs, true);
    PutCode(pOut, pArgs, "namespace $ {\n");
    PutDeclarations(pOut, pArgs);
    PutCode(pOut, pArgs, "}  // namespace $\n");
    PutScopes(pOut, pArgs, false);
    PutExportEnd(pOut, pArgs);
    PutScopes(pOut, pArgs, true);
    PutCode(pOut, pArgs,
            "// Prints the page to out with one write (under MSVC, one per block of at\n"
            "// most 60,000 bytes), then flushes out once. A failed write sets out's badbit.\n"
            "inline void @(::std::ostream &out = ::std::cout)\n{\n"
            "    for (int i = 0; $::acbBlocks[i] != 0; i++)\n"
            "        if (!out.write($::apchBlocks[i], static_cast< ::std::streamsize>($::acbBlocks[i])))\n"
            "            break;\n"
            "    out.flush();\n}\n");
    PutScopes(pOut, pArgs, false);
    PutSz(pOut, "#endif\n");
}

// Writes the source: the page's bytes; false when reading the page failed.
static bool PutSource(Output *pOut, const Args *pArgs, Input *pInput)
{
    // A line of the page on each line of source; one array for every compiler
    // but MSVC, which gets one per block of at most MSVC_BLOCK bytes, cut at
    // the end of a line.
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szLit[HTML_LEN];
    char szNum[64];

    PutSz(pOut, "// Made by coutify-page: the bytes of the page that ");
    PutSz(pOut, pArgs->szFunction);
    PutSz(pOut, " prints.\n// Like the page, it carries no license of coutify's.\n"
                "#if defined(__clang__)\n#pragma clang diagnostic ignored \"-Woverlength-strings\"\n#endif\n");
    PutExportStart(pOut, pArgs);
    PutScopes(pOut, pArgs, true);
    PutCode(pOut, pArgs, "namespace $ {\n");
    PutDeclarations(pOut, pArgs);
    PutSz(pOut, "static const char achBlock0[] = \"\"\n");
    int cBlocks = 1;
    long cbBlock = 0;
    // Once a write has failed, reading on could never end on an endless input.
    for (int fEnd, fAfterCut = 0; !pOut->fFailed && (fEnd = ReadLine(pInput, szLineIn)) >= 0;
         fAfterCut = fEnd == PIECE_CUT ? PIECE_AFTER_CUT : 0) {
        long cbPiece = static_cast<long>(strlen(szLineIn)) + (fEnd == PIECE_LF ? 1 : 0);
        if (cbBlock + cbPiece > MSVC_BLOCK) {
            (void)snprintf(szNum, sizeof szNum, "%d", cBlocks++);
            PutSz(pOut, "#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)\n;\nstatic const char achBlock");
            PutSz(pOut, szNum);
            PutSz(pOut, "[] = \"\"\n#endif\n");
            cbBlock = 0;
        }
        cbBlock += cbPiece;
        int iLen = BuildStatement(szLineIn, fEnd | fAfterCut | PIECE_PAGE, szLit);
        szLit[iLen] = '\n';
        Put(pOut, szLit, iLen + 1);
    }
    PutSz(pOut, ";\n#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)\n");
    for (int fLengths = 0; fLengths < 2; fLengths++) {
        PutSz(pOut, fLengths ? "const unsigned long acbBlocks[] = {" : "const char *const apchBlocks[] = {");
        const char *szEach = fLengths ? " sizeof" : "";
        for (int i = 0; i < cBlocks; i++) {
            (void)snprintf(szNum, sizeof szNum, "%s%s achBlock%d", i % 8 == 0 ? "\n   " : "", szEach, i);
            PutSz(pOut, szNum);
            PutSz(pOut, fLengths ? " - 1," : ",");
        }
        PutSz(pOut, fLengths ? " 0\n};\n" : "\n};\n");
    }
    PutSz(pOut, "#else\nconst char *const apchBlocks[] = { achBlock0 };\n"
                "const unsigned long acbBlocks[] = { sizeof achBlock0 - 1, 0 };\n#endif\n");
    PutCode(pOut, pArgs, "}  // namespace $\n");
    PutScopes(pOut, pArgs, false);
    PutExportEnd(pOut, pArgs);
    return pInput->iState != IN_FAILED;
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

// Null when szFunction can name the page's function, else why not.
static const char *FunctionProblem(const char *szFunction)
{
    if (strlen(szFunction) >= NAME_LEN)
        return "is too long";
    const char *sz = szFunction;
    for (;;) {
        const char *pEnd = strstr(sz, "::");
        if (pEnd == nullptr)
            pEnd = sz + strlen(sz);
        if (!IsIdentifier(sz, pEnd))
            return "is not a C++ name; give a name such as PrintPage or site::PrintPage";
        for (const char *szKeyword : ASZ_KEYWORDS)
            if (strlen(szKeyword) == static_cast<size_t>(pEnd - sz) && memcmp(szKeyword, sz, strlen(szKeyword)) == 0)
                return "holds a C++ keyword; choose another name";
        if ((sz == szFunction && pEnd - sz == 3 && memcmp(sz, "std", 3) == 0) || strcmp(szFunction, "main") == 0)
            return "is taken: the program's main and the namespace std are; choose another name, such as site::PrintPage";
        if (*pEnd == '\0')
            return nullptr;
        sz = pEnd + 2;
    }
}

// Null when the command line is good, FUNCTION aside, else what is wrong with it.
static const char *ParseArgs(int argc, char **argv, Args *pArgs)
{
    memset(pArgs, 0, sizeof *pArgs);
    if (argc < 2 || (strcmp(argv[1], "header") != 0 && strcmp(argv[1], "source") != 0))
        return "the first argument must be header or source";
    pArgs->fSource = strcmp(argv[1], "source") == 0;
    int i = 2;
    for (; i + 1 < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i += 2) {
        if (strcmp(argv[i], "-e") == 0)
            pArgs->szMacro = argv[i + 1];
        else if (strcmp(argv[i], "-i") == 0)
            pArgs->szInclude = argv[i + 1];
        else
            return "unknown option; the options are -e MACRO and -i FILE";
    }
    if (argc - i != (pArgs->fSource ? 3 : 2))
        return pArgs->fSource ? "source takes FUNCTION PAGE OUTPUT" : "header takes FUNCTION OUTPUT";
    pArgs->szFunction = argv[i];
    if (strncmp(pArgs->szFunction, "::", 2) == 0)
        pArgs->szFunction += 2;
    pArgs->szPage = pArgs->fSource ? argv[i + 1] : nullptr;
    pArgs->szOutput = argv[argc - 1];
    if (pArgs->szMacro != nullptr
        && (strlen(pArgs->szMacro) >= NAME_LEN || !IsIdentifier(pArgs->szMacro, pArgs->szMacro + strlen(pArgs->szMacro))))
        return "-e takes a macro's name";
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
    const char *szBadName = nullptr;
    if (szProblem == nullptr && (szProblem = FunctionProblem(args.szFunction)) != nullptr)
        szBadName = args.szFunction;
    if (szProblem != nullptr) {
        if (szBadName != nullptr)
            (void)fprintf(stderr, "coutify-page: FUNCTION %s %s\n", szBadName, szProblem);
        else
            (void)fprintf(stderr, "coutify-page: %s\n", szProblem);
        (void)fprintf(stderr, "usage: coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT\n"
                        "       coutify-page source [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT\n");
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
    OpenInput(&input, fdPage);
    if (!OpenOutput(&out, args.szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", args.szOutput, strerror(errno));
        return 1;
    }
    bool fRead = true;
    if (args.fSource)
        fRead = PutSource(&out, &args, &input);
    else
        PutHeader(&out, &args);
    int iErrno = errno;
    if (!fRead) {
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", args.szPage, strerror(iErrno));
    } else if (!CloseOutput(&out, args.szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", args.szOutput, strerror(errno));
    } else {
        return 0;
    }
    RemoveOutput(&out, args.szOutput);
    return 1;
}
