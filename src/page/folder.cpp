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

#include "folder.h"
#include "page.h"
#include "system.h"

// What a folder's outputs are filled from.
struct FolderFill {
    Naming naming;
    const FolderArgs *pArgs;
    const Folder *pFolder;
    long iSource;  // the source being written
    int iFile;     // the file of the record being written, in pFolder->aFiles
    int iCodec;    // the codec of its variant that the record is of, or -1 for the file
    int *aiRecords;  // the source's records in order: each a file's index times CODECS + 1, plus its variant's codec and 1, or 0
    int cRecords;
    Bytes bytes;   // its bytes
    const Stamp *pMade;    // what each source is made from now, for the stamp
    const char *szTarget;  // the depfile's
    const char *szRealFolder;  // FOLDER resolved, where the assembler reads the files
    const char *szCache;       // the cache of the variants, and resolved, where the assembler reads them
    const char *szRealCache;
    const Slots *pSlots;   // the index's hash table
    unsigned long long cbOffset;  // where the record's bytes start in its source's
};

// Fills szName, of PATH_LEN, with the name of the folder's source i.
static void SourceName(const FolderArgs *pArgs, long i, char *szName)
{
    CheckPath(snprintf(szName, PATH_LEN, "%s.%ld.cpp", pArgs->szOutput, i), PATH_LEN, szName);
}

// Fills szName, of PATH_LEN, with the name of the output of OUTPUT and szSuffix.
static void OutputName(const FolderArgs *pArgs, const char *szSuffix, char *szName)
{
    CheckPath(snprintf(szName, PATH_LEN, "%s%s", pArgs->szOutput, szSuffix), PATH_LEN, szName);
}

// Fills szName, of 32 bytes, with the name of the literals of the file of
// path sz, or of its variant of iCodec, which other files coming and going do not change.
static void RecordName(const char *sz, int iCodec, char *szName)
{
    CheckPath(snprintf(szName, 32, "f%016llx%s", Hash(HASH_START, sz, strlen(sz)),
                   iCodec < 0 ? "" : iCodec == CODEC_GZIP ? "_gz" : "_br"), 32, szName);
}

// A hash of what source iSource is made from: this coutify-page's version
// and templates, the arguments, and its files' paths, variants and identities.
static unsigned long long SourceInputs(const FolderArgs *pArgs, const char *szRealFolder, const Folder *pFolder, long iSource,
                                       const char *szRealCache)
{
    unsigned long long iHash = HashSz(HASH_START, COUTIFY_VERSION);
    for (const char *sz : { SZ_FOLDER_SOURCE, SZ_SOURCE_CONTENT, SZ_FORM_CHECK, SZ_INCBINS, SZ_LITERAL, SZ_RECORD,
                            SZ_RECORD_LITERAL, SZ_FILE_TYPE, SZ_CUT, SZ_MADE_BY, pArgs->names.szFunction,
                            pArgs->names.szMacro != nullptr ? pArgs->names.szMacro : "", pArgs->names.szInclude != nullptr ? pArgs->names.szInclude : "",
                            pArgs->fLiterals ? "-l" : szRealFolder })
        // cppcheck-suppress useStlAlgorithm
        iHash = HashSz(iHash, sz);
    for (int i = 0; i < pArgs->cExcludes; i++)
        iHash = HashSz(iHash, pArgs->aszExcludes[i]);
    for (int i = 0; i < pArgs->cImmutables; i++)
        iHash = HashSz(HashSz(iHash, "-m"), pArgs->aszImmutables[i]);
    iHash = HashSz(HashSz(iHash, pArgs->szCharset != nullptr ? pArgs->szCharset : ""), pArgs->fHidden ? "-a" : "");
    iHash = Hash(iHash, &pArgs->cSources, sizeof pArgs->cSources);
    // The variants asked for, their libraries, and where the assembler reads them.
    char szVersion[64];
    for (int iCodec = 0; iCodec < CODECS; iCodec++) {
        CodecVersion(iCodec, szVersion, sizeof szVersion);
        iHash = HashSz(iHash, pArgs->afCodecs[iCodec] ? szVersion : "");
    }
    iHash = HashSz(iHash, pArgs->fLiterals ? "" : szRealCache);
    for (int i = pFolder->aiSourceStart[iSource]; i < pFolder->aiSourceStart[iSource + 1]; i++) {
        const FileFound *pFile = &pFolder->aFiles[pFolder->aiBySource[i]];
        iHash = Hash(HashSz(iHash, pFile->szPath), &pFile->iIdentity, sizeof pFile->iIdentity);
        // Where its variants' records stand.
        for (int iVariant : { pFolder->aiKin[pFolder->aiBySource[i]][0], pFolder->aiKin[pFolder->aiBySource[i]][1] }) {
            int aiWhere[2] = { iVariant >= 0 ? pFolder->aiSource[iVariant] : -1, iVariant >= 0 ? pFolder->aiPosition[iVariant] : -1 };
            iHash = Hash(iHash, aiWhere, sizeof aiWhere);
        }
    }
    return iHash;
}

// A hash of what the header, index, answers and depfile are made from: this
// coutify-page's version and templates, the arguments, and the files' paths
// and places, and the folders' paths.
static unsigned long long BesideInputs(const FolderArgs *pArgs, const Folder *pFolder, const char *szRealFolder)
{
    unsigned long long iHash = HashSz(HASH_START, COUTIFY_VERSION);
    for (const char *sz : { SZ_FOLDER_HEADER, SZ_FOLDER_INDEX, SZ_FOLDER_RESPOND, SZ_FILE_TYPE, SZ_FILE_LIST, SZ_BODY,
                            SZ_FIND, SZ_RESPOND, SZ_MADE_BY, pArgs->names.szFunction, pArgs->names.szMacro != nullptr ? pArgs->names.szMacro : "",
                            pArgs->names.szInclude != nullptr ? pArgs->names.szInclude : "", pArgs->szFolder, szRealFolder,
                            pArgs->szDepfile != nullptr ? pArgs->szDepfile : "", pArgs->szStamp != nullptr ? pArgs->szStamp : "" })
        // cppcheck-suppress useStlAlgorithm
        iHash = HashSz(iHash, sz);
    iHash = Hash(iHash, &pArgs->cSources, sizeof pArgs->cSources);
    for (int i = 0; i < pFolder->cFiles; i++) {
        int aiWhere[2] = { pFolder->aiSource[i], pFolder->aiPosition[i] };
        iHash = Hash(HashSz(iHash, pFolder->aFiles[i].szPath), aiWhere, sizeof aiWhere);
    }
    unsigned long long iFolders = FoldersHash(pFolder);
    return Hash(iHash, &iFolders, sizeof iFolders);
}

// The identity of the file at szPath, or 0 where there is none.
static unsigned long long PathIdentity(const char *szPath)
{
    struct stat st;
    return stat(szPath, &st) == 0 && S_ISREG(st.st_mode) ? FileIdentity(&st) : 0;
}

// The identity of source iSource as it was made, szName, with the entries of
// its files' variants, which it reads or holds; 0 where one is missing.
static unsigned long long SourceSelf(const FolderArgs *pArgs, const char *szCache, const Folder *pFolder, long iSource,
                                     const char *szName)
{
    char szEntry[PATH_LEN];
    unsigned long long iSelf = PathIdentity(szName);
    for (int i = pFolder->aiSourceStart[iSource]; iSelf != 0 && i < pFolder->aiSourceStart[iSource + 1]; i++)
        for (int iCodec = 0; iCodec < CODECS; iCodec++)
            if (iSelf != 0 && WantsVariant(pArgs, pFolder, pFolder->aiBySource[i], iCodec)) {
                EntryName(szCache, pFolder->aFiles[pFolder->aiBySource[i]].szPath, iCodec, szEntry);
                unsigned long long iEntry = PathIdentity(szEntry);
                iSelf = iEntry != 0 ? Hash(iSelf, &iEntry, sizeof iEntry) : 0;
            }
    return iSelf;
}

// True when the folder's file i is served with a long cache: -m matches it,
// or, for the folder's x.gz or x.br, x.
static bool IsImmutable(const FolderArgs *pArgs, const Folder *pFolder, int i)
{
    int iBase = pFolder->aiKin[i][2] >= 0 ? pFolder->aiKin[i][2] : i;
    return IsExcluded(pArgs->aszImmutables, pArgs->cImmutables, pFolder->aFiles[iBase].szPath, false);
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

// The bytes of a record (a file's index times CODECS + 1, plus its variant's
// codec and 1, or 0) as the plan counted them: their size, hash and blocks.
static Bytes PlannedBytes(const Folder *pFolder, int iRecord)
{
    int iFile = iRecord / (CODECS + 1), iCodec = iRecord % (CODECS + 1) - 1;
    const Variant *pVariant = iCodec >= 0 ? &pFolder->aVariants[iFile][iCodec] : nullptr;
    Bytes bytes = {};
    bytes.cbData = static_cast<unsigned long>(pVariant != nullptr ? pVariant->cbSize : pFolder->acbRead[iFile]);
    bytes.iDataHash = pVariant != nullptr ? pVariant->iHash : pFolder->aiReadHash[iFile];
    bytes.cBlocks = pVariant != nullptr ? pVariant->cBlocks : pFolder->acBlocks[iFile];
    return bytes;
}

// Streams the bytes of the record k of the source's plan as SZ_LITERAL;
// false, with a message, where they are not those that the plan counted.
static bool PutRecordBytes(Output *pOut, FolderFill *pFill, int k);

// Adds the address of the record at iPosition in source iSource's array.
static void PutRecordAddress(Output *pOut, int iSource, int iPosition)
{
    PutSz(pOut, "s");
    PutNumber(pOut, static_cast<unsigned long long>(iSource));
    PutSz(pOut, " + ");
    PutNumber(pOut, static_cast<unsigned long long>(iPosition));
}

// Adds the address of the file i's variant of iCodec: the folder's own, one
// made at build time, which its source holds after its files, or 0.
static void PutVariantAddress(Output *pOut, const Folder *pFolder, int i, int iCodec)
{
    int iKin = pFolder->aiKin[i][iCodec];
    if (iKin >= 0)
        PutRecordAddress(pOut, pFolder->aiSource[iKin], pFolder->aiPosition[iKin]);
    else if (pFolder->aiVariantPosition[i][iCodec] >= 0)
        PutRecordAddress(pOut, pFolder->aiSource[i], pFolder->aiVariantPosition[i][iCodec]);
    else
        PutSz(pOut, "0");
}

// Adds the path sz for the assembler, in a string literal: every byte but
// letters, digits and / . _ - + as an octal escape.
static void PutAsmPath(Output *pOut, const char *sz)
{
    char szByte[8];
    for (const char *p = sz; *p != '\0'; p++) {
        unsigned char ch = static_cast<unsigned char>(*p);
        bool fPlain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || strchr("/._-+", ch) != nullptr;
        (void)snprintf(szByte, sizeof szByte, fPlain ? "%c" : "\\\\%03o", ch);
        PutSz(pOut, szByte);
    }
}

// Adds the path of a folder's file, or of its variant of iCodec, as an
// assembler's message shows it: FOLDER, '/' and its path, in a string literal
// of the assembler's in one of C++, each byte but letters, digits, space and
// / . _ - + shown as a '?'.
static void PutShownPath(Output *pOut, const char *szFolder, const char *szPath, int iCodec)
{
    char szShown[2 * PATH_LEN + 4];
    CheckPath(snprintf(szShown, sizeof szShown, "%s/%s%s", szFolder, szPath,
                       iCodec < 0 ? "" : iCodec == CODEC_GZIP ? " (its .gz)" : " (its .br)"),
              sizeof szShown, szShown);
    for (char *p = szShown; *p != '\0'; p++) {
        unsigned char ch = static_cast<unsigned char>(*p);
        bool fPlain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || strchr("/._-+ ()", ch) != nullptr;
        *p = fPlain ? *p : '?';
    }
    PutSz(pOut, szShown);
}

// Fills the slots of a folder's header, index, sources, records and stamp.
static void FillFolder(Output *pOut, const char *pName, int cb, void *pv)
{
    FolderFill *pFill = static_cast<FolderFill *>(pv);
    const Folder *pFolder = pFill->pFolder;
    const FolderArgs *pArgs = pFill->pArgs;
    const char *szPath = pFill->iFile >= 0 ? pFolder->aFiles[pFill->iFile].szPath : "";
    int iFirst = pFill->iSource >= 0 ? pFolder->aiSourceStart[pFill->iSource] : 0;
    int iEnd = pFill->iSource >= 0 ? pFolder->aiSourceStart[pFill->iSource + 1] : 0;
    if (PutNamingSlot(pOut, &pFill->naming, pName, cb) || PutBytesSlot(pOut, &pFill->bytes, pName, cb)) {
        // filled
    } else if (IsSlot(pName, cb, "DECLARATIONS")) {
        for (long i = 0; i < pArgs->cSources; i++) {
            if (pFolder->aiSourceStart[i] == pFolder->aiSourceStart[i + 1])
                continue;
            PutSz(pOut, i > 0 ? "\nextern const ::coutify::File s" : "extern const ::coutify::File s");
            PutNumber(pOut, static_cast<unsigned long long>(i));
            PutSz(pOut, "[];");
        }
    } else if (IsSlot(pName, cb, "TABLE")) {
        for (int i = 0; i < pFolder->cFiles; i++) {
            PutSz(pOut, "\n    ");
            PutRecordAddress(pOut, pFolder->aiSource[i], pFolder->aiPosition[i]);
            PutSz(pOut, ",");
        }
    } else if (IsSlot(pName, cb, "PATH_MEMBERS") || IsSlot(pName, cb, "PATHS") || IsSlot(pName, cb, "PATH_STARTS")) {
        // The paths, each with its NUL, in runs of at most one of MSVC's blocks, a member of Paths a run.
        bool fMembers = IsSlot(pName, cb, "PATH_MEMBERS"), fStarts = IsSlot(pName, cb, "PATH_STARTS");
        int iRun = 0;
        long cbRun = 0;
        for (int i = 0; i <= pFolder->cFiles; i++) {
            long cbPath = i < pFolder->cFiles ? static_cast<long>(strlen(pFolder->aFiles[i].szPath)) + 1 : 0;
            if (i == pFolder->cFiles || cbRun + cbPath >= MSVC_BLOCK) {
                if (fMembers) {
                    PutSz(pOut, "\n    char a");
                    PutNumber(pOut, static_cast<unsigned long long>(iRun));
                    PutSz(pOut, "[");
                    PutNumber(pOut, static_cast<unsigned long long>(cbRun) + 1);
                    PutSz(pOut, "];");
                } else if (!fStarts) {
                    PutSz(pOut, ",");
                }
                iRun++;
                cbRun = 0;
            }
            if (i == pFolder->cFiles)
                break;
            if (fStarts) {
                PutSz(pOut, i % 4 == 0 ? "\n    " : " ");
                PutSz(pOut, "offsetof(Paths, a");
                PutNumber(pOut, static_cast<unsigned long long>(iRun));
                PutSz(pOut, ") + ");
                PutNumber(pOut, static_cast<unsigned long long>(cbRun));
                PutSz(pOut, ",");
            } else if (!fMembers) {
                PutSz(pOut, "\n    ");
                PutLiteral(pOut, pFolder->aFiles[i].szPath, static_cast<int>(cbPath));
            }
            cbRun += cbPath;
        }
    } else if (IsSlot(pName, cb, "PATH_LENGTHS")) {
        for (int i = 0; i < pFolder->cFiles; i++) {
            PutSz(pOut, i % 16 == 0 ? "\n    " : " ");
            PutNumber(pOut, strlen(pFolder->aFiles[i].szPath));
            PutSz(pOut, ",");
        }
    } else if (IsSlot(pName, cb, "SLOTS")) {
        for (int i = 0; i < 1 << pFill->pSlots->cBits; i++) {
            PutSz(pOut, i % 16 == 0 ? "\n    " : " ");
            PutNumber(pOut, pFill->pSlots->aiSlot[i]);
            PutSz(pOut, ",");
        }
    } else if (IsSlot(pName, cb, "SLOT_TYPE")) {
        PutSz(pOut, pFolder->cFiles < 65535 ? "unsigned short" : "unsigned int");
    } else if (IsSlot(pName, cb, "SEED")) {
        PutNumber(pOut, pFill->pSlots->iSeed);
    } else if (IsSlot(pName, cb, "SLOT_BITS")) {
        PutNumber(pOut, static_cast<unsigned long long>(pFill->pSlots->cBits));
    } else if (IsSlot(pName, cb, "CONTENT")) {
        if (iFirst < iEnd)
            PutTemplate(pOut, SZ_SOURCE_CONTENT, FillFolder, pFill);
    } else if (IsSlot(pName, cb, "FORM_CHECK")) {
        if (!pArgs->fLiterals)
            PutSz(pOut, SZ_FORM_CHECK);
    } else if (IsSlot(pName, cb, "BYTES_OF_FILES")) {
        // The bytes of the records that the plan made: as literals, streamed
        // from the files and entries; else read by the assembler.
        for (int k = 0; pArgs->fLiterals && !pOut->fFailed && k < pFill->cRecords; k++)
            if (!PutRecordBytes(pOut, pFill, k))
                pOut->fFailed = true;
        pFill->iFile = -1;
        pFill->iCodec = -1;
        if (!pOut->fFailed && !pArgs->fLiterals)
            PutTemplate(pOut, SZ_INCBINS, FillFolder, pFill);
    } else if (IsSlot(pName, cb, "INCBINS")) {
        char szEntry[PATH_LEN];
        for (int k = 0; k < pFill->cRecords; k++) {
            int iFile = pFill->aiRecords[k] / (CODECS + 1), iCodec = pFill->aiRecords[k] % (CODECS + 1) - 1;
            unsigned long long cbFile = PlannedBytes(pFolder, pFill->aiRecords[k]).cbData;
            // Exactly the bytes that were hashed: a file that shrank since fails to assemble, named.
            PutSz(pOut, k > 0 ? "\n        " : "        ");
            if (cbFile > 0) {
                PutSz(pOut, "COUTIFY_NAMED(\"");
                PutShownPath(pOut, pArgs->szFolder, pFolder->aFiles[iFile].szPath, iCodec);
                PutSz(pOut, "\") \"0:\\n");
            } else {
                PutSz(pOut, "\"");
            }
            if (cbFile > 0 && iCodec < 0) {
                PutSz(pOut, ".incbin \\\"");
                PutAsmPath(pOut, pFill->szRealFolder);
                PutSz(pOut, "/");
                PutAsmPath(pOut, pFolder->aFiles[iFile].szPath);
                PutSz(pOut, "\\\",0,");
            } else if (cbFile > 0) {
                // A variant's bytes follow its entry's head.
                EntryName(pFill->szRealCache, pFolder->aFiles[iFile].szPath, iCodec, szEntry);
                PutSz(pOut, ".incbin \\\"");
                PutAsmPath(pOut, szEntry);
                PutSz(pOut, "\\\",");
                PutNumber(pOut, static_cast<unsigned long long>(ENTRY_HEAD));
                PutSz(pOut, ",");
            }
            if (cbFile > 0) {
                PutNumber(pOut, cbFile);
                PutSz(pOut, "\\n1:\\n\" COUTIFY_WHOLE(\"");
                PutShownPath(pOut, pArgs->szFolder, pFolder->aFiles[iFile].szPath, iCodec);
                PutSz(pOut, "\", \"");
                PutNumber(pOut, cbFile);
                PutSz(pOut, "\") \"");
            }
            PutSz(pOut, ".byte 0\\n\"");
        }
    } else if (IsSlot(pName, cb, "OTHERS")) {
        // The other sources that hold these files' variants.
        for (long j = 0; j < pArgs->cSources; j++) {
            bool fNamed = false;
            for (int i = iFirst; !fNamed && j != pFill->iSource && i < iEnd; i++)
                for (int k = 0; k < 2; k++) {
                    int iVariant = pFolder->aiKin[pFolder->aiBySource[i]][k];
                    fNamed = fNamed || (iVariant >= 0 && pFolder->aiSource[iVariant] == j);
                }
            if (fNamed) {
                PutSz(pOut, "extern const ::coutify::File s");
                PutNumber(pOut, static_cast<unsigned long long>(j));
                PutSz(pOut, "[];\n");
            }
        }
    } else if (IsSlot(pName, cb, "SOURCE")) {
        PutNumber(pOut, static_cast<unsigned long long>(pFill->iSource));
    } else if (IsSlot(pName, cb, "SYMBOL")) {
        // A name of the assembler's own, for this folder and source alone.
        PutSz(pOut, "coutify_" COUTIFY_ABI "_");
        PutNumber(pOut, Hash(HASH_START, pArgs->names.szFunction, strlen(pArgs->names.szFunction)), 16);
        PutSz(pOut, "_");
        PutNumber(pOut, static_cast<unsigned long long>(pFill->iSource));
    } else if (IsSlot(pName, cb, "RECORDS")) {
        unsigned long long cbOffset = 0;
        for (int k = 0; k < pFill->cRecords; k++) {
            pFill->iFile = pFill->aiRecords[k] / (CODECS + 1);
            pFill->iCodec = pFill->aiRecords[k] % (CODECS + 1) - 1;
            pFill->bytes = PlannedBytes(pFolder, pFill->aiRecords[k]);
            pFill->cbOffset = cbOffset;
            RecordName(pFolder->aFiles[pFill->iFile].szPath, pFill->iCodec, pFill->bytes.szData);
            PutTemplate(pOut, pArgs->fLiterals ? SZ_RECORD_LITERAL : SZ_RECORD, FillFolder, pFill);
            cbOffset += pFill->bytes.cbData + 1;
        }
        pFill->iFile = -1;
        pFill->iCodec = -1;
    } else if (IsSlot(pName, cb, "OFFSET")) {
        PutNumber(pOut, pFill->cbOffset);
    } else if (IsSlot(pName, cb, "PATH")) {
        // A variant's is its file's and .gz or .br.
        char szVariant[PATH_LEN + 4];
        int cbPath = snprintf(szVariant, sizeof szVariant, "%s%s", szPath,
                              pFill->iCodec < 0 ? "" : pFill->iCodec == CODEC_GZIP ? ".gz" : ".br");
        PutLiteral(pOut, szVariant, cbPath);
    } else if (IsSlot(pName, cb, "MIME")) {
        PutSz(pOut, Mime(szPath));
    } else if (IsSlot(pName, cb, "GZIP") || IsSlot(pName, cb, "BROTLI")) {
        if (pFill->iCodec >= 0)
            PutSz(pOut, "0");
        else
            PutVariantAddress(pOut, pFolder, pFill->iFile, IsSlot(pName, cb, "GZIP") ? CODEC_GZIP : CODEC_BROTLI);
    } else if (IsSlot(pName, cb, "SOURCES")) {
        PutStampLines(pOut, pFolder, pFill->pMade);
    } else if (IsSlot(pName, cb, "TYPE")) {
        const char *szMime = Mime(szPath), *szCharset = pArgs->szCharset;
        PutSz(pOut, szMime);
        if (szCharset != nullptr && IsText(szMime)) {
            PutSz(pOut, "; charset=");
            PutSz(pOut, szCharset);
        }
    } else if (IsSlot(pName, cb, "CACHE")) {
        PutSz(pOut, IsImmutable(pArgs, pFolder, pFill->iFile) ? "public, max-age=31536000, immutable" : "no-cache");
    } else if (IsSlot(pName, cb, "FOLDERS") || IsSlot(pName, cb, "LOCATIONS")) {
        PutFolders(pOut, pFolder, IsSlot(pName, cb, "LOCATIONS"));
    }
}

// Opens the bytes of a record (a file's index times CODECS + 1, plus its
// variant's codec and 1, or 0): the file of the folder, or its variant in the
// cache szCache, past its entry's head, into pInput, and names them in
// szName; false, with a message, where they cannot be opened.
static bool OpenRecordBytes(const FolderArgs *pArgs, const Folder *pFolder, const char *szCache, int iRecord, Input *pInput,
                            char *szName)
{
    int iFile = iRecord / (CODECS + 1), iCodec = iRecord % (CODECS + 1) - 1;
    const char *szRel = pFolder->aFiles[iFile].szPath;
    if (iCodec < 0)
        CheckPath(snprintf(szName, PATH_LEN, "%s/%s", pArgs->szFolder, szRel), PATH_LEN, szName);
    else
        EntryName(szCache, szRel, iCodec, szName);
    // Opened before its bytes are begun; non-blocking, so that a file swapped
    // for a FIFO since it was seen cannot hang us.
    int fd = open(szName, O_RDONLY | O_BINARY_IF_ANY | O_NONBLOCK);
    struct stat st;
    char achHead[ENTRY_HEAD];
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (iCodec >= 0 && ReadIn(fd, achHead, ENTRY_HEAD) != ENTRY_HEAD)) {
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szName,
                      fd < 0 ? strerror(errno) : !S_ISREG(st.st_mode) ? "not a regular file" : "its head is cut short");
        if (fd >= 0)
            (void)close(fd);
        return false;
    }
    OpenInput(pInput, fd, true);
    return true;
}

// Reads the bytes of a record, and counts and hashes them, with the blocks
// of literals they make where the source holds literals, into *pBytes;
// false, with a message, where they cannot be read.
static bool CountRecordBytes(const FolderArgs *pArgs, const Folder *pFolder, const char *szCache, int iRecord, Bytes *pBytes)
{
    Input input;
    char szName[PATH_LEN];
    if (!OpenRecordBytes(pArgs, pFolder, szCache, iRecord, &input, szName))
        return false;
    pBytes->pInput = &input;
    if (pArgs->fLiterals) {
        CountBytes(pBytes);
    } else {
        // Counted and hashed a block a read, as the assembler will read them.
        static char ach[BLOCK_LEN];
        long cbRead;
        pBytes->cbData = 0;
        pBytes->iDataHash = HASH_START;
        pBytes->cBlocks = 1;
        while ((cbRead = ReadIn(input.fd, ach, BLOCK_LEN)) > 0) {
            pBytes->cbData += static_cast<unsigned long>(cbRead);
            pBytes->iDataHash = Hash(pBytes->iDataHash, ach, static_cast<size_t>(cbRead));
        }
        if (cbRead < 0)
            input.iState = IN_FAILED;
    }
    pBytes->pInput = nullptr;
    int iErrno = errno;
    bool fFailed = input.iState == IN_FAILED;
    (void)close(input.fd);
    if (fFailed)
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szName, strerror(iErrno));
    return !fFailed;
}

// The records of source iSource, decided before it is written: each of its
// files, its bytes read and hashed as the source will hold them, then the
// variants made of those very bytes, each where it is kept, into
// aiRecords; returns how many, or -1, with a message, on failure.
static int PlanSource(const FolderArgs *pArgs, Folder *pFolder, const char *szCache, long iSource, int *aiRecords)
{
    int iFirst = pFolder->aiSourceStart[iSource], iEnd = pFolder->aiSourceStart[iSource + 1];
    int cRecords = 0;
    for (int i = iFirst; i < iEnd; i++) {
        int iFile = pFolder->aiBySource[i];
        Bytes bytes = {};
        if (!CountRecordBytes(pArgs, pFolder, szCache, iFile * (CODECS + 1), &bytes))
            return -1;
        pFolder->acbRead[iFile] = bytes.cbData;
        pFolder->aiReadHash[iFile] = bytes.iDataHash;
        pFolder->acBlocks[iFile] = bytes.cBlocks;
        aiRecords[cRecords++] = iFile * (CODECS + 1);
    }
    for (int i = iFirst; i < iEnd; i++) {
        int iFile = pFolder->aiBySource[i];
        for (int iCodec = 0; iCodec < CODECS; iCodec++) {
            Variant *pVariant = &pFolder->aVariants[iFile][iCodec];
            pFolder->aiVariantPosition[iFile][iCodec] = -1;
            if (!WantsVariant(pArgs, pFolder, iFile, iCodec))
                continue;
            if (pVariant->cbIn != pFolder->acbRead[iFile] || pVariant->iInHash != pFolder->aiReadHash[iFile]) {
                (void)fprintf(stderr, "coutify-page: %s/%s changed while it was compressed; build again\n", pArgs->szFolder,
                              pFolder->aFiles[iFile].szPath);
                return -1;
            }
            if (pVariant->cbSize == 0)
                continue;
            pVariant->cBlocks = 1;
            if (pArgs->fLiterals) {
                // The entry's bytes after its head, which must be those that its head says.
                Bytes bytes = {};
                if (!CountRecordBytes(pArgs, pFolder, szCache, iFile * (CODECS + 1) + iCodec + 1, &bytes))
                    return -1;
                if (bytes.cbData != pVariant->cbSize || bytes.iDataHash != pVariant->iHash) {
                    (void)fprintf(stderr, "coutify-page: the %s variant of %s/%s changed since it was made; build again\n",
                                  CodecName(iCodec), pArgs->szFolder, pFolder->aFiles[iFile].szPath);
                    return -1;
                }
                pVariant->cBlocks = bytes.cBlocks;
            }
            pFolder->aiVariantPosition[iFile][iCodec] = cRecords;
            aiRecords[cRecords++] = iFile * (CODECS + 1) + iCodec + 1;
        }
    }
    return cRecords;
}

static bool PutRecordBytes(Output *pOut, FolderFill *pFill, int k)
{
    const Folder *pFolder = pFill->pFolder;
    int iFile = pFill->aiRecords[k] / (CODECS + 1), iCodec = pFill->aiRecords[k] % (CODECS + 1) - 1;
    Bytes planned = PlannedBytes(pFolder, pFill->aiRecords[k]);
    Input input;
    char szName[PATH_LEN];
    if (!OpenRecordBytes(pFill->pArgs, pFolder, pFill->szCache, pFill->aiRecords[k], &input, szName))
        return false;
    pFill->bytes.pInput = &input;
    RecordName(pFolder->aFiles[iFile].szPath, iCodec, pFill->bytes.szData);
    PutTemplate(pOut, SZ_LITERAL, FillFolder, pFill);
    pFill->bytes.pInput = nullptr;
    int iErrno = errno;
    bool fRead = input.iState != IN_FAILED;
    (void)close(input.fd);
    bool fSame = pFill->bytes.cbData == planned.cbData && pFill->bytes.iDataHash == planned.iDataHash;
    if (!fRead)
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szName, strerror(iErrno));
    else if (!fSame && !pOut->fFailed)
        (void)fprintf(stderr, "coutify-page: %s changed while it was read; build again\n", szName);
    return fRead && (fSame || pOut->fFailed);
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
        PutDepfile(&out, pFill->pArgs, pFill->pFolder, pFill->szTarget);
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
    CheckPath(snprintf(szHead, sizeof szHead, "%s", szPath), sizeof szHead, szHead);
    while (stat(szHead, &st) != 0) {
        char *p = strrchr(szHead, '/');
        if (p == nullptr || p == szHead)
            break;
        *p = '\0';
    }
    // What does not exist, after the part that does, or after the current folder.
    const char *szTail = szPath + strlen(szHead);
    if (stat(szHead, &st) != 0) {
        CheckPath(snprintf(szHead, sizeof szHead, "."), sizeof szHead, szHead);
        szTail = szPath;
    }
#ifdef _WIN32
    bool fGood = _fullpath(szReal, szHead, PATH_LEN) != nullptr;
#else
    char szResolved[PATH_MAX];
    bool fGood = realpath(szHead, szResolved) != nullptr;
    if (fGood)
        CheckPath(snprintf(szReal, PATH_LEN, "%s", szResolved), PATH_LEN, szReal);
#endif
    size_t cbReal = fGood ? strlen(szReal) : 0;
    return fGood && snprintf(szReal + cbReal, static_cast<size_t>(PATH_LEN) - cbReal, "%s%s",
                             szTail[0] != '/' && szTail[0] != '\0' ? "/" : "", szTail) < PATH_LEN - static_cast<int>(cbReal);
}

// True when the output szName lies in FOLDER where no -x leaves it, or a folder above it, out.
static bool IsEmbedded(const FolderArgs *pArgs, const char *szRealFolder, const char *szName)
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
static const char *FolderOutputProblem(const FolderArgs *pArgs, const char *szRealFolder, const char *szName,
                                       const char *szFirst)
{
    if (szRealFolder[0] != '\0' && IsEmbedded(pArgs, szRealFolder, szName))
        return "lies in the FOLDER it is made from, and would be embedded; name an OUTPUT outside it, "
               "or leave its folder out with -x";
    return OutputProblem(szName, -1, szFirst);
}

int WriteFolder(const FolderArgs *pArgs)
{
    // Static: they are larger than a thread's stack may be.
    static Folder folder;
    static Stamp before, made;
    static Slots slots;
    static int aiRecords[FILES_MAX * (CODECS + 1)], aiJobs[FILES_MAX * CODECS];
    char szHeader[PATH_LEN], szIndex[PATH_LEN], szRespond[PATH_LEN], szName[PATH_LEN], szRealFolder[PATH_LEN] = "";
    char szCache[PATH_LEN], szRealCache[PATH_LEN] = "";
    char szDepfileStart[2 * PATH_LEN + 2];
    if (!FindFiles(&folder, pArgs))
        return 1;
    CheckKin(&folder, pArgs);
    OutputName(pArgs, ".h", szHeader);
    OutputName(pArgs, ".index.cpp", szIndex);
    OutputName(pArgs, ".respond.cpp", szRespond);
    CacheName(pArgs, szCache);
    bool fCompress = AnyCodec(pArgs);
    const char *szStamp = pArgs->szStamp, *szDepfile = pArgs->szDepfile;
    // The depfile's target: the stamp, or else the header.
    const char *szTarget = szStamp != nullptr ? szStamp : szHeader;
    if (szDepfile != nullptr && !DepfileStart(szTarget, szDepfileStart, sizeof szDepfileStart)) {
        (void)fprintf(stderr, "coutify-page: %s cannot be named in a depfile; give it a path of letters, digits, "
                              "bytes over 0x7F, space and + , / _ . ~ { } @ ! - # $\n", szTarget);
        return 2;
    }
    if (!ResolvePath(pArgs->szFolder, szRealFolder) && !pArgs->fLiterals) {
        (void)fprintf(stderr, "coutify-page: cannot find where the FOLDER %s is, for the assembler to read its files: %s\n",
                      pArgs->szFolder, strerror(errno));
        return 1;
    }

    // None is written until all may be.
    for (const char *sz : { static_cast<const char *>(szHeader), static_cast<const char *>(szIndex),
                            static_cast<const char *>(szRespond), szDepfile, szStamp }) {
        const char *szProblem = sz != nullptr ? FolderOutputProblem(pArgs, szRealFolder, sz,
                                                                    sz == szDepfile ? szDepfileStart : SZ_MADE_BY)
                                              : nullptr;
        if (szProblem != nullptr) {
            (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", sz, szProblem);
            return 2;
        }
    }
    // The cache of variants is a folder of ours, which the assembler reads from where it is.
    if (fCompress && szRealFolder[0] != '\0' && IsEmbedded(pArgs, szRealFolder, szCache)) {
        (void)fprintf(stderr, "coutify-page: OUTPUT %s.variants lies in the FOLDER it is made from, and would be embedded; "
                              "name an OUTPUT outside it, or leave its folder out with -x\n", pArgs->szOutput);
        return 2;
    }
    if (fCompress) {
        struct stat st;
        CheckPath(snprintf(szName, sizeof szName, "%s/-", szCache), sizeof szName, szName);
        MakeFolders(szName);
        if (stat(szCache, &st) == 0 && !S_ISDIR(st.st_mode)) {
            (void)fprintf(stderr, "coutify-page: OUTPUT %s exists and is not the folder of the compressed variants; "
                                  "remove it, or name another OUTPUT\n", szCache);
            return 2;
        }
        if (stat(szCache, &st) != 0) {
            (void)fprintf(stderr, "coutify-page: cannot make the folder %s for the compressed variants: %s\n", szCache,
                          strerror(errno));
            return 1;
        }
        if (!ResolvePath(szCache, szRealCache) && !pArgs->fLiterals) {
            (void)fprintf(stderr, "coutify-page: cannot find where %s is, for the assembler to read the variants: %s\n", szCache,
                          strerror(errno));
            return 1;
        }
    }
    // With a stamp, the build knows the step ran: a source that the stamp
    // says was made from what it would be made from now, and is as it was
    // made, stays as it is.
    PlaceFiles(&folder, pArgs, &before);
    made.cSources = pArgs->cSources;
    for (long i = 0; i < pArgs->cSources; i++) {
        SourceName(pArgs, i, szName);
        made.aiInputs[i] = SourceInputs(pArgs, szRealFolder, &folder, i, szRealCache);
        made.aiSelves[i] = before.cSources > 0 && before.aiInputs[i] == made.aiInputs[i]
                                   && SourceSelf(pArgs, szCache, &folder, i, szName) == before.aiSelves[i]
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
    fill.pArgs = pArgs;
    fill.naming.pNames = &pArgs->names;
    fill.naming.fFolder = true;
    fill.pFolder = &folder;
    fill.iFile = -1;
    fill.pMade = &made;
    fill.szTarget = szTarget;
    fill.szRealFolder = szRealFolder;
    fill.pSlots = &slots;
    fill.iSource = -1;
    fill.iCodec = -1;
    fill.szCache = szCache;
    fill.szRealCache = szRealCache;
    fill.aiRecords = aiRecords;
    // The header, index and answers, where the stamp does not say they are as they would be made.
    unsigned long long iBeside = BesideInputs(pArgs, &folder, szRealFolder);
    const char *aszBeside[OUTPUTS_BESIDE] = {}, *aszTemplates[OUTPUTS_BESIDE] = {};
    aszBeside[BESIDE_HEADER] = szHeader;
    aszBeside[BESIDE_INDEX] = szIndex;
    aszBeside[BESIDE_RESPOND] = szRespond;
    aszBeside[BESIDE_DEPFILE] = szDepfile;
    aszTemplates[BESIDE_HEADER] = SZ_FOLDER_HEADER;
    aszTemplates[BESIDE_INDEX] = SZ_FOLDER_INDEX;
    aszTemplates[BESIDE_RESPOND] = SZ_FOLDER_RESPOND;
    for (long k = 0; k < OUTPUTS_BESIDE; k++) {
        long j = pArgs->cSources + k;
        made.aiInputs[j] = Hash(iBeside, &k, sizeof k);
        made.aiSelves[j] = 0;
        if (k == BESIDE_DEPFILE)
            break;  // once its symlinks are made
        if (before.cSources > 0 && before.aiInputs[j] == made.aiInputs[j] && PathIdentity(aszBeside[k]) == before.aiSelves[j]
            && before.aiSelves[j] != 0) {
            made.aiSelves[j] = before.aiSelves[j];
            continue;
        }
        if (k == BESIDE_INDEX)
            MakeSlots(&folder, &slots);  // the index's hash table, decided before the index is written
        if (!WriteOutput(aszBeside[k], &fill, aszTemplates[k], fKeepSame))
            return 1;
        made.aiSelves[j] = PathIdentity(aszBeside[k]);
    }
    // The variants of the files of the sources to be written, found in the cache or made.
    int cJobs = 0;
    bool fWritten = false;
    for (long i = 0; i < pArgs->cSources; i++)
        for (int j = folder.aiSourceStart[i]; made.aiSelves[i] == 0 && j < folder.aiSourceStart[i + 1]; j++)
            for (int iCodec = 0; iCodec < CODECS; iCodec++)
                if (WantsVariant(pArgs, &folder, folder.aiBySource[j], iCodec))
                    aiJobs[cJobs++] = folder.aiBySource[j] * CODECS + iCodec;
    if (cJobs > 0 && !MakeVariants(pArgs->szFolder, &folder, szCache, aiJobs, cJobs))
        return 1;
    for (long i = 0; i < pArgs->cSources; i++) {
        if (made.aiSelves[i] != 0)
            continue;
        SourceName(pArgs, i, szName);
        fill.iSource = i;
        fill.cRecords = PlanSource(pArgs, &folder, szCache, i, aiRecords);
        if (fill.cRecords < 0 || !WriteOutput(szName, &fill, SZ_FOLDER_SOURCE, fKeepSame))
            return 1;
        made.aiSelves[i] = SourceSelf(pArgs, szCache, &folder, i, szName);
        fWritten = true;
    }
    // What the sources no longer take leaves the cache.
    if (fWritten)
        SweepCache(pArgs, &folder, szCache);
    if (szDepfile != nullptr) {
        // The symlinks change: a stamp left from before cannot vouch for them while they do.
        if (szStamp != nullptr)
            (void)unlink(szStamp);
        MakeAliases(pArgs, &folder, szRealFolder, &before);
        made.iAliased = HashSz(HASH_START, szRealFolder);
        made.iFolders = FoldersHash(&folder);
        made.fAllAliased = true;
        for (int i = 0; i < folder.cFiles; i++)
            made.fAllAliased = made.fAllAliased && folder.afAliased[i];
        // FOLDER's own entry, the last resort of every file, must stand in the depfile.
        if (!folder.afAliased[folder.cFiles] && !IsDepfileNameable(pArgs->szFolder)) {
            (void)fprintf(stderr, "coutify-page: the depfile cannot name the FOLDER %s, so the build would not see "
                                  "its files change; move it to a path of letters, digits, bytes over 0x7F, "
                                  "space and + , / _ . ~ { } @ ! -\n", pArgs->szFolder);
            return 2;
        }
        // It names a symlink, or the file itself, for each file and folder.
        long j = pArgs->cSources + BESIDE_DEPFILE;
        for (int i = 0; i < folder.cFiles + folder.cFolders; i++)
            made.aiInputs[j] = Hash(made.aiInputs[j], &folder.afAliased[i], sizeof folder.afAliased[i]);
        made.aiInputs[j] = Hash(made.aiInputs[j], pArgs->afCodecs, sizeof pArgs->afCodecs);  // and the variants' folder
        bool fKept = before.cSources > 0 && before.aiInputs[j] == made.aiInputs[j] && before.aiSelves[j] != 0
                     && PathIdentity(szDepfile) == before.aiSelves[j];
        if (!fKept && !WriteOutput(szDepfile, &fill, nullptr, fKeepSame))
            return 1;
        made.aiSelves[j] = PathIdentity(szDepfile);
    }
    if (szStamp != nullptr && !WriteOutput(szStamp, &fill, SZ_STAMP, false))
        return 1;
    return 0;
}

int WriteCount(const FolderArgs *pArgs)
{
    static Folder folder;
    if (!FindFiles(&folder, pArgs))
        return 1;
    (void)printf("%ld\n", pArgs->kind == KIND_SOURCES ? SourcesWanted(&folder, pArgs->fLiterals) : static_cast<long>(folder.cFiles));
    return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}
