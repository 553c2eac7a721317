// A folder's outputs: its header, index and sources, its depfile and its
// stamp. With a stamp, a source stays as it is only while the stamp says it
// was made from what it would be made from now (the same arguments and
// templates, and files of the same paths, sizes, times and inodes) and it is
// still the file that was made.
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>

#include "page.h"
#include "system.h"

// What a folder's outputs are filled from.
struct FolderFill {
    Naming naming;
    const Folder *pFolder;
    long iSource;  // the source being written
    int iFile;     // the file of the record being written, in pFolder->aFiles
    Bytes bytes;   // its bytes
    const Stamp *pMade;    // what each source is made from now, for the stamp
    const char *szTarget;  // the depfile's
};

// Fills szName, of PATH_LEN, with the name of the folder's source i.
static void SourceName(const Args *pArgs, long i, char *szName)
{
    (void)snprintf(szName, PATH_LEN, "%s.%ld.cpp", pArgs->szOutput, i);
}

// Fills szName, of PATH_LEN, with the name of the output of OUTPUT and szSuffix.
static void OutputName(const Args *pArgs, const char *szSuffix, char *szName)
{
    (void)snprintf(szName, PATH_LEN, "%s%s", pArgs->szOutput, szSuffix);
}

// Fills szName, of 32 bytes, with the name of the record of the file of path
// sz, which other files coming and going do not change.
static void RecordName(const char *sz, char *szName)
{
    (void)snprintf(szName, 32, "f%016llx", Hash(HASH_START, sz, strlen(sz)));
}

// Adds the name of the record of the file of path sz.
static void PutRecordName(Output *pOut, const char *sz)
{
    char szName[32];
    RecordName(sz, szName);
    PutSz(pOut, szName);
}

// A hash of what source iSource is made from: this coutify-page's version
// and templates, the arguments, and its files' paths, variants and identities.
static unsigned long long SourceInputs(const Args *pArgs, const Folder *pFolder, long iSource)
{
    unsigned long long iHash = HashSz(HASH_START, COUTIFY_VERSION);
    for (const char *sz : { SZ_FOLDER_SOURCE, SZ_RECORD, SZ_FILE_TYPE, SZ_CUT, SZ_MADE_BY, pArgs->szFunction,
                            pArgs->szMacro != nullptr ? pArgs->szMacro : "", pArgs->szInclude != nullptr ? pArgs->szInclude : "" })
        // cppcheck-suppress useStlAlgorithm
        iHash = HashSz(iHash, sz);
    for (int i = 0; i < pArgs->cExcludes; i++)
        iHash = HashSz(iHash, pArgs->aszExcludes[i]);
    for (int i = 0; i < pArgs->cImmutables; i++)
        iHash = HashSz(HashSz(iHash, "-m"), pArgs->aszImmutables[i]);
    iHash = HashSz(HashSz(iHash, pArgs->szCharset != nullptr ? pArgs->szCharset : ""), pArgs->fHidden ? "-a" : "");
    iHash = Hash(iHash, &pArgs->cSources, sizeof pArgs->cSources);
    for (int i = pFolder->aiSourceStart[iSource]; i < pFolder->aiSourceStart[iSource + 1]; i++) {
        const FileFound *pFile = &pFolder->aFiles[pFolder->aiBySource[i]];
        const char achVariants[2] = { FindFile(pFolder, pFile->szPath, ".gz") >= 0 ? '+' : '-',
                                      FindFile(pFolder, pFile->szPath, ".br") >= 0 ? '+' : '-' };
        iHash = Hash(HashSz(iHash, pFile->szPath), achVariants, sizeof achVariants);
        iHash = Hash(iHash, &pFile->iIdentity, sizeof pFile->iIdentity);
    }
    return iHash;
}

// The identity of the file at szPath, or 0 where there is none.
static unsigned long long PathIdentity(const char *szPath)
{
    struct stat st;
    return stat(szPath, &st) == 0 && S_ISREG(st.st_mode) ? FileIdentity(&st) : 0;
}

// True when the file of path sz is served with a long cache: -m matches it,
// or, for the folder's x.gz or x.br, x.
static bool IsImmutable(const Args *pArgs, const Folder *pFolder, const char *sz)
{
    char szBase[PATH_LEN];
    size_t cb = strlen(sz);
    (void)snprintf(szBase, sizeof szBase, "%s", sz);
    if (cb > 3 && (strcmp(sz + cb - 3, ".gz") == 0 || strcmp(sz + cb - 3, ".br") == 0)) {
        szBase[cb - 3] = '\0';
        if (FindFile(pFolder, szBase, "") < 0)
            (void)snprintf(szBase, sizeof szBase, "%s", sz);
    }
    return IsExcluded(pArgs->aszImmutables, pArgs->cImmutables, szBase, false);
}

// Orders two folders' paths byte by byte.
static int ByFolder(const void *pA, const void *pB)
{
    return strcmp(*static_cast<const char *const *>(pA), *static_cast<const char *const *>(pB));
}

// Adds the folders' paths, sorted, or with fLocations the URL of each with a '/', percent-encoded.
static void PutFolders(Output *pOut, const Folder *pFolder, bool fLocations)
{
    static const char *apszSorted[FILES_MAX];
    char szHex[4];
    int cFolders = pFolder->cFolders - 1;  // all but FOLDER itself
    for (int i = 0; i < cFolders; i++)
        apszSorted[i] = pFolder->apszFolder[i + 1];
    qsort(apszSorted, static_cast<size_t>(cFolders), sizeof apszSorted[0], ByFolder);
    for (int i = 0; i < cFolders; i++) {
        PutSz(pOut, "\n    ");
        if (!fLocations) {
            PutLiteral(pOut, apszSorted[i], static_cast<int>(strlen(apszSorted[i])));
        } else {
            PutSz(pOut, "\"/");
            for (const char *p = apszSorted[i]; *p != '\0'; p++) {
                unsigned char ch = static_cast<unsigned char>(*p);
                bool fPlain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                              || strchr("-._~!$&'()*+,;=:@/", ch) != nullptr;
                (void)snprintf(szHex, sizeof szHex, fPlain ? "%c" : "%%%02X", ch);
                PutSz(pOut, szHex);
            }
            PutSz(pOut, "/\"");
        }
        PutSz(pOut, ",");
    }
}

// Adds the record of the folder's file pFill->iFile; false, with a message, when it could not be read.
static bool PutRecord(Output *pOut, FolderFill *pFill);

// Fills the slots of a folder's header, index, sources, records and stamp.
static void FillFolder(Output *pOut, const char *pName, int cb, void *pv)
{
    FolderFill *pFill = static_cast<FolderFill *>(pv);
    const Folder *pFolder = pFill->pFolder;
    const char *szPath = pFill->iFile >= 0 ? pFolder->aFiles[pFill->iFile].szPath : "";
    bool fDeclarations = IsSlot(pName, cb, "DECLARATIONS");
    if (PutNamingSlot(pOut, &pFill->naming, pName, cb) || PutBytesSlot(pOut, &pFill->bytes, pName, cb)) {
        // filled
    } else if (fDeclarations || IsSlot(pName, cb, "TABLE")) {
        for (int i = 0; i < pFolder->cFiles; i++) {
            PutSz(pOut, fDeclarations ? (i > 0 ? "\nextern const ::coutify::File " : "extern const ::coutify::File ")
                                      : "\n    &");
            PutRecordName(pOut, pFolder->aFiles[i].szPath);
            PutSz(pOut, fDeclarations ? ";" : ",");
        }
    } else if (IsSlot(pName, cb, "PATHS") || IsSlot(pName, cb, "PATH_LENGTHS")) {
        bool fLengths = IsSlot(pName, cb, "PATH_LENGTHS");
        for (int i = 0; i < pFolder->cFiles; i++) {
            const char *sz = pFolder->aFiles[i].szPath;
            PutSz(pOut, fLengths ? (i % 8 == 0 ? "\n    " : " ") : "\n    ");
            if (fLengths)
                PutNumber(pOut, strlen(sz));
            else
                PutLiteral(pOut, sz, static_cast<int>(strlen(sz)));
            PutSz(pOut, fLengths ? "UL," : ",");
        }
    } else if (IsSlot(pName, cb, "RECORDS")) {
        for (int i = pFolder->aiSourceStart[pFill->iSource];
             !pOut->fFailed && i < pFolder->aiSourceStart[pFill->iSource + 1]; i++) {
            pFill->iFile = pFolder->aiBySource[i];
            if (!PutRecord(pOut, pFill))
                pOut->fFailed = true;
        }
        pFill->iFile = -1;
    } else if (IsSlot(pName, cb, "PATH")) {
        PutLiteral(pOut, szPath, static_cast<int>(strlen(szPath)));
    } else if (IsSlot(pName, cb, "MIME")) {
        PutSz(pOut, Mime(szPath));
    } else if (IsSlot(pName, cb, "VARIANTS")) {
        // The folder's x.gz and x.br beside x, declared.
        const char *szSeparator = "";
        for (const char *szExtension : { ".gz", ".br" }) {
            int iVariant = FindFile(pFolder, szPath, szExtension);
            if (iVariant >= 0) {
                PutSz(pOut, szSeparator);
                PutSz(pOut, "extern const ::coutify::File ");
                PutRecordName(pOut, pFolder->aFiles[iVariant].szPath);
                PutSz(pOut, ";");
                szSeparator = "\n";
            }
        }
    } else if (IsSlot(pName, cb, "GZIP") || IsSlot(pName, cb, "BROTLI")) {
        int iVariant = FindFile(pFolder, szPath, IsSlot(pName, cb, "GZIP") ? ".gz" : ".br");
        PutSz(pOut, iVariant < 0 ? "0" : "&");
        if (iVariant >= 0)
            PutRecordName(pOut, pFolder->aFiles[iVariant].szPath);
    } else if (IsSlot(pName, cb, "SOURCES")) {
        PutStampLines(pOut, pFolder, pFill->pMade);
    } else if (IsSlot(pName, cb, "TYPE")) {
        const char *szMime = Mime(szPath), *szCharset = pFill->naming.pArgs->szCharset;
        PutSz(pOut, szMime);
        if (szCharset != nullptr && IsText(szMime)) {
            PutSz(pOut, "; charset=");
            PutSz(pOut, szCharset);
        }
    } else if (IsSlot(pName, cb, "CACHE")) {
        PutSz(pOut, IsImmutable(pFill->naming.pArgs, pFolder, szPath) ? "public, max-age=31536000, immutable" : "no-cache");
    } else if (IsSlot(pName, cb, "RESPOND")) {
        PutTemplate(pOut, SZ_RESPOND, FillFolder, pFill);
    } else if (IsSlot(pName, cb, "FOLDERS") || IsSlot(pName, cb, "LOCATIONS")) {
        PutFolders(pOut, pFolder, IsSlot(pName, cb, "LOCATIONS"));
    } else if (IsSlot(pName, cb, "MAX_PATH")) {
        // The longest path a request looks up: a file's, or a folder's index page.
        size_t cbMax = strlen("index.html");
        for (int i = 0; i < pFolder->cFiles; i++)
            cbMax = strlen(pFolder->aFiles[i].szPath) > cbMax ? strlen(pFolder->aFiles[i].szPath) : cbMax;
        for (int i = 1; i < pFolder->cFolders; i++)
            cbMax = strlen(pFolder->apszFolder[i]) + 11 > cbMax ? strlen(pFolder->apszFolder[i]) + 11 : cbMax;
        PutNumber(pOut, cbMax);
    }
}

static bool PutRecord(Output *pOut, FolderFill *pFill)
{
    Input input;
    char szPath[PATH_LEN];
    const char *szRel = pFill->pFolder->aFiles[pFill->iFile].szPath;
    (void)snprintf(szPath, sizeof szPath, "%s/%s", pFill->naming.pArgs->szPage, szRel);
    // Opened before its record is begun; non-blocking, so that a file swapped
    // for a FIFO since it was seen cannot hang us.
    int fd = open(szPath, O_RDONLY | O_BINARY_IF_ANY | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szPath, fd < 0 ? strerror(errno) : "not a regular file");
        if (fd >= 0)
            (void)close(fd);
        return false;
    }
    OpenInput(&input, fd, true);
    pFill->bytes.pInput = &input;
    RecordName(szRel, pFill->bytes.szData);
    PutTemplate(pOut, SZ_RECORD, FillFolder, pFill);
    pFill->bytes.pInput = nullptr;
    int iErrno = errno;
    (void)close(fd);
    if (input.iState == IN_FAILED) {
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szPath, strerror(iErrno));
        return false;
    }
    return true;
}

// Writes szTemplate to szName; false, with a message, on failure.
static bool WriteOutput(const char *szName, FolderFill *pFill, const char *szTemplate, bool fKeepSame)
{
    Output out;
    if (!OpenOutput(&out, szName)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", szName, strerror(errno));
        return false;
    }
    if (szTemplate != nullptr)
        PutTemplate(&out, szTemplate, FillFolder, pFill);
    else
        PutDepfile(&out, pFill->naming.pArgs, pFill->pFolder, pFill->szTarget);
    bool fRead = !out.fFailed;
    if (!CloseOutput(&out, szName, fKeepSame)) {
        if (fRead)
            (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", szName, strerror(errno));
        return false;
    }
    return true;
}

// Fills szReal, of PATH_LEN, with szPath resolved, though its last names need not exist yet; false when it cannot.
static bool ResolvePath(const char *szPath, char *szReal)
{
    char szHead[PATH_LEN];
    struct stat st;
    (void)snprintf(szHead, sizeof szHead, "%s", szPath);
    while (stat(szHead, &st) != 0) {
        char *p = strrchr(szHead, '/');
        if (p == nullptr || p == szHead)
            break;
        *p = '\0';
    }
    // What does not exist, after the part that does, or after the current folder.
    const char *szTail = szPath + strlen(szHead);
    if (stat(szHead, &st) != 0) {
        (void)snprintf(szHead, sizeof szHead, ".");
        szTail = szPath;
    }
#ifdef _WIN32
    bool fGood = _fullpath(szReal, szHead, PATH_LEN) != nullptr;
#else
    char szResolved[PATH_MAX];
    bool fGood = realpath(szHead, szResolved) != nullptr;
    if (fGood)
        (void)snprintf(szReal, PATH_LEN, "%s", szResolved);
#endif
    size_t cbReal = fGood ? strlen(szReal) : 0;
    return fGood && snprintf(szReal + cbReal, static_cast<size_t>(PATH_LEN) - cbReal, "%s%s",
                             szTail[0] != '/' && szTail[0] != '\0' ? "/" : "", szTail) < PATH_LEN - static_cast<int>(cbReal);
}

// True when the output szName lies in FOLDER where no -x leaves it, or a folder above it, out.
static bool IsEmbedded(const Args *pArgs, const char *szRealFolder, const char *szName)
{
    char szReal[PATH_LEN];
    size_t cbFolder = strlen(szRealFolder);
    if (!ResolvePath(szName, szReal) || strncmp(szReal, szRealFolder, cbFolder) != 0 || szReal[cbFolder] != '/')
        return false;
    char *szRel = szReal + cbFolder + 1;
    for (char *p = szRel; (p = strchr(p, '/')) != nullptr; p++) {
        *p = '\0';
        bool fOut = IsExcluded(pArgs->aszExcludes, pArgs->cExcludes, szRel, true);
        *p = '/';
        if (fOut)
            return false;
    }
    return !IsExcluded(pArgs->aszExcludes, pArgs->cExcludes, szRel, false);
}

// Null when the folder's output szName may be written, else why not.
static const char *FolderOutputProblem(const Args *pArgs, const char *szRealFolder, const char *szName,
                                       const char *szFirst)
{
    if (szRealFolder[0] != '\0' && IsEmbedded(pArgs, szRealFolder, szName))
        return "lies in the FOLDER it is made from, and would be embedded; name an OUTPUT outside it, "
               "or leave its folder out with -x";
    return OutputProblem(szName, -1, szFirst);
}

int WriteFolder(const Args *pArgs)
{
    // Static: they are larger than a thread's stack may be.
    static Folder folder;
    static Stamp before, made;
    char szHeader[PATH_LEN], szIndex[PATH_LEN], szName[PATH_LEN], szRealFolder[PATH_LEN] = "";
    char szDepfileStart[2 * PATH_LEN + 2];
    if (!FindFiles(&folder, pArgs))
        return 1;
    OutputName(pArgs, ".h", szHeader);
    OutputName(pArgs, ".index.cpp", szIndex);
    const char *szStamp = pArgs->szStamp, *szDepfile = pArgs->szDepfile;
    // The depfile's target: the stamp, or else the header.
    const char *szTarget = szStamp != nullptr ? szStamp : szHeader;
    if (szDepfile != nullptr && !DepfileStart(szTarget, szDepfileStart, sizeof szDepfileStart)) {
        (void)fprintf(stderr, "coutify-page: %s cannot be named in a depfile; give it a path of letters, digits, "
                              "bytes over 0x7F, space and + , / _ . ~ { } @ ! - # $\n", szTarget);
        return 2;
    }
    (void)ResolvePath(pArgs->szPage, szRealFolder);

    // None is written until all may be.
    for (const char *sz : { static_cast<const char *>(szHeader), static_cast<const char *>(szIndex), szDepfile, szStamp }) {
        const char *szProblem = sz != nullptr ? FolderOutputProblem(pArgs, szRealFolder, sz,
                                                                    sz == szDepfile ? szDepfileStart : SZ_MADE_BY)
                                              : nullptr;
        if (szProblem != nullptr) {
            (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", sz, szProblem);
            return 2;
        }
    }
    // With a stamp, the build knows the step ran: a source that the stamp
    // says was made from what it would be made from now, and is as it was
    // made, stays as it is.
    PlaceFiles(&folder, pArgs, &before);
    made.cSources = pArgs->cSources;
    for (long i = 0; i < pArgs->cSources; i++) {
        SourceName(pArgs, i, szName);
        made.aiInputs[i] = SourceInputs(pArgs, &folder, i);
        made.aiSelves[i] = before.cSources > 0 && before.aiInputs[i] == made.aiInputs[i]
                                   && PathIdentity(szName) == before.aiSelves[i]
                               ? before.aiSelves[i] : 0;
        const char *szProblem = made.aiSelves[i] == 0 ? FolderOutputProblem(pArgs, szRealFolder, szName, SZ_MADE_BY) : nullptr;
        if (szProblem != nullptr) {
            (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", szName, szProblem);
            return 2;
        }
    }

    // With a stamp to say that the step ran, an output of the same bytes
    // keeps its time. The stamp goes last, so that a step that fails leaves
    // the one before, which the next step does not trust for what changed.
    bool fKeepSame = szStamp != nullptr;
    FolderFill fill = {};
    fill.naming.pArgs = pArgs;
    fill.naming.fFolder = true;
    fill.pFolder = &folder;
    fill.iFile = -1;
    fill.pMade = &made;
    fill.szTarget = szTarget;
    if (!WriteOutput(szHeader, &fill, SZ_FOLDER_HEADER, fKeepSame) || !WriteOutput(szIndex, &fill, SZ_FOLDER_INDEX, fKeepSame))
        return 1;
    for (long i = 0; i < pArgs->cSources; i++) {
        if (made.aiSelves[i] != 0)
            continue;
        SourceName(pArgs, i, szName);
        fill.iSource = i;
        if (!WriteOutput(szName, &fill, SZ_FOLDER_SOURCE, fKeepSame))
            return 1;
        made.aiSelves[i] = PathIdentity(szName);
    }
    if (szDepfile != nullptr) {
        // FOLDER's own entry, the last resort of every file, must stand in the depfile.
        MakeAliases(pArgs, &folder, szRealFolder);
        if (!folder.afAliased[folder.cFiles] && !IsDepfileNameable(pArgs->szPage)) {
            (void)fprintf(stderr, "coutify-page: the depfile cannot name the FOLDER %s, so the build would not see "
                                  "its files change; move it to a path of letters, digits, bytes over 0x7F, "
                                  "space and + , / _ . ~ { } @ ! -\n", pArgs->szPage);
            return 2;
        }
    }
    if (szDepfile != nullptr && !WriteOutput(szDepfile, &fill, nullptr, fKeepSame))
        return 1;
    if (szStamp != nullptr && !WriteOutput(szStamp, &fill, SZ_STAMP, false))
        return 1;
    return 0;
}

int WriteCount(const Args *pArgs)
{
    static Folder folder;
    if (!FindFiles(&folder, pArgs))
        return 1;
    (void)printf("%d\n", folder.cFiles);
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
