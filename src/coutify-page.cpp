// coutify-page: writes the C++ header and source of a function that prints a
// page, the page's bytes being those that coutify's statements print, or,
// with -b, every byte of the file as it is; or, for a folder, a header, an
// index and sources that hold every file of it, looked up by path.
//   coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT
//   coutify-page source [-b] [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT
//   coutify-page folder [-a] [-l] [-c CHARSET] [-e MACRO [-i FILE]] [-m GLOB]... [-x GLOB]... [-z CODEC]...
//                       [-n SOURCES] [-d DEPFILE] [-s STAMP] NAMESPACE FOLDER OUTPUT
//   coutify-page statements PAGE OUTPUT    (coutify's statements, after a line of comment)
//   coutify-page count [-a] [-x GLOB]... FOLDER (how many files folder would embed)
//   coutify-page sources [-a] [-l] [-x GLOB]... FOLDER (how many sources folder -n should ask for)
//   coutify-page codecs                   (the variants that folder -z can make: gzip, br)
//   coutify-page holes [-e MACRO [-i FILE]] [-D OPEN CLOSE] FUNCTION PAGE HEADER SOURCE
//                       (a page with holes for values, each escaped for where it stands)
// PAGE may be - for standard input, OUTPUT - for standard output. An OUTPUT
// file is written whole or not at all, and only over a file it made.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "page/folder.h"
#include "page/page.h"

// Null when the command line is good, its names aside, else what is wrong with it.
// What the command line asks for, which each command takes its own part of.
struct Args {
    Kind kind;
    bool fBinary;            // the page's bytes as they are, else under the text rules
    const char *szFunction;  // FUNCTION, or NAMESPACE, without a leading "::"
    const char *szMacro;     // the export macro, or null
    const char *szInclude;   // the file that defines it, or null
    const char *szPage;      // the page, "-" for standard input, or the FOLDER
    const char *szOutput;    // "-" for standard output; for a folder, the start of each output's name; for holes, the source
    const char *szHeader;    // for holes, the header
    const char *szOpen;      // for holes, what starts and ends one
    const char *szClose;
    const char *aszExcludes[EXCLUDES_MAX];
    int cExcludes;
    const char *aszImmutables[EXCLUDES_MAX];
    int cImmutables;
    const char *szCharset;
    bool fHidden;
    bool fLiterals;
    bool afCodecs[CODECS];
    long cSources;
    const char *szDepfile;
    const char *szStamp;
};

static const char *ParseArgs(int argc, char **argv, Args *pArgs)
{
    memset(pArgs, 0, sizeof *pArgs);
    const char *szKind = argc > 1 ? argv[1] : "";
    if (strcmp(szKind, "header") == 0)
        pArgs->kind = KIND_HEADER;
    else if (strcmp(szKind, "source") == 0)
        pArgs->kind = KIND_SOURCE;
    else if (strcmp(szKind, "folder") == 0)
        pArgs->kind = KIND_FOLDER;
    else if (strcmp(szKind, "statements") == 0)
        pArgs->kind = KIND_STATEMENTS;
    else if (strcmp(szKind, "count") == 0)
        pArgs->kind = KIND_COUNT;
    else if (strcmp(szKind, "sources") == 0)
        pArgs->kind = KIND_SOURCES;
    else if (strcmp(szKind, "codecs") == 0)
        pArgs->kind = KIND_CODECS;
    else if (strcmp(szKind, "holes") == 0)
        pArgs->kind = KIND_HOLES;
    else
        return "the first argument must be header, source, holes, folder, statements, count, sources or codecs";
    pArgs->szOpen = "{{";
    pArgs->szClose = "}}";
    if (pArgs->kind == KIND_CODECS)
        return argc != 2 ? "codecs takes no argument" : nullptr;
    if (pArgs->kind == KIND_STATEMENTS) {
        // coutify's own statements: no name, no option.
        if (argc != 4)
            return "statements takes PAGE OUTPUT";
        pArgs->szFunction = "";
        pArgs->szPage = argv[2];
        pArgs->szOutput = argv[3];
        return strcmp(pArgs->szOutput, "-") != 0 && strlen(pArgs->szOutput) + 32 > static_cast<size_t>(PATH_LEN)
                   ? "a path is too long" : nullptr;
    }
    bool fFolder = pArgs->kind == KIND_FOLDER, fCount = pArgs->kind == KIND_COUNT || pArgs->kind == KIND_SOURCES;
    int i = 2;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        const char *szOption = argv[i];
        const char *szValue = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(szOption, "-b") == 0 && pArgs->kind == KIND_SOURCE) {
            pArgs->fBinary = true;
            continue;
        }
        if (strcmp(szOption, "-a") == 0 && (fFolder || fCount)) {
            pArgs->fHidden = true;
            continue;
        }
        if (strcmp(szOption, "-l") == 0 && (fFolder || pArgs->kind == KIND_SOURCES)) {
            pArgs->fLiterals = true;
            continue;
        }
        if (szValue == nullptr)
            return "an option lacks its value";
        if (strcmp(szOption, "-D") == 0 && pArgs->kind == KIND_HOLES) {
            if (i + 2 >= argc)
                return "-D takes OPEN and CLOSE";
            pArgs->szOpen = argv[i + 1];
            pArgs->szClose = argv[i + 2];
            i += 2;
            for (const char *sz : { pArgs->szOpen, pArgs->szClose }) {
                // Printable ASCII, and none of a name's bytes, so that a name's end is plain.
                size_t iLen = strlen(sz);
                bool fGood = iLen >= 2 && iLen <= 8;
                for (const char *p = sz; fGood && *p != '\0'; p++)
                    fGood = *p >= 0x20 && *p < 0x7F && *p != '_' && !(*p >= '0' && *p <= '9')
                         && !(*p >= 'a' && *p <= 'z') && !(*p >= 'A' && *p <= 'Z');
                if (!fGood)
                    return "-D takes OPEN and CLOSE of 2 to 8 printable ASCII bytes each, no letter, digit or _, "
                           "such as [[ ]]";
            }
            continue;
        }
        i++;
        if (fCount && strcmp(szOption, "-x") != 0) {
            return pArgs->kind == KIND_COUNT ? "unknown option; count takes -a and -x GLOB"
                                             : "unknown option; sources takes -a, -l and -x GLOB";
        } else if (strcmp(szOption, "-e") == 0) {
            pArgs->szMacro = szValue;
        } else if (strcmp(szOption, "-i") == 0) {
            pArgs->szInclude = szValue;
        } else if ((fFolder || fCount) && strcmp(szOption, "-x") == 0) {
            if (pArgs->cExcludes == EXCLUDES_MAX)
                return "-x takes at most " COUTIFY_TEXT(COUTIFY_PATTERNS_MAX) " patterns";
            pArgs->aszExcludes[pArgs->cExcludes++] = szValue;
        } else if (fFolder && strcmp(szOption, "-m") == 0) {
            if (pArgs->cImmutables == EXCLUDES_MAX)
                return "-m takes at most " COUTIFY_TEXT(COUTIFY_PATTERNS_MAX) " patterns";
            pArgs->aszImmutables[pArgs->cImmutables++] = szValue;
        } else if (fFolder && strcmp(szOption, "-c") == 0) {
            // It stands in a header's value and in a string literal.
            size_t iLen = strlen(szValue);
            if (iLen == 0 || iLen > 40 || strspn(szValue, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") != iLen)
                return "-c takes a charset's name, such as utf-8";
            pArgs->szCharset = szValue;
        } else if (fFolder && strcmp(szOption, "-z") == 0) {
            int iCodec = 0;
            while (iCodec < CODECS && strcmp(szValue, CodecName(iCodec)) != 0)
                iCodec++;
            if (iCodec == CODECS)
                return "-z takes gzip or br";
            if (!HasCodec(iCodec))
                return iCodec == CODEC_GZIP ? "-z gzip: this coutify-page was built without zlib; build it where zlib is found "
                                              "(Debian's zlib1g-dev), or leave gzip out"
                                            : "-z br: this coutify-page was built without libbrotlienc; build it where it is "
                                              "found (Debian's libbrotli-dev), or leave br out";
            pArgs->afCodecs[iCodec] = true;
        } else if (fFolder && strcmp(szOption, "-n") == 0) {
            char *pEnd;
            pArgs->cSources = strtol(szValue, &pEnd, 10);
            if (*pEnd != '\0' || pArgs->cSources < 1 || pArgs->cSources > FILES_MAX)
                return "-n takes a number of sources from 1 to 100000";
        } else if (fFolder && strcmp(szOption, "-d") == 0) {
            pArgs->szDepfile = szValue;
        } else if (fFolder && strcmp(szOption, "-s") == 0) {
            pArgs->szStamp = szValue;
        } else {
            return fFolder ? "unknown option; the options are -a, -l, -c CHARSET, -e MACRO, -i FILE, -m GLOB, -x GLOB, "
                             "-z CODEC, -n SOURCES, -d DEPFILE and -s STAMP"
                 : pArgs->kind == KIND_SOURCE ? "unknown option; the options are -b, -e MACRO and -i FILE"
                 : pArgs->kind == KIND_HOLES ? "unknown option; the options are -e MACRO, -i FILE and -D OPEN CLOSE"
                                               : "unknown option; the options are -e MACRO and -i FILE";
        }
    }
    if (fCount) {
        if (argc - i != 1)
            return pArgs->kind == KIND_COUNT ? "count takes FOLDER" : "sources takes FOLDER";
        pArgs->szFunction = "";
        pArgs->szPage = argv[i];
        return strlen(pArgs->szPage) + 32 > static_cast<size_t>(PATH_LEN) ? "a path is too long" : nullptr;
    }
    if (argc - i != (pArgs->kind == KIND_HEADER ? 2 : pArgs->kind == KIND_HOLES ? 4 : 3))
        return fFolder ? "folder takes NAMESPACE FOLDER OUTPUT"
             : pArgs->kind == KIND_SOURCE ? "source takes FUNCTION PAGE OUTPUT"
             : pArgs->kind == KIND_HOLES ? "holes takes FUNCTION PAGE HEADER SOURCE" : "header takes FUNCTION OUTPUT";
    pArgs->szFunction = argv[i];
    if (strncmp(pArgs->szFunction, "::", 2) == 0)
        pArgs->szFunction += 2;
    pArgs->szPage = pArgs->kind == KIND_HEADER ? nullptr : argv[i + 1];
    pArgs->szOutput = argv[argc - 1];
    if (pArgs->cSources == 0)
        pArgs->cSources = 1;
    if (pArgs->szInclude != nullptr) {
        // It stands between quotes in an #include: a plain relative path only.
        size_t iLen = strlen(pArgs->szInclude);
        if (pArgs->szMacro == nullptr)
            return "-i goes with -e";
        if (pArgs->szInclude[0] == '/')
            return "-i takes a relative path, which the build's include path finds, not an absolute one";
        if (iLen == 0 || iLen >= NAME_LEN || strspn(pArgs->szInclude, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                      "0123456789_.+-/") != iLen)
            return "-i takes a file name of letters, digits and _ . + - /";
    }
    if (fFolder && strcmp(pArgs->szOutput, "-") == 0)
        return "a folder's OUTPUT names files: it cannot be -";
    if (pArgs->kind == KIND_HOLES) {
        pArgs->szHeader = argv[argc - 2];
        if (strcmp(pArgs->szHeader, "-") == 0 || strcmp(pArgs->szOutput, "-") == 0)
            return "holes writes two files: HEADER and SOURCE cannot be -";
        if (strcmp(pArgs->szHeader, pArgs->szOutput) == 0)
            return "HEADER and SOURCE are one file; name two";
    }
    for (const char *sz : { pArgs->szOutput, pArgs->szHeader, pArgs->szDepfile, pArgs->szStamp, pArgs->szPage })
        if (sz != nullptr && strcmp(sz, "-") != 0 && strlen(sz) + 32 > static_cast<size_t>(PATH_LEN))
            return "a path is too long";
    return nullptr;
}

const char SZ_USAGE[] = "usage: coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT\n"
                        "       coutify-page source [-b] [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT\n"
                        "       coutify-page holes [-e MACRO [-i FILE]] [-D OPEN CLOSE] FUNCTION PAGE HEADER SOURCE\n"
                        "       coutify-page folder [-a] [-l] [-c CHARSET] [-e MACRO [-i FILE]] [-m GLOB]... [-x GLOB]...\n"
                        "                           [-z CODEC]... [-n SOURCES] [-d DEPFILE] [-s STAMP] NAMESPACE FOLDER OUTPUT\n"
                        "       coutify-page statements PAGE OUTPUT\n"
                        "       coutify-page count [-a] [-x GLOB]... FOLDER\n"
                        "       coutify-page sources [-a] [-l] [-x GLOB]... FOLDER\n"
                        "       coutify-page codecs\n"
                        "       coutify-page --version | --help\n";

// Writes OUTPUT; exits 0, 1 when reading or writing failed or a page's hole is refused, 2 on a bad command line.
int main(int argc, char **argv)
{
    OpenStreams();
    if (argc == 2 && (strcmp(argv[1], "--version") == 0 || strcmp(argv[1], "--help") == 0)) {
        (void)fputs(strcmp(argv[1], "--version") == 0 ? "coutify-page " COUTIFY_VERSION "\n" : SZ_USAGE, stdout);
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    }
    Args args;
    const char *szProblem = ParseArgs(argc, argv, &args);
    if (szProblem != nullptr)
        (void)fprintf(stderr, "coutify-page: %s\n", szProblem);
    if (szProblem != nullptr
        || (args.kind != KIND_STATEMENTS && args.kind != KIND_COUNT && args.kind != KIND_SOURCES && args.kind != KIND_CODECS
            && NameProblem(args.kind == KIND_FOLDER ? "NAMESPACE" : "FUNCTION", args.szFunction, true))
        || (args.szMacro != nullptr && NameProblem("export macro", args.szMacro, false))) {
        (void)fputs(SZ_USAGE, stderr);
        return 2;
    }
    CatchSignals();
    if (args.kind == KIND_CODECS) {
        for (int iCodec = 0; iCodec < CODECS; iCodec++)
            if (HasCodec(iCodec))
                (void)printf("%s\n", CodecName(iCodec));
        return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    }
    Names names = { args.szFunction, args.szMacro, args.szInclude };
    if (args.kind == KIND_HOLES) {
        HolesArgs holes = { names, args.szPage, args.szHeader, args.szOutput, args.szOpen, args.szClose };
        return WriteHoles(&holes);
    }
    if (args.kind == KIND_FOLDER || args.kind == KIND_COUNT || args.kind == KIND_SOURCES) {
        static FolderArgs folder;  // static, as it is large
        folder.kind = args.kind;
        folder.names = names;
        folder.szFolder = args.szPage;
        folder.szOutput = args.szOutput;
        memcpy(folder.aszExcludes, args.aszExcludes, sizeof folder.aszExcludes);
        folder.cExcludes = args.cExcludes;
        memcpy(folder.aszImmutables, args.aszImmutables, sizeof folder.aszImmutables);
        folder.cImmutables = args.cImmutables;
        folder.szCharset = args.szCharset;
        folder.fHidden = args.fHidden;
        folder.fLiterals = args.fLiterals;
        memcpy(folder.afCodecs, args.afCodecs, sizeof folder.afCodecs);
        folder.cSources = args.cSources;
        folder.szDepfile = args.szDepfile;
        folder.szStamp = args.szStamp;
        return args.kind == KIND_FOLDER ? WriteFolder(&folder) : WriteCount(&folder);
    }
    PageArgs page = { args.kind, names, args.fBinary, args.szPage, args.szOutput };
    return WritePage(&page);
}
