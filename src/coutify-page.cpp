// coutify-page: writes the C++ header and source of a function that prints a
// page, the page's bytes being those that coutify's statements print, or,
// with -b, every byte of the file as it is; or, for a folder, a header, an
// index and sources that hold every file of it, looked up by path.
//   coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT
//   coutify-page source [-b] [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT
//   coutify-page folder [-e MACRO [-i FILE]] [-x GLOB]... [-n SOURCES] [-d DEPFILE] [-s STAMP]
//                       NAMESPACE FOLDER OUTPUT
//   coutify-page statements PAGE OUTPUT    (coutify's statements, after a line of comment)
// PAGE may be - for standard input, OUTPUT - for standard output. An OUTPUT
// file is written whole or not at all, and only over a file it made.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <initializer_list>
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
#define O_NONBLOCK 0
#define MakeFolder(szPath) _mkdir(szPath)
#define unlink _unlink
const char SZ_SEPARATORS[] = "/\\";
#else
#define O_BINARY_IF_ANY 0
#define MakeFolder(szPath) mkdir(szPath, 0777)
const char SZ_SEPARATORS[] = "/";
#endif

const int PATH_LEN = 4096;        // the longest path, its NUL included
const int NAME_MAX_LEN = 200;     // the longest FUNCTION, NAMESPACE or MACRO; coutify_generate says the same
const int NAME_LEN = 256;         // room for a name that passed, or for FILE
const int OUT_LEN = 65536;        // output is written in blocks of this size
const int MSVC_BLOCK = 60000;     // MSVC takes string literals of at most 64 KiB
const int FILES_MAX = 100000;     // the most files, and folders, in a folder
const int NAMES_LEN = 8 << 20;    // room for their paths
const int DEPTH_MAX = 64;         // the deepest folder
const int EXCLUDES_MAX = 64;      // the most -x patterns; coutify_generate checks it for EXCLUDE

// The names no part of FUNCTION, NAMESPACE or MACRO may be.
const char *const ASZ_RESERVED[] = {
#include "names.inc"
};

// The templates. A slot @NAME@ is filled in as the file is written; a line
// that holds only a slot that is empty is left out. @OPEN@ and @CLOSE@ open
// and close the namespaces of FUNCTION or NAMESPACE, @NAME@ is FUNCTION's
// last name, @EXPORT@ is the export macro and a space, or nothing, and
// @INCLUDE@ the #include of the file that defines it.

// The first line of every file it writes: a file that begins otherwise is not its own.
const char SZ_MADE_BY[] = "// Made by coutify-page: ";

// The printer that every page and folder shares, in a header. Its name
// carries its version, so that headers of other versions of coutify beside
// it keep theirs.
const char SZ_PRINTER[] = R"(#ifndef COUTIFY_PRINT_1_5_H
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
)";

// The type of a folder's files, in its header and in every source of it.
const char SZ_FILE_TYPE[] = R"(#ifndef COUTIFY_FILE_1_5_H
#define COUTIFY_FILE_1_5_H
namespace coutify {
namespace v1_5 {
// A file of a folder, as coutify-page found it.
struct File {
    const char *path;              // its path under the folder, with '/' between folders
    const char *data;              // its bytes, then a NUL; under MSVC, null for a file of over 60,000 bytes
    unsigned long size;            // how many bytes it has
    const char *mime;              // its MIME type, from its name's extension
    const char *etag;              // a quoted strong HTTP validator, a hash of its bytes
    const File *gzip;              // the folder's file of its path and .gz, or null
    const File *brotli;            // the folder's file of its path and .br, or null
    const char *const *blocks;     // its bytes in blocks of at most 60,000 bytes
    const unsigned long *lengths;  // their lengths, ending with a 0
};

// The files of a folder, sorted by path, as a range of File.
struct FileList {
    const File *const *pBegin;
    const File *const *pEnd;
    struct iterator {
        const File *const *p;
        const File &operator*() const { return **p; }
        const File *operator->() const { return *p; }
        iterator &operator++() { ++p; return *this; }
        bool operator==(const iterator &other) const { return p == other.p; }
        bool operator!=(const iterator &other) const { return p != other.p; }
    };
    iterator begin() const { iterator it = { pBegin }; return it; }
    iterator end() const { iterator it = { pEnd }; return it; }
    unsigned long size() const { return static_cast<unsigned long>(pEnd - pBegin); }
};
}  // namespace v1_5
using v1_5::File;
using v1_5::FileList;
}  // namespace coutify
#endif
)";

// A page's header: the function, inline, over the page's declared bytes.
const char SZ_HEADER[] = R"(// Made by coutify-page: declares @FUNCTION@, which prints a page.
// Like the page, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef @GUARD@
#define @GUARD@
#include <iostream>
@INCLUDE@
@PRINTER@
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

// A page's source. @BYTES@ is the page as string literals, a line of the
// page on a line of source, cut into blocks of at most MSVC_BLOCK bytes at
// SZ_CUT; @BLOCKS@ and @LENGTHS@ list the blocks. It includes nothing.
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

// Where @BYTES@ starts a new block, @DATA@@N@ being its name.
const char SZ_CUT[] = R"(#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
;
static const char @DATA@@N@[] = ""
#endif
)";

// A folder's header.
const char SZ_FOLDER_HEADER[] = R"(// Made by coutify-page: declares the files of @FUNCTION@, looked up by path.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef @GUARD@
#define @GUARD@
#include <iostream>
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <string_view>
#endif
@INCLUDE@
@PRINTER@
@FILE_TYPE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
// The file at path, which may start with '/', or null when there is none.
@EXPORT@const ::coutify::File *Find(const char *path);
@EXPORT@const ::coutify::File *Find(const char *path, unsigned long length);
// Every file, sorted by path, byte by byte.
@EXPORT@::coutify::FileList Files();
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
@OPEN@
// Prints the file at path to out with one write (under MSVC, one per block
// of at most 60,000 bytes), then flushes out once; false, printing nothing,
// when there is no such file. A failed write sets out's badbit.
inline bool Print(const char *path, ::std::ostream &out = ::std::cout)
{
    const ::coutify::File *file = Find(path);
    if (!file)
        return false;
    ::coutify::v1_5::Print(out, file->blocks, file->lengths);
    return true;
}
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
inline const ::coutify::File *Find(::std::string_view path)
{
    return Find(path.data(), static_cast<unsigned long>(path.size()));
}
inline bool Print(::std::string_view path, ::std::ostream &out = ::std::cout)
{
    const ::coutify::File *file = Find(path);
    if (!file)
        return false;
    ::coutify::v1_5::Print(out, file->blocks, file->lengths);
    return true;
}
#endif
@CLOSE@
#endif
// NOLINTEND
)";

// A folder's index: its files sorted by path, and the lookup. It depends on
// the paths alone, and includes nothing.
const char SZ_FOLDER_INDEX[] = R"(// Made by coutify-page: the index of the files of @FUNCTION@.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunused-macros"
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
@FILE_TYPE@
@INCLUDE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
namespace coutify_files {
@DECLARATIONS@
// Every file, sorted by path, byte by byte.
static const ::coutify::File *const apFiles[] = {@TABLE@
};
}  // namespace coutify_files

@EXPORT@const ::coutify::File *Find(const char *path, unsigned long length);
@EXPORT@const ::coutify::File *Find(const char *path);
@EXPORT@::coutify::FileList Files();

const ::coutify::File *Find(const char *path, unsigned long length)
{
    if (length > 0 && path[0] == '/') {
        path++;
        length--;
    }
    unsigned long iLow = 0, iHigh = sizeof coutify_files::apFiles / sizeof coutify_files::apFiles[0];
    while (iLow < iHigh) {
        unsigned long iMid = iLow + (iHigh - iLow) / 2;
        const char *sz = coutify_files::apFiles[iMid]->path;
        unsigned long i = 0;
        while (i < length && sz[i] != '\0' && sz[i] == path[i])
            i++;
        if (i == length && sz[i] == '\0')
            return coutify_files::apFiles[iMid];
        // Byte by byte, as the table is sorted: a path that ends first comes first.
        if (i == length || (sz[i] != '\0' && static_cast<unsigned char>(path[i]) < static_cast<unsigned char>(sz[i])))
            iHigh = iMid;
        else
            iLow = iMid + 1;
    }
    return 0;
}

const ::coutify::File *Find(const char *path)
{
    unsigned long length = 0;
    if (!path)
        return 0;
    while (path[length] != '\0')
        length++;
    return Find(path, length);
}

::coutify::FileList Files()
{
    ::coutify::FileList files = { coutify_files::apFiles,
                                  coutify_files::apFiles + sizeof coutify_files::apFiles / sizeof coutify_files::apFiles[0] };
    return files;
}
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
)";

// One of a folder's sources: the bytes of the files that hash to it. It
// includes nothing.
const char SZ_FOLDER_SOURCE[] = R"(// Made by coutify-page: the bytes of some files of @FUNCTION@.
// Like the files, they carry no license of coutify's. Inputs: @INPUTS@
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunused-macros"
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
@FILE_TYPE@
@OPEN@
namespace coutify_files {
@RECORDS@
}  // namespace coutify_files
@CLOSE@
// NOLINTEND
)";

// A file of a folder's source: its bytes, then its record.
const char SZ_RECORD[] = R"(
extern const ::coutify::File @DATA@;
static const char @DATA@0[] = ""
@BYTES@;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
static const char *const @DATA@b[] = {@BLOCKS@
};
static const unsigned long @DATA@l[] = {@LENGTHS@ 0 };
#else
static const char *const @DATA@b[] = { @DATA@0 };
static const unsigned long @DATA@l[] = { sizeof @DATA@0 - 1, 0 };
#endif
@VARIANTS@
const ::coutify::File @DATA@ = {
    @PATH@,
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
    @BLOCKS_DATA@,
#else
    @DATA@0,
#endif
    @SIZE@UL, "@MIME@", "\"@ETAG@\"", @GZIP@, @BROTLI@, @DATA@b, @DATA@l
};
)";

// File name extensions and their MIME types; others are application/octet-stream.
const char *const ASZ_MIME[] = {
    "html", "text/html", "htm", "text/html", "css", "text/css", "js", "text/javascript",
    "mjs", "text/javascript", "json", "application/json", "map", "application/json",
    "webmanifest", "application/manifest+json", "xml", "application/xml", "txt", "text/plain",
    "md", "text/markdown", "csv", "text/csv", "svg", "image/svg+xml", "png", "image/png",
    "jpg", "image/jpeg", "jpeg", "image/jpeg", "gif", "image/gif", "webp", "image/webp",
    "avif", "image/avif", "ico", "image/vnd.microsoft.icon", "bmp", "image/bmp",
    "woff", "font/woff", "woff2", "font/woff2", "ttf", "font/ttf", "otf", "font/otf",
    "wasm", "application/wasm", "pdf", "application/pdf", "zip", "application/zip",
    "gz", "application/gzip", "br", "application/octet-stream", "tar", "application/x-tar",
    "mp4", "video/mp4", "webm", "video/webm", "mp3", "audio/mpeg", "ogg", "audio/ogg",
    "wav", "audio/wav", "flac", "audio/flac",
};

enum { KIND_HEADER, KIND_SOURCE, KIND_FOLDER, KIND_STATEMENTS };  // what the command line asks for

// What the command line asks for.
struct Args {
    int iKind;
    bool fBinary;            // the page's bytes as they are, else under the text rules
    const char *szFunction;  // FUNCTION, or NAMESPACE, without a leading "::"
    const char *szMacro;     // the export macro, or null
    const char *szInclude;   // the file that defines it, or null
    const char *szPage;      // the source's page, "-" for standard input, or the FOLDER
    const char *szOutput;    // "-" for standard output; for a folder, the start of each output's name
    const char *aszExcludes[EXCLUDES_MAX];
    int cExcludes;
    long cSources;           // a folder's sources
    const char *szDepfile;   // or null
    const char *szStamp;     // or null
};

// The output, gathered into blocks; written to a temporary file beside
// OUTPUT that takes OUTPUT's name once it is whole, or, where OUTPUT is no
// regular file, into OUTPUT itself.
struct Output {
    char ach[OUT_LEN];
    int iLen;
    long cbAll;  // bytes put so far
    int fd;
    bool fFailed;
    char szTemp[PATH_LEN];  // empty where there is no temporary file
};

// The files and folders found under FOLDER.
struct Folder {
    char achNames[NAMES_LEN];         // their paths relative to FOLDER, each with its NUL
    int cbNames;
    struct {
        const char *szPath;
        long long iChanged;  // when it last changed
    } aFiles[FILES_MAX];     // each file, sorted by path once all are found
    int cFiles;
    const char *apszFolder[FILES_MAX];  // each folder's path ("" for FOLDER)
    int cFolders;
    int aiBySource[FILES_MAX];  // indexes into aFiles, sorted by source, then path
    int aiSourceStart[FILES_MAX + 1];  // where each source's files start in aiBySource
    bool afKeep[FILES_MAX];            // each source that stays as it is
};

// What the slots of a template are filled from.
struct Fill {
    const Args *pArgs;
    Input *pInput;         // the page, for @BYTES@
    int cBlocks;           // blocks that @BYTES@ made
    int iBlock;            // the block that @N@ names
    char szData[32];       // the name that the blocks' names start with
    unsigned long cbData;  // bytes that @BYTES@ put
    unsigned long long iDataHash;  // their hash
    const Folder *pFolder;
    int iFile;             // the file of a record, in pFolder->aFiles
    long iSource;          // the folder's source being written
};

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

// Adds the number i, in hex with at least iDigits digits where iDigits > 0.
static void PutNumber(Output *pOut, unsigned long long i, int iDigits = 0)
{
    char szNum[32];
    if (iDigits > 0)
        (void)snprintf(szNum, sizeof szNum, "%0*llx", iDigits, i);
    else
        (void)snprintf(szNum, sizeof szNum, "%llu", i);
    PutSz(pOut, szNum);
}

// Adds the cb bytes at p as adjacent string literals.
static void PutLiteral(Output *pOut, const char *p, int cb)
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

const unsigned long long HASH_START = 14695981039346656037ULL;  // FNV-1a's offset basis

// A 64-bit FNV-1a hash of the cb bytes at p, going on from iHash.
static unsigned long long Hash(unsigned long long iHash, const char *p, size_t cb)
{
    for (const char *pEnd = p + cb; p < pEnd; p++)
        iHash = (iHash ^ static_cast<unsigned char>(*p)) * 1099511628211ULL;
    return iHash;
}

static void PutTemplate(Output *pOut, Fill *pFill, const char *szTemplate);

// Adds the page's literals, or a file's, cut into blocks for MSVC; marks the output failed when reading failed.
static void PutBytes(Output *pOut, Fill *pFill)
{
    // A chunk of the page and the line feed that may end it; under the text
    // rules, a piece of a line holds the bytes before its first NUL.
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szLit[LITERAL_LEN];
    Input *pInput = pFill->pInput;
    long cbBlock = 0;
    pFill->cBlocks = 1;
    pFill->cbData = 0;
    pFill->iDataHash = HASH_START;
    // Once a write has failed, reading on could never end on an endless input.
    while (!pOut->fFailed) {
        int cb;
        if (pInput->fBinary) {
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
        pFill->cbData += static_cast<unsigned long>(cb);
        pFill->iDataHash = Hash(pFill->iDataHash, szLineIn, static_cast<size_t>(cb));
        int iLen = BuildLiteral(szLineIn, cb, szLit);
        szLit[iLen] = '\n';
        Put(pOut, szLit, iLen + 1);
    }
    if (pInput->iState == IN_FAILED)
        pOut->fFailed = true;
}

// Adds a line of comment, then coutify's statements for the page, each ending in CR LF.
static void PutStatements(Output *pOut, Input *pInput)
{
    char szLineIn[MAX_LEN] = {};  // the builder reads past the NUL, so no byte stays undefined
    char szHTML[HTML_LEN];
    PutSz(pOut, SZ_MADE_BY);
    PutSz(pOut, "statements that print a page, for a function body.\r\n");
    for (int fEnd, fAfterCut = 0; !pOut->fFailed && (fEnd = ReadLine(pInput, szLineIn)) >= 0;
         fAfterCut = fEnd == PIECE_CUT ? PIECE_AFTER_CUT : 0) {
        int iLen = BuildStatement(szLineIn, fEnd | fAfterCut, szHTML);
        szHTML[iLen] = '\r';
        szHTML[iLen + 1] = '\n';
        Put(pOut, szHTML, iLen + 2);
    }
}

// The path of file i of the folder.
static const char *FilePath(const Folder *pFolder, int i)
{
    return pFolder->aFiles[i].szPath;
}

// The index in aFiles of the file of path szBase followed by szExtension, or -1.
static int FindFile(const Folder *pFolder, const char *szBase, const char *szExtension)
{
    char szPath[PATH_LEN];
    if (snprintf(szPath, sizeof szPath, "%s%s", szBase, szExtension) >= PATH_LEN)
        return -1;
    for (int iLow = 0, iHigh = pFolder->cFiles; iLow < iHigh;) {
        int iMid = iLow + (iHigh - iLow) / 2;
        int iOrder = strcmp(szPath, FilePath(pFolder, iMid));
        if (iOrder == 0)
            return iMid;
        if (iOrder < 0)
            iHigh = iMid;
        else
            iLow = iMid + 1;
    }
    return -1;
}

// Adds the name of the record of the file of path sz.
static void PutRecordName(Output *pOut, const char *sz)
{
    PutSz(pOut, "f");
    PutNumber(pOut, Hash(HASH_START, sz, strlen(sz)), 16);
}

// The MIME type of a file by its path.
static const char *Mime(const char *szPath)
{
    const char *szName = strrchr(szPath, '/') != nullptr ? strrchr(szPath, '/') + 1 : szPath;
    const char *szExtension = strrchr(szName, '.');
    for (size_t i = 0; szExtension != nullptr && i < sizeof ASZ_MIME / sizeof ASZ_MIME[0]; i += 2) {
        const char *p = szExtension + 1, *q = ASZ_MIME[i];
        while (*q != '\0' && (*p == *q || (*p >= 'A' && *p <= 'Z' && *p + ('a' - 'A') == *q))) {
            p++;
            q++;
        }
        if (*p == '\0' && *q == '\0')
            return ASZ_MIME[i + 1];
    }
    return "application/octet-stream";
}

// Adds the records of the folder's files in pFill->iSource; false when a file could not be read.
static bool PutRecords(Output *pOut, Fill *pFill)
{
    const Folder *pFolder = pFill->pFolder;
    Input input;
    char szPath[PATH_LEN];
    for (int i = pFolder->aiSourceStart[pFill->iSource]; i < pFolder->aiSourceStart[pFill->iSource + 1]; i++) {
        pFill->iFile = pFolder->aiBySource[i];
        const char *szRel = FilePath(pFolder, pFill->iFile);
        (void)snprintf(szPath, sizeof szPath, "%s/%s", pFill->pArgs->szPage, szRel);
        // Non-blocking, so that a file swapped for a FIFO since it was seen cannot hang us.
        int fd = open(szPath, O_RDONLY | O_BINARY_IF_ANY | O_NONBLOCK);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szPath, fd < 0 ? strerror(errno) : "not a regular file");
            if (fd >= 0)
                (void)close(fd);
            return false;
        }
        OpenInput(&input, fd, true);
        (void)snprintf(pFill->szData, sizeof pFill->szData, "f%016llx", Hash(HASH_START, szRel, strlen(szRel)));
        pFill->pInput = &input;
        PutTemplate(pOut, pFill, SZ_RECORD);
        pFill->pInput = nullptr;
        (void)close(fd);
        if (input.iState == IN_FAILED) {
            (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", szPath, strerror(errno));
            return false;
        }
    }
    return true;
}

// A hash of what a folder's source is made from, but for its files' bytes:
// this coutify-page's templates, and its files' paths and variants.
static unsigned long long SourceInputs(const Folder *pFolder, long iSource)
{
    unsigned long long iHash = Hash(HASH_START, COUTIFY_VERSION, strlen(COUTIFY_VERSION));
    for (const char *sz : { SZ_FOLDER_SOURCE, SZ_RECORD, SZ_FILE_TYPE, SZ_CUT })
        // cppcheck-suppress useStlAlgorithm
        iHash = Hash(iHash, sz, strlen(sz));
    for (int i = pFolder->aiSourceStart[iSource]; i < pFolder->aiSourceStart[iSource + 1]; i++) {
        const char *szPath = FilePath(pFolder, pFolder->aiBySource[i]);
        const char achVariants[2] = { FindFile(pFolder, szPath, ".gz") >= 0 ? '+' : '-',
                                      FindFile(pFolder, szPath, ".br") >= 0 ? '+' : '-' };
        iHash = Hash(Hash(iHash, szPath, strlen(szPath) + 1), achVariants, sizeof achVariants);
    }
    return iHash;
}

// A file's time of last change, in nanoseconds where the system keeps them.
static long long ChangeTime(const struct stat *pst)
{
#if defined(__linux__)
    return static_cast<long long>(pst->st_mtim.tv_sec) * 1000000000LL + pst->st_mtim.tv_nsec;
#else
    return static_cast<long long>(pst->st_mtime) * 1000000000LL;
#endif
}

// True when the folder's source szOutput is up to date: its own, made from
// the same inputs, and later than each of its files changed.
static bool IsUpToDate(const Folder *pFolder, long iSource, const char *szOutput)
{
    char achHead[512] = {};
    char szInputs[64];
    struct stat st;
    int fd = open(szOutput, O_RDONLY | O_BINARY_IF_ANY);
    if (fd < 0)
        return false;
    long cb = ReadIn(fd, achHead, static_cast<int>(sizeof achHead) - 1);
    bool fGood = fstat(fd, &st) == 0 && cb > 0 && strncmp(achHead, SZ_MADE_BY, strlen(SZ_MADE_BY)) == 0;
    (void)close(fd);
    (void)snprintf(szInputs, sizeof szInputs, "Inputs: %016llx\n", SourceInputs(pFolder, iSource));
    if (!fGood || strstr(achHead, szInputs) == nullptr)
        return false;
    long long iMade = ChangeTime(&st);
    for (int i = pFolder->aiSourceStart[iSource]; i < pFolder->aiSourceStart[iSource + 1]; i++)
        if (pFolder->aFiles[pFolder->aiBySource[i]].iChanged >= iMade)
            return false;
    return true;
}

// Adds the value of the slot named by the cb bytes at pName.
static void PutSlot(Output *pOut, Fill *pFill, const char *pName, int cb)
{
    const Args *pArgs = pFill->pArgs;
    const Folder *pFolder = pFill->pFolder;
    const char *szFunction = pArgs->szFunction;
    const char *szName = szFunction;
    for (const char *p; (p = strstr(szName, "::")) != nullptr;)
        szName = p + 2;
#define IS_SLOT(sz) (cb == static_cast<int>(sizeof(sz) - 1) && memcmp(pName, (sz), sizeof(sz) - 1) == 0)
    if (IS_SLOT("FUNCTION")) {
        PutSz(pOut, szFunction);
    } else if (IS_SLOT("NAME")) {
        PutSz(pOut, szName);
    } else if (IS_SLOT("GUARD")) {
        // The kind of file and the whole name, so that no two headers share one.
        PutSz(pOut, pArgs->iKind == KIND_FOLDER ? "COUTIFY_FOLDER_" : "COUTIFY_PAGE_");
        PutNumber(pOut, Hash(HASH_START, szFunction, strlen(szFunction)), 16);
        PutSz(pOut, "_H");
    } else if (IS_SLOT("OPEN") || IS_SLOT("CLOSE")) {
        bool fOpen = IS_SLOT("OPEN");
        // A folder's namespace holds all its names; a function's, all but the last.
        const char *szEnd = pArgs->iKind == KIND_FOLDER ? szFunction + strlen(szFunction) : szName - 2;
        for (const char *sz = szFunction; sz < szEnd;) {
            const char *p = strstr(sz, "::");
            if (p == nullptr)
                p = sz + strlen(sz);
            PutSz(pOut, sz == szFunction ? "" : " ");
            if (fOpen) {
                PutSz(pOut, "namespace ");
                Put(pOut, sz, static_cast<int>(static_cast<size_t>(p - sz)));
                PutSz(pOut, " {");
            } else {
                PutSz(pOut, "}");
            }
            sz = *p != '\0' ? p + 2 : p;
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
    } else if (IS_SLOT("PRINTER")) {
        PutTemplate(pOut, pFill, SZ_PRINTER);
    } else if (IS_SLOT("FILE_TYPE")) {
        PutTemplate(pOut, pFill, SZ_FILE_TYPE);
    } else if (IS_SLOT("BYTES")) {
        PutBytes(pOut, pFill);
    } else if (IS_SLOT("DATA")) {
        PutSz(pOut, pFill->szData);
    } else if (IS_SLOT("N")) {
        PutNumber(pOut, static_cast<unsigned long long>(pFill->iBlock));
    } else if (IS_SLOT("BLOCKS") || IS_SLOT("LENGTHS")) {
        for (int i = 0; i < pFill->cBlocks; i++) {
            PutSz(pOut, i % 8 == 0 ? "\n   " : "");
            PutSz(pOut, IS_SLOT("BLOCKS") ? " " : " sizeof ");
            PutSz(pOut, pFill->szData);
            PutNumber(pOut, static_cast<unsigned long long>(i));
            PutSz(pOut, IS_SLOT("BLOCKS") ? "," : " - 1,");
        }
    } else if (IS_SLOT("BLOCKS_DATA")) {
        PutSz(pOut, pFill->cBlocks == 1 ? pFill->szData : "0");
        PutSz(pOut, pFill->cBlocks == 1 ? "0" : "");
    } else if (IS_SLOT("SIZE")) {
        PutNumber(pOut, pFill->cbData);
    } else if (IS_SLOT("ETAG")) {
        PutNumber(pOut, pFill->iDataHash, 16);
    } else if (IS_SLOT("PATH")) {
        const char *szPath = FilePath(pFolder, pFill->iFile);
        PutLiteral(pOut, szPath, static_cast<int>(strlen(szPath)));
    } else if (IS_SLOT("MIME")) {
        PutSz(pOut, Mime(FilePath(pFolder, pFill->iFile)));
    } else if (IS_SLOT("VARIANTS")) {
        // The folder's x.gz and x.br beside x, declared.
        const char *szSeparator = "";
        for (const char *szExtension : { ".gz", ".br" }) {
            int iVariant = FindFile(pFolder, FilePath(pFolder, pFill->iFile), szExtension);
            if (iVariant >= 0) {
                PutSz(pOut, szSeparator);
                PutSz(pOut, "extern const ::coutify::File ");
                PutRecordName(pOut, FilePath(pFolder, iVariant));
                PutSz(pOut, ";");
                szSeparator = "\n";
            }
        }
    } else if (IS_SLOT("GZIP") || IS_SLOT("BROTLI")) {
        int iVariant = FindFile(pFolder, FilePath(pFolder, pFill->iFile), IS_SLOT("GZIP") ? ".gz" : ".br");
        PutSz(pOut, iVariant < 0 ? "0" : "&");
        if (iVariant >= 0)
            PutRecordName(pOut, FilePath(pFolder, iVariant));
    } else if (IS_SLOT("DECLARATIONS") || IS_SLOT("TABLE")) {
        for (int i = 0; i < pFolder->cFiles; i++) {
            PutSz(pOut, IS_SLOT("DECLARATIONS") ? (i > 0 ? "\nextern const ::coutify::File " : "extern const ::coutify::File ")
                                                : "\n    &");
            PutRecordName(pOut, FilePath(pFolder, i));
            PutSz(pOut, IS_SLOT("DECLARATIONS") ? ";" : ",");
        }
    } else if (IS_SLOT("INPUTS")) {
        PutNumber(pOut, SourceInputs(pFolder, pFill->iSource), 16);
    } else if (IS_SLOT("RECORDS")) {
        if (!PutRecords(pOut, pFill))
            pOut->fFailed = true;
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

// Writes to stderr why szName, a FUNCTION or NAMESPACE (fScoped) or a MACRO, cannot be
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
    const char *szKind = argc > 1 ? argv[1] : "";
    if (strcmp(szKind, "header") == 0)
        pArgs->iKind = KIND_HEADER;
    else if (strcmp(szKind, "source") == 0)
        pArgs->iKind = KIND_SOURCE;
    else if (strcmp(szKind, "folder") == 0)
        pArgs->iKind = KIND_FOLDER;
    else if (strcmp(szKind, "statements") == 0)
        pArgs->iKind = KIND_STATEMENTS;
    else
        return "the first argument must be header, source, folder or statements";
    if (pArgs->iKind == KIND_STATEMENTS) {
        // coutify's own statements: no name, no option.
        if (argc != 4)
            return "statements takes PAGE OUTPUT";
        pArgs->szFunction = "";
        pArgs->szPage = argv[2];
        pArgs->szOutput = argv[3];
        return strcmp(pArgs->szOutput, "-") != 0 && strlen(pArgs->szOutput) + 32 > static_cast<size_t>(PATH_LEN)
                   ? "a path is too long" : nullptr;
    }
    bool fFolder = pArgs->iKind == KIND_FOLDER;
    int i = 2;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        const char *szOption = argv[i];
        const char *szValue = i + 1 < argc ? argv[i + 1] : nullptr;
        if (strcmp(szOption, "-b") == 0 && pArgs->iKind == KIND_SOURCE) {
            pArgs->fBinary = true;
            continue;
        }
        if (szValue == nullptr)
            return "an option lacks its value";
        i++;
        if (strcmp(szOption, "-e") == 0) {
            pArgs->szMacro = szValue;
        } else if (strcmp(szOption, "-i") == 0) {
            pArgs->szInclude = szValue;
        } else if (fFolder && strcmp(szOption, "-x") == 0) {
            if (pArgs->cExcludes == EXCLUDES_MAX)
                return "-x takes at most 64 patterns";
            pArgs->aszExcludes[pArgs->cExcludes++] = szValue;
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
            return fFolder ? "unknown option; the options are -e MACRO, -i FILE, -x GLOB, -n SOURCES, -d DEPFILE "
                             "and -s STAMP"
                 : pArgs->iKind == KIND_SOURCE ? "unknown option; the options are -b, -e MACRO and -i FILE"
                                               : "unknown option; the options are -e MACRO and -i FILE";
        }
    }
    if (argc - i != (pArgs->iKind == KIND_HEADER ? 2 : 3))
        return fFolder ? "folder takes NAMESPACE FOLDER OUTPUT"
             : pArgs->iKind == KIND_SOURCE ? "source takes FUNCTION PAGE OUTPUT" : "header takes FUNCTION OUTPUT";
    pArgs->szFunction = argv[i];
    if (strncmp(pArgs->szFunction, "::", 2) == 0)
        pArgs->szFunction += 2;
    pArgs->szPage = pArgs->iKind == KIND_HEADER ? nullptr : argv[i + 1];
    pArgs->szOutput = argv[argc - 1];
    if (pArgs->cSources == 0)
        pArgs->cSources = 1;
    if (pArgs->szInclude != nullptr) {
        // It stands between quotes in an #include: a plain relative path only.
        size_t iLen = strlen(pArgs->szInclude);
        if (pArgs->szMacro == nullptr)
            return "-i goes with -e";
        if (iLen == 0 || iLen >= NAME_LEN || strspn(pArgs->szInclude, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                      "0123456789_.+-/") != iLen)
            return "-i takes a file name of letters, digits and _ . + - /";
    }
    if (fFolder && strcmp(pArgs->szOutput, "-") == 0)
        return "a folder's OUTPUT names files: it cannot be -";
    for (const char *sz : { pArgs->szOutput, pArgs->szDepfile, pArgs->szStamp, pArgs->szPage })
        if (sz != nullptr && strcmp(sz, "-") != 0 && strlen(sz) + 32 > static_cast<size_t>(PATH_LEN))
            return "a path is too long";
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

// Null when szOutput may be written, else why not: it is the input open as
// fdInput (-1 for none), a folder, or a file of someone else's. szFirst is
// what a file of its own begins with; null for a depfile.
static const char *OutputProblem(const char *szOutput, int fdInput, const char *szFirst)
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
    // A file of its own begins with szFirst, or, with no szFirst, is a
    // depfile, whose first line ends ": \"; a file of someone else's stays as it is.
    char achFirst[PATH_LEN + 8] = {};
    size_t cbFirst = szFirst != nullptr ? strlen(szFirst) : sizeof achFirst - 1;
    int fd = open(szOutput, O_RDONLY | O_BINARY_IF_ANY);
    long cbRead = -1;
    if (fd >= 0) {
        cbRead = ReadIn(fd, achFirst, static_cast<int>(cbFirst));
        (void)close(fd);
    }
    if (szFirst != nullptr && cbRead == static_cast<long>(cbFirst) && memcmp(achFirst, szFirst, cbFirst) == 0)
        return nullptr;
    const char *pLf = szFirst == nullptr && cbRead > 0 ? strchr(achFirst, '\n') : nullptr;
    if (pLf != nullptr && pLf - achFirst >= 3 && memcmp(pLf - 3, ": \\", 3) == 0)
        return nullptr;
    return "exists and was not made by coutify-page; remove it, or name another OUTPUT";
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
        (void)snprintf(pOut->szTemp, sizeof pOut->szTemp, "%s.%ld-%d.partial", szOutput, static_cast<long>(getpid()), iTry);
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

// Writes the rest and renames the temporary file to OUTPUT, or, with
// fKeepSame, removes it where OUTPUT holds the same bytes, so that OUTPUT
// keeps its time; false, with errno, on failure. Removes the temporary file
// on failure; OUTPUT stays as it was.
static bool CloseOutput(Output *pOut, const char *szOutput, bool fKeepSame = false)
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
    } else if (!pOut->fFailed) {
#ifdef _WIN32
        if (!MoveFileExA(pOut->szTemp, szOutput, MOVEFILE_REPLACE_EXISTING)) {
            iErrno = EACCES;
            pOut->fFailed = true;
        }
#else
        if (rename(pOut->szTemp, szOutput) != 0) {
            iErrno = errno;
            pOut->fFailed = true;
        }
#endif
    }
    if (pOut->fFailed)
        (void)unlink(pOut->szTemp);
    pOut->szTemp[0] = '\0';
    s_szTemp = nullptr;
    errno = iErrno;
    return !pOut->fFailed;
}

// True when text matches the glob pattern: * is any run of bytes but '/', ** any run, ? one byte but '/'.
static bool Glob(const char *pPattern, const char *pText)
{
    for (; *pPattern != '\0'; pPattern++, pText++) {
        if (*pPattern == '*') {
            bool fAcross = pPattern[1] == '*';
            pPattern += fAcross ? 2 : 1;
            for (;; pText++) {
                if (Glob(pPattern, pText))
                    return true;
                if (*pText == '\0' || (!fAcross && *pText == '/'))
                    return false;
            }
        }
        if (*pText == '\0' || (*pPattern == '?' ? *pText == '/' : *pPattern != *pText))
            return false;
    }
    return *pText == '\0';
}

// True when -x leaves out the path szRel: a pattern with a '/' matches the
// whole path, one without it the last name.
static bool IsExcluded(const Args *pArgs, const char *szRel)
{
    const char *szName = strrchr(szRel, '/') != nullptr ? strrchr(szRel, '/') + 1 : szRel;
    for (int i = 0; i < pArgs->cExcludes; i++)
        if (Glob(pArgs->aszExcludes[i], strchr(pArgs->aszExcludes[i], '/') != nullptr ? szRel : szName))
            return true;
    return false;
}

// Adds sz to the folder's names; returns its copy, or null when there is no room.
static const char *AddName(Folder *pFolder, const char *sz)
{
    int cb = static_cast<int>(strlen(sz)) + 1;
    if (pFolder->cbNames + cb > NAMES_LEN || pFolder->cFiles >= FILES_MAX || pFolder->cFolders >= FILES_MAX)
        return nullptr;
    memcpy(pFolder->achNames + pFolder->cbNames, sz, static_cast<size_t>(cb));
    pFolder->cbNames += cb;
    return pFolder->achNames + pFolder->cbNames - cb;
}

// A folder on the way down, to tell a symlink that leads back up.
struct FolderId {
    dev_t iDevice;
    ino_t iNode;
};

// Adds the files and folders under szPath, which holds FOLDER and from
// cbRoot on the path below it, to pFolder; false, with a message, on an error.
static bool Walk(Folder *pFolder, const Args *pArgs, char *szPath, size_t cbRoot, FolderId *aAbove, int cAbove)
{
    DIR *pDir = opendir(szPath);
    if (pDir == nullptr) {
        (void)fprintf(stderr, "coutify-page: cannot read the folder %s: %s\n", szPath, strerror(errno));
        return false;
    }
    size_t cbPath = strlen(szPath);
    bool fGood = true;
    for (struct dirent *pEntry; fGood && (pEntry = readdir(pDir)) != nullptr;) {
        if (strcmp(pEntry->d_name, ".") == 0 || strcmp(pEntry->d_name, "..") == 0)
            continue;
        if (cbPath + 1 + strlen(pEntry->d_name) >= static_cast<size_t>(PATH_LEN)) {
            (void)fprintf(stderr, "coutify-page: the path %s/%s is too long\n", szPath, pEntry->d_name);
            fGood = false;
            break;
        }
        (void)snprintf(szPath + cbPath, static_cast<size_t>(PATH_LEN) - cbPath, "/%s", pEntry->d_name);
        const char *szRel = szPath + cbRoot + 1;
        struct stat st;
        int iStat = stat(szPath, &st) == 0 ? 0 : errno;  // a symlink is followed
        if (IsExcluded(pArgs, szRel)) {
            // left out by -x
        } else if (iStat == ELOOP) {
            (void)fprintf(stderr, "coutify-page: %s is a symlink loop\n", szPath);
            fGood = false;
        } else if (iStat != 0) {
            (void)fprintf(stderr, "coutify-page: warning: leaving out %s: %s\n", szPath, strerror(iStat));
        } else if (S_ISDIR(st.st_mode)) {
            for (int i = 0; i < cAbove; i++) {
#ifndef _WIN32
                if (aAbove[i].iDevice == st.st_dev && aAbove[i].iNode == st.st_ino) {
                    (void)fprintf(stderr, "coutify-page: %s is a symlink loop: it leads back to a folder above it\n",
                                  szPath);
                    fGood = false;
                }
#endif
            }
            if (fGood && cAbove == DEPTH_MAX) {
                (void)fprintf(stderr, "coutify-page: %s is deeper than %d folders\n", szPath, DEPTH_MAX);
                fGood = false;
            }
            const char *szName = fGood ? AddName(pFolder, szRel) : nullptr;
            if (fGood && szName == nullptr) {
                (void)fprintf(stderr, "coutify-page: %s holds too many files\n", pArgs->szPage);
                fGood = false;
            }
            if (fGood) {
                pFolder->apszFolder[pFolder->cFolders++] = szName;
                aAbove[cAbove].iDevice = st.st_dev;
                aAbove[cAbove].iNode = st.st_ino;
                fGood = Walk(pFolder, pArgs, szPath, cbRoot, aAbove, cAbove + 1);
            }
        } else if (S_ISREG(st.st_mode)) {
            const char *szName = AddName(pFolder, szRel);
            if (szName == nullptr) {
                (void)fprintf(stderr, "coutify-page: %s holds too many files\n", pArgs->szPage);
                fGood = false;
            } else {
                pFolder->aFiles[pFolder->cFiles].szPath = szName;
                pFolder->aFiles[pFolder->cFiles++].iChanged = ChangeTime(&st);
            }
        } else {
            // A FIFO would hang the build, and a device or socket is no file to embed.
            (void)fprintf(stderr, "coutify-page: warning: leaving out %s: not a regular file\n", szPath);
        }
        szPath[cbPath] = '\0';
    }
    (void)closedir(pDir);
    return fGood;
}

// Orders two files by path, byte by byte; each begins with its path.
static int ByPath(const void *pA, const void *pB)
{
    return strcmp(*static_cast<const char *const *>(pA), *static_cast<const char *const *>(pB));
}

// Finds the files of FOLDER, sorted by path, and which source each goes to; false, with a message, on an error.
static bool FindFiles(Folder *pFolder, const Args *pArgs)
{
    char szPath[PATH_LEN];
    FolderId aAbove[DEPTH_MAX + 1];
    struct stat st;
    (void)snprintf(szPath, sizeof szPath, "%s", pArgs->szPage);
    size_t cbRoot = strlen(szPath);
    while (cbRoot > 1 && szPath[cbRoot - 1] == '/')
        szPath[--cbRoot] = '\0';
    if (stat(szPath, &st) != 0 || !S_ISDIR(st.st_mode)) {
        (void)fprintf(stderr, "coutify-page: %s is not a folder\n", pArgs->szPage);
        return false;
    }
    pFolder->cbNames = pFolder->cFiles = pFolder->cFolders = 0;
    pFolder->apszFolder[pFolder->cFolders++] = AddName(pFolder, "");
    aAbove[0].iDevice = st.st_dev;
    aAbove[0].iNode = st.st_ino;
    if (!Walk(pFolder, pArgs, szPath, cbRoot, aAbove, 1))
        return false;
    if (pFolder->cFiles == 0) {
        (void)fprintf(stderr, "coutify-page: %s holds no file\n", pArgs->szPage);
        return false;
    }
    qsort(pFolder->aFiles, static_cast<size_t>(pFolder->cFiles), sizeof pFolder->aFiles[0], ByPath);
    // A counting sort by source keeps each source's files in path order.
    for (long i = 0; i <= pArgs->cSources; i++)
        pFolder->aiSourceStart[i] = 0;
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = FilePath(pFolder, i);
        pFolder->aiSourceStart[Hash(HASH_START, sz, strlen(sz)) % static_cast<unsigned long long>(pArgs->cSources) + 1]++;
    }
    for (long i = 0; i < pArgs->cSources; i++)
        pFolder->aiSourceStart[i + 1] += pFolder->aiSourceStart[i];
    for (int i = 0; i < pFolder->cFiles; i++) {
        const char *sz = FilePath(pFolder, i);
        long iSource = static_cast<long>(Hash(HASH_START, sz, strlen(sz)) % static_cast<unsigned long long>(pArgs->cSources));
        pFolder->aiBySource[pFolder->aiSourceStart[iSource]++] = i;
    }
    // Each start moved on to the next source's: move them back.
    for (long i = pArgs->cSources; i > 0; i--)
        pFolder->aiSourceStart[i] = pFolder->aiSourceStart[i - 1];
    pFolder->aiSourceStart[0] = 0;
    return true;
}

// Adds sz as a name of a depfile, which Make and Ninja read: a space, '#'
// and '$' escaped. (A line feed cannot stand in one.)
static void PutDepName(Output *pOut, const char *sz)
{
    for (; *sz != '\0'; sz++) {
        if (*sz == ' ' || *sz == '#')
            PutSz(pOut, "\\");
        if (*sz == '$')
            PutSz(pOut, "$");
        Put(pOut, sz, 1);
    }
}

// Adds the depfile: the stamp, or else the header, depends on every file
// and folder, and each of those on nothing, so that a file that goes away
// is no error but a change. A name that Make cannot hold (a ';' starts a
// recipe, a '*' is a wildcard) is left to its folder, whose time changes
// as files come and go.
static void PutDepfile(Output *pOut, const Args *pArgs, const Folder *pFolder, const char *szTarget)
{
    char szPath[PATH_LEN];
    PutDepName(pOut, szTarget);
    PutSz(pOut, ":");
    for (int iPass = 0; iPass < 2; iPass++) {
        for (int i = 0; i < pFolder->cFiles + pFolder->cFolders; i++) {
            const char *szRel = i < pFolder->cFiles ? FilePath(pFolder, i) : pFolder->apszFolder[i - pFolder->cFiles];
            if (strpbrk(szRel, ";*?[%:\n\\") != nullptr)
                continue;
            (void)snprintf(szPath, sizeof szPath, "%s%s%s", pArgs->szPage, szRel[0] != '\0' ? "/" : "", szRel);
            PutSz(pOut, iPass == 0 ? " \\\n " : "");
            PutDepName(pOut, szPath);
            PutSz(pOut, iPass == 1 ? ":\n" : "");
        }
        PutSz(pOut, iPass == 0 ? "\n" : "");
    }
}

// The names of a folder's outputs: 0 the header, 1 the index, 2 the depfile,
// 3 the stamp, 4 on its sources; false past the last.
static bool FolderOutput(const Args *pArgs, long i, char *szName)
{
    if (i == 2 || i == 3) {
        const char *sz = i == 2 ? pArgs->szDepfile : pArgs->szStamp;
        (void)snprintf(szName, PATH_LEN, "%s", sz != nullptr ? sz : "");
    } else if (i < 2) {
        (void)snprintf(szName, PATH_LEN, "%s%s", pArgs->szOutput, i == 0 ? ".h" : ".index.cpp");
    } else if (i - 4 < pArgs->cSources) {
        (void)snprintf(szName, PATH_LEN, "%s.%ld.cpp", pArgs->szOutput, i - 4);
    } else {
        return false;
    }
    return true;
}

// Writes a folder's outputs; returns the exit status, with a message where it is not 0.
static int WriteFolder(const Args *pArgs, Folder *pFolder)
{
    Output out;
    char szName[PATH_LEN];
    char szTarget[PATH_LEN];
    (void)FolderOutput(pArgs, pArgs->szStamp != nullptr ? 3 : 0, szTarget);
    // None is written until all may be. With a stamp, the build knows the
    // step ran: a source of its own whose files did not change stays as it is.
    for (long i = 0; FolderOutput(pArgs, i, szName); i++) {
        bool fKeep = i >= 4 && pArgs->szStamp != nullptr && IsUpToDate(pFolder, i - 4, szName);
        if (i >= 4)
            pFolder->afKeep[i - 4] = fKeep;
        const char *szProblem = szName[0] != '\0' && !fKeep ? OutputProblem(szName, -1, i == 2 ? nullptr : SZ_MADE_BY)
                                                           : nullptr;
        if (szProblem != nullptr) {
            (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", szName, szProblem);
            return 2;
        }
    }
    for (long i = 0; FolderOutput(pArgs, i, szName); i++) {
        if (szName[0] == '\0' || (i >= 4 && pFolder->afKeep[i - 4]))
            continue;
        if (!OpenOutput(&out, szName)) {
            (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", szName, strerror(errno));
            return 1;
        }
        Fill fill = { pArgs, nullptr, 0, 0, "", 0, 0, pFolder, 0, i - 4 };
        if (i == 0)
            PutTemplate(&out, &fill, SZ_FOLDER_HEADER);
        else if (i == 1)
            PutTemplate(&out, &fill, SZ_FOLDER_INDEX);
        else if (i == 2)
            PutDepfile(&out, pArgs, pFolder, szTarget);
        else if (i == 3)
            PutTemplate(&out, &fill, "// Made by coutify-page: the folder step of @FUNCTION@ ran.\n");
        else
            PutTemplate(&out, &fill, SZ_FOLDER_SOURCE);
        // With a stamp to say that the step ran, an output of the same bytes keeps its time.
        bool fRead = !out.fFailed;
        if (!CloseOutput(&out, szName, pArgs->szStamp != nullptr && i != 3)) {
            if (fRead)
                (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", szName, strerror(errno));
            return 1;
        }
    }
    return 0;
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
    if (szProblem != nullptr
        || (args.iKind != KIND_STATEMENTS
            && NameProblem(args.iKind == KIND_FOLDER ? "NAMESPACE" : "FUNCTION", args.szFunction, true))
        || (args.szMacro != nullptr && NameProblem("export macro", args.szMacro, false))) {
        (void)fprintf(stderr, "usage: coutify-page header [-e MACRO [-i FILE]] FUNCTION OUTPUT\n"
                              "       coutify-page source [-b] [-e MACRO [-i FILE]] FUNCTION PAGE OUTPUT\n"
                              "       coutify-page folder [-e MACRO [-i FILE]] [-x GLOB]... [-n SOURCES] [-d DEPFILE]\n"
                              "                           [-s STAMP] NAMESPACE FOLDER OUTPUT\n"
                              "       coutify-page statements PAGE OUTPUT\n");
        return 2;
    }
    OpenStreams();
    for (int iSignal : { SIGINT, SIGTERM })
        (void)signal(iSignal, OnSignal);
#ifdef SIGHUP
    (void)signal(SIGHUP, OnSignal);
#endif
    if (args.iKind == KIND_FOLDER) {
        // Static: it is larger than a thread's stack may be.
        static Folder folder;
        if (!FindFiles(&folder, &args))
            return 1;
        return WriteFolder(&args, &folder);
    }

    int fdPage = 0;
    bool fReads = args.iKind == KIND_SOURCE || args.iKind == KIND_STATEMENTS;
    if (fReads && strcmp(args.szPage, "-") != 0
        && (fdPage = open(args.szPage, O_RDONLY | O_BINARY_IF_ANY)) < 0) {
        (void)fprintf(stderr, "coutify-page: cannot open %s: %s\n", args.szPage, strerror(errno));
        return 1;
    }
    if ((szProblem = OutputProblem(args.szOutput, fReads ? fdPage : -1, SZ_MADE_BY)) != nullptr) {
        (void)fprintf(stderr, "coutify-page: OUTPUT %s %s\n", args.szOutput, szProblem);
        return 2;
    }
    OpenInput(&input, fdPage, args.fBinary);
    if (!OpenOutput(&out, args.szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write beside %s: %s\n", args.szOutput, strerror(errno));
        return 1;
    }
    Fill fill = { &args, &input, 0, 0, "achBlock", 0, 0, nullptr, 0, 0 };
    if (args.iKind == KIND_STATEMENTS)
        PutStatements(&out, &input);
    else
        PutTemplate(&out, &fill, args.iKind == KIND_SOURCE ? SZ_SOURCE : SZ_HEADER);
    int iErrno = errno;
    if (input.iState == IN_FAILED) {
        out.fFailed = true;
        (void)CloseOutput(&out, args.szOutput);
        (void)fprintf(stderr, "coutify-page: cannot read %s: %s\n", args.szPage, strerror(iErrno));
        return 1;
    }
    if (!CloseOutput(&out, args.szOutput)) {
        (void)fprintf(stderr, "coutify-page: cannot write %s: %s\n", args.szOutput, strerror(errno));
        return 1;
    }
    return 0;
}
