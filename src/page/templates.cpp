// The files that coutify-page writes, as templates. A slot @NAME@ is filled
// in as the file is written; a line that holds only a slot that is empty is
// left out. Every kind of file has these: @MADE_BY@ starts it, @FUNCTION@ is
// FUNCTION or NAMESPACE, @OPEN@ and @CLOSE@ open and close its namespaces,
// @NAME@ is FUNCTION's last name, @EXPORT@ the export macro and a space, or
// nothing, @INCLUDE@ the #include of the file that defines it, @GUARD@ a
// header's guard, and @V@ the version that the names of what every page and
// folder share carry, so that headers of two versions can meet.
#include "page.h"

// The first line of every file it writes: a file that begins otherwise is not its own.
const char SZ_MADE_BY[] = "// Made by coutify-page: ";

// The printer that every page and folder shares, in a header.
const char SZ_PRINTER[] = R"(#ifndef COUTIFY_PRINT_@V@_H
#define COUTIFY_PRINT_@V@_H
namespace coutify {
namespace v@V@ {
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
}  // namespace v@V@
}  // namespace coutify
#endif
)";

// The type of a folder's files, in its header, its index and every source of it.
const char SZ_FILE_TYPE[] = R"(#ifndef COUTIFY_FILE_@V@_H
#define COUTIFY_FILE_@V@_H
namespace coutify {
namespace v@V@ {
// A file of a folder, as coutify-page found it.
struct File {
    const char *path;              // its path under the folder, with '/' between folders
    const char *data;              // its bytes, then a NUL; under MSVC, null for a file of over 60,000 bytes
    unsigned long size;            // how many bytes it has
    const char *mime;              // its MIME type, from its name's extension
    const char *etag;              // a quoted strong HTTP validator, a hash of its bytes
    const File *gzip;              // its gzip variant: the folder's file of its path and .gz, one made at build time, or null
    const File *brotli;            // its brotli variant: the folder's file of its path and .br, one made, or null
    const char *const *blocks;     // its bytes in blocks of at most 60,000 bytes
    const unsigned long *lengths;  // their lengths, ending with a 0
    const char *type;              // its Content-Type: the MIME type, with a charset where one was asked for
    const char *cache;             // its Cache-Control
};

// A header of a response.
struct Header {
    const char *name;
    const char *value;
};

// What to send for a request: the status (200, 304, 301, 400 or 404), the
// headers, ended by a null name, and the file whose bytes are the body, or
// null for none. Content-Length is the body's size.
struct Response {
    long status;
    Header headers[6];
    const File *body;
};
}  // namespace v@V@
using v@V@::File;
using v@V@::Header;
using v@V@::Response;
}  // namespace coutify
#endif
)";

// The files of a folder as a range, in its header, after <cstddef> and <iterator>.
const char SZ_FILE_LIST[] = R"(#ifndef COUTIFY_FILE_LIST_@V@_H
#define COUTIFY_FILE_LIST_@V@_H
namespace coutify {
namespace v@V@ {
// The files of a folder, sorted by path, as a range of File.
struct FileList {
    const File *const *pBegin;
    const File *const *pEnd;
    // A standard forward iterator over the files.
    struct iterator {
        typedef ::std::forward_iterator_tag iterator_category;
        typedef File value_type;
        typedef ::std::ptrdiff_t difference_type;
        typedef const File *pointer;
        typedef const File &reference;
        const File *const *p;
        const File &operator*() const { return **p; }
        const File *operator->() const { return *p; }
        iterator &operator++() { ++p; return *this; }
        iterator operator++(int) { iterator it = *this; ++p; return it; }
        bool operator==(const iterator &other) const { return p == other.p; }
        bool operator!=(const iterator &other) const { return p != other.p; }
    };
    typedef iterator const_iterator;
    iterator begin() const { iterator it = { pBegin }; return it; }
    iterator end() const { iterator it = { pEnd }; return it; }
    unsigned long size() const { return static_cast<unsigned long>(pEnd - pBegin); }
};
}  // namespace v@V@
using v@V@::FileList;
}  // namespace coutify
#endif
)";

// A page's header: the function, inline, over the page's declared bytes.
const char SZ_HEADER[] = R"(@MADE_BY@declares @FUNCTION@, which prints a page.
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
    ::coutify::v@V@::Print(out, coutify_@NAME@::apchBlocks, coutify_@NAME@::acbBlocks);
}
@CLOSE@
#endif
// NOLINTEND
)";

// A page's source. @BYTES@ is the page as string literals, a line of the
// page on a line of source, cut into blocks of at most MSVC_BLOCK bytes at
// SZ_CUT; @BLOCKS@ and @LENGTHS@ list the blocks. It includes nothing.
const char SZ_SOURCE[] = R"(@MADE_BY@the bytes that @FUNCTION@ prints.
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
static const char @DATA@0[] = ""
@BYTES@;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
const char *const apchBlocks[] = {@BLOCKS@
};
const unsigned long acbBlocks[] = {@LENGTHS@ 0 };
#else
const char *const apchBlocks[] = { @DATA@0 };
const unsigned long acbBlocks[] = { sizeof @DATA@0 - 1, 0 };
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
const char SZ_FOLDER_HEADER[] = R"(@MADE_BY@declares the files of @FUNCTION@, looked up by path.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef @GUARD@
#define @GUARD@
#include <cstddef>
#include <iostream>
#include <iterator>
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <string_view>
#endif
@INCLUDE@
@PRINTER@
@FILE_TYPE@
@FILE_LIST@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
// The file at path, which may start with '/', or null when there is none.
@EXPORT@const ::coutify::File *Find(const char *path);
@EXPORT@const ::coutify::File *Find(const char *path, ::std::size_t length);
// What to send for a GET of target, the request-target as received
// ("/docs/?q=1"), with the values of the request's Accept-Encoding and
// If-None-Match headers, or null where it has none.
namespace coutify_files {
typedef const char *Text;  // Text() is a null one, written the same way in every C++ mode
}  // namespace coutify_files
@EXPORT@::coutify::Response Respond(const char *target, const char *acceptEncoding = coutify_files::Text(),
                                     const char *ifNoneMatch = coutify_files::Text());
namespace coutify_files {
// Every file, sorted by path, byte by byte, and how many there are.
extern @EXPORT@const ::coutify::File *const apFiles[];
extern @EXPORT@const unsigned long cFiles;
// Sets *ppBegin and *ppEnd to the files under the folder at path.
@EXPORT@void Bounds(const char *path, const ::coutify::File *const **ppBegin, const ::coutify::File *const **ppEnd);
}  // namespace coutify_files
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
@OPEN@
// Every file, sorted by path, byte by byte.
inline ::coutify::FileList Files()
{
    ::coutify::FileList files = { coutify_files::apFiles, coutify_files::apFiles + coutify_files::cFiles };
    return files;
}
// The files under the folder at path ("docs" or "docs/"; "" for all), sorted by path.
inline ::coutify::FileList Folder(const char *path)
{
    ::coutify::FileList files;
    coutify_files::Bounds(path, &files.pBegin, &files.pEnd);
    return files;
}
// Prints the file at path to out with one write (under MSVC, one per block
// of at most 60,000 bytes), then flushes out once; false, printing nothing,
// when there is no such file. A failed write sets out's badbit.
inline bool Print(const char *path, ::std::ostream &out = ::std::cout)
{
    const ::coutify::File *file = Find(path);
    if (!file)
        return false;
    ::coutify::v@V@::Print(out, file->blocks, file->lengths);
    return true;
}
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
inline const ::coutify::File *Find(::std::string_view path)
{
    return Find(path.data(), path.size());
}
inline bool Print(::std::string_view path, ::std::ostream &out = ::std::cout)
{
    const ::coutify::File *file = Find(path);
    if (!file)
        return false;
    ::coutify::v@V@::Print(out, file->blocks, file->lengths);
    return true;
}
#endif
@CLOSE@
#endif
// NOLINTEND
)";

// A folder's index: its files sorted by path, and the lookup. It depends on
// the paths alone, and includes <cstddef> and <cstring> alone, which are light.
// @PATH_MEMBERS@ and @PATHS@ declare and fill the paths side by side in one
// object, @PATH_STARTS@, @PATH_LENGTHS@ and @SLOTS@ fill their tables, and
// @SLOT_TYPE@, @SEED@ and @SLOT_BITS@ are the hash table's slot, seed and
// size, which the step chose so that no chain is long.
const char SZ_FOLDER_INDEX[] = R"(@MADE_BY@the index of the files of @FUNCTION@.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-macros"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
#include <cstddef>
#include <cstring>
@FILE_TYPE@
@INCLUDE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
namespace coutify_files {
@DECLARATIONS@
// Every file, sorted by path, byte by byte.
extern @EXPORT@const ::coutify::File *const apFiles[];
extern @EXPORT@const unsigned long cFiles;
const ::coutify::File *const apFiles[] = {@TABLE@
};
const unsigned long cFiles = sizeof apFiles / sizeof apFiles[0];
// Their paths again, each with its NUL, side by side here for the lookup, in
// runs that MSVC takes; where each starts, and its length.
static const struct Paths {@PATH_MEMBERS@
} paths = {@PATHS@
};
static const unsigned int aiStarts[] = {@PATH_STARTS@
};
static const unsigned short acbPaths[] = {@PATH_LENGTHS@
};
// A hash table of the paths: each slot holds 0, or the index of a file and 1.
static const @SLOT_TYPE@ aiSlots[] = {@SLOTS@
};
static const unsigned int SEED = @SEED@U;
static const int SLOT_BITS = @SLOT_BITS@;

// The path at i of the table.
static const char *PathAt(::std::size_t i)
{
    return reinterpret_cast<const char *>(&paths) + aiStarts[i];
}

// A hash of the cb bytes at p, four at a time; coutify-page makes the table with the same.
static unsigned int Hash(const char *p, ::std::size_t cb)
{
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(p);
    unsigned int iHash = cb & 0xFFFFFFFFU;  // its low 32 bits, in any width of size_t
    iHash ^= SEED;
    ::std::size_t i = 0;
    for (; i + 4 <= cb; i += 4) {
        iHash ^= static_cast<unsigned int>(pb[i]) | (static_cast<unsigned int>(pb[i + 1]) << 8)
                 | (static_cast<unsigned int>(pb[i + 2]) << 16) | (static_cast<unsigned int>(pb[i + 3]) << 24);
        iHash = (iHash * 0x9E3779B1U) & 0xFFFFFFFFU;
        iHash = ((iHash << 15) | (iHash >> 17)) & 0xFFFFFFFFU;
    }
    for (; i < cb; i++) {
        iHash ^= pb[i];
        iHash = (iHash * 0x9E3779B1U) & 0xFFFFFFFFU;
    }
    iHash ^= iHash >> 16;
    iHash = (iHash * 0x85EBCA6BU) & 0xFFFFFFFFU;
    return iHash ^ (iHash >> 13);
}
}  // namespace coutify_files

@EXPORT@const ::coutify::File *Find(const char *path, ::std::size_t length);
@EXPORT@const ::coutify::File *Find(const char *path);
const ::coutify::File *Find(const char *path, ::std::size_t length)
{
    if (length > 0 && path[0] == '/') {
        path++;
        length--;
    }
    if (length == 0 || length > 65535)
        return 0;
    // The slot of the hash's top bits, then the next ones, up to an empty one.
    const ::std::size_t MASK = (static_cast< ::std::size_t>(1) << coutify_files::SLOT_BITS) - 1;
    for (::std::size_t i = coutify_files::Hash(path, length) >> (32 - coutify_files::SLOT_BITS);; i = (i + 1) & MASK) {
        ::std::size_t iFile = coutify_files::aiSlots[i];
        if (iFile == 0)
            return 0;
        iFile--;
        if (coutify_files::acbPaths[iFile] == length && ::std::memcmp(coutify_files::PathAt(iFile), path, length) == 0)
            return coutify_files::apFiles[iFile];
    }
}

const ::coutify::File *Find(const char *path)
{
    ::std::size_t length = 0;
    if (!path)
        return 0;
    while (path[length] != '\0')
        length++;
    return Find(path, length);
}
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
)";

// One of a folder's sources: the bytes and the records of some of its files,
// in an array of its own (@SOURCE@ is its number). It includes nothing.
const char SZ_FOLDER_SOURCE[] = R"(@MADE_BY@the bytes of some files of @FUNCTION@.
// Like the files, they carry no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-macros"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
@CONTENT@
// NOLINTEND
)";

// What a source holds where it has files.
const char SZ_SOURCE_CONTENT[] = R"(@FORM_CHECK@
@FILE_TYPE@
@OPEN@
namespace coutify_files {
@BYTES_OF_FILES@
@OTHERS@
extern const ::coutify::File s@SOURCE@[];
const ::coutify::File s@SOURCE@[] = {@RECORDS@
};
}  // namespace coutify_files
@CLOSE@)";

// The check that a source whose bytes the assembler reads is compiled by GCC or Clang, for ELF or PE.
const char SZ_FORM_CHECK[] = R"(#if !defined(__GNUC__) || defined(_MSC_VER) || !(defined(__ELF__) || defined(_WIN32))
#error "coutify-page made this file for GCC's or Clang's assembler, for ELF or PE; make it with folder -l, or coutify_generate with LITERALS, for another compiler or for a distributed build"
#endif)";

// The bytes of a source's files, read by the assembler from the files
// themselves, each followed by a NUL, under one symbol, hidden in a shared
// object; a file's bytes start at its offset. @INCBINS@ is a line a file.
const char SZ_INCBINS[] = R"(#if defined(__ELF__)
extern const char s@SOURCE@d[] __asm__("@SYMBOL@") __attribute__((__visibility__("hidden")));
__asm__(".pushsection .rodata\n.globl @SYMBOL@\n.hidden @SYMBOL@\n@SYMBOL@:\n"
#else
extern const char s@SOURCE@d[] __asm__("@SYMBOL@");
__asm__(".section .rdata,\"dr\"\n.globl @SYMBOL@\n@SYMBOL@:\n"
#endif
@INCBINS@
#if defined(__ELF__)
        ".popsection\n");
#else
        ".text\n");
#endif
// Each file's bytes as one block: its record's blocks and their lengths.
// The blocks are an array of their own, since a record that pointed at its
// own data would be made at run time under GCC.
static const char *const s@SOURCE@b[] = {@FILE_BLOCKS@
};
static const unsigned long s@SOURCE@l[] = {@FILE_LENGTHS@
};)";

// A file's bytes as literals, in blocks of at most 60,000 bytes under MSVC.
const char SZ_LITERAL[] = R"(static const char @DATA@0[] = ""
@BYTES@;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
static const char *const @DATA@b[] = {@BLOCKS@
};
static const unsigned long @DATA@l[] = {@LENGTHS@ 0 };
#else
static const char *const @DATA@b[] = { @DATA@0 };
static const unsigned long @DATA@l[] = { sizeof @DATA@0 - 1, 0 };
#endif
)";

// A file's record, of bytes that the assembler reads.
const char SZ_RECORD[] = R"(
    { @PATH@, s@SOURCE@d + @OFFSET@, @SIZE@UL, "@MIME@", "\"@ETAG@\"", @GZIP@, @BROTLI@, s@SOURCE@b + @K@,
      s@SOURCE@l + @K2@, "@TYPE@", "@CACHE@" },)";

// A file's record, of bytes in literals.
const char SZ_RECORD_LITERAL[] = R"(
    { @PATH@,
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
      @BLOCKS_DATA@,
#else
      @DATA@0,
#endif
      @SIZE@UL, "@MIME@", "\"@ETAG@\"", @GZIP@, @BROTLI@, @DATA@b, @DATA@l, "@TYPE@", "@CACHE@" },)";

// A folder's answer to a request, in a source of its own, which its folders
// alone change and which compiles beside the index: the path made clean from
// the target, then the file, its index page or its folder, the
// representation that the client accepts, and 304 where it has it already;
// and the files under a folder. @FOLDERS@ lists the folders' paths and
// @LOCATIONS@ their URLs with a '/', percent-encoded; @MAX_PATH@ is the
// longest path a request can find.
const char SZ_FOLDER_RESPOND[] = R"(@MADE_BY@the answers to requests for the files of @FUNCTION@.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-macros"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
#include <cstddef>
@FILE_TYPE@
@INCLUDE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
@EXPORT@const ::coutify::File *Find(const char *path, ::std::size_t length);
@EXPORT@::coutify::Response Respond(const char *target, const char *acceptEncoding, const char *ifNoneMatch);
namespace coutify_files {
extern @EXPORT@const ::coutify::File *const apFiles[];
extern @EXPORT@const unsigned long cFiles;
extern @EXPORT@void Bounds(const char *path, const ::coutify::File *const **ppBegin, const ::coutify::File *const **ppEnd);
// The folders, sorted by path, and where a request for each without its '/' is sent.
static const char *const aszFolders[] = {@FOLDERS@ 0 };
static const char *const aszLocations[] = {@LOCATIONS@ 0 };
static const ::std::size_t MAX_PATH = @MAX_PATH@;

// The value of the hex digit ch, or -1.
static int Hex(char ch)
{
    return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
}

// The byte of the target that ends before i, decoded, and how many bytes of the target it takes.
static char ByteBefore(const char *target, ::std::size_t i, ::std::size_t *pcb)
{
    if (i >= 3 && target[i - 3] == '%') {
        *pcb = 3;
        return static_cast<char>(Hex(target[i - 2]) * 16 + Hex(target[i - 1]));
    }
    *pcb = 1;
    return target[i - 1];
}

// Cleans the cb bytes of target, from the right: a segment is dropped for
// each ".." after it, and ".", empty segments and what climbs above the top
// go. Writes what stays into achPath from its end where achPath is not null;
// returns its length, and sets *pfFolder for a path that ends in a folder
// and *pfAbove for one that climbs above the top.
static ::std::size_t Clean(const char *target, ::std::size_t cb, char *achPath, bool *pfFolder, bool *pfAbove)
{
    ::std::size_t i = cb, cbKept = 0, cUp = 0;
    bool fLast = true;
    *pfFolder = false;
    while (i > 0) {
        ::std::size_t iEnd = i, cbSegment = 0, cbByte = 1, cDots = 0;
        while (i > 0) {
            char ch = ByteBefore(target, i, &cbByte);
            if (ch == '/')
                break;
            cDots += ch == '.' ? 1 : 0;
            cbSegment++;
            i -= cbByte;
        }
        ::std::size_t iStart = i;
        if (i > 0)
            i -= cbByte;
        bool fDot = cbSegment == 1 && cDots == 1, fUp = cbSegment == 2 && cDots == 2;
        if (cbSegment == 0 || fDot || fUp) {
            // A last '/', "." or ".." leaves a folder.
            *pfFolder = *pfFolder || fLast;
            cUp += fUp ? 1 : 0;
            continue;
        }
        fLast = false;
        if (cUp > 0) {
            cUp--;
            continue;
        }
        if (achPath != 0 && cbKept + cbSegment + (cbKept > 0 ? 1 : 0) <= MAX_PATH) {
            ::std::size_t iOut = MAX_PATH - cbKept;
            if (cbKept > 0)
                achPath[--iOut] = '/';
            for (::std::size_t j = iEnd; j > iStart;) {
                ::std::size_t cbStep;
                achPath[--iOut] = ByteBefore(target, j, &cbStep);
                j -= cbStep;
            }
        }
        cbKept += cbSegment + (cbKept > 0 ? 1 : 0);
    }
    *pfAbove = cUp > 0;
    return cbKept;
}

// True when the cb bytes at p and the string sz are the same, ASCII case aside.
static bool SameToken(const char *p, ::std::size_t cb, const char *sz)
{
    ::std::size_t i = 0;
    for (; i < cb && sz[i] != '\0'; i++) {
        char a = p[i] >= 'A' && p[i] <= 'Z' ? static_cast<char>(p[i] + ('a' - 'A')) : p[i];
        if (a != sz[i])
            return false;
    }
    return i == cb && sz[i] == '\0';
}

// The weight, in thousandths, that acceptEncoding gives the coding sz: its
// own, else that of "*", else -1 where it names neither.
static int Weight(const char *acceptEncoding, const char *sz)
{
    int iOwn = -1, iAny = -1;
    for (const char *p = acceptEncoding; *p != '\0';) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            p++;
        const char *pName = p;
        while (*p != '\0' && *p != ',' && *p != ';' && *p != ' ' && *p != '\t')
            p++;
        ::std::size_t cbName = static_cast< ::std::size_t>(p - pName);
        int iWeight = 1000;
        while (*p == ' ' || *p == '\t')
            p++;
        while (*p == ';') {
            p++;
            while (*p == ' ' || *p == '\t')
                p++;
            if ((*p == 'q' || *p == 'Q') && p[1] == '=') {
                // A qvalue: 0 or 1, then a '.' and at most three digits.
                p += 2;
                iWeight = *p == '0' || *p == '1' ? (*p++ - '0') * 1000 : -1;
                if (iWeight >= 0 && *p == '.') {
                    int iScale = 100, cDigits = 0;
                    for (p++; *p >= '0' && *p <= '9'; p++, cDigits++, iScale /= 10)
                        iWeight += iScale * (*p - '0');
                    iWeight = cDigits > 3 || iWeight > 1000 ? -1 : iWeight;
                }
            }
            while (*p != '\0' && *p != ',' && *p != ';')
                p++;
        }
        while (*p != '\0' && *p != ',')
            p++;
        if (iWeight < 0 || cbName == 0)
            continue;  // a weight that is no qvalue: the element counts for nothing
        if (SameToken(pName, cbName, sz))
            iOwn = iWeight;
        else if (cbName == 1 && *pName == '*')
            iAny = iWeight;
    }
    return iOwn >= 0 ? iOwn : iAny;
}

// True when ifNoneMatch, a list of entity tags or "*", holds etag, weak tags matching too.
static bool Matches(const char *ifNoneMatch, const char *etag)
{
    for (const char *p = ifNoneMatch; *p != '\0';) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            p++;
        if (*p == '*')
            return true;
        if (p[0] == 'W' && p[1] == '/')
            p += 2;
        const char *pTag = p;
        if (*p == '"')
            for (p++; *p != '\0' && *p != '"'; p++) {
            }
        if (*p == '"')
            p++;
        ::std::size_t cbTag = static_cast< ::std::size_t>(p - pTag), i = 0;
        while (i < cbTag && etag[i] == pTag[i])
            i++;
        if (cbTag > 2 && i == cbTag && etag[i] == '\0')
            return true;
        while (*p != '\0' && *p != ',')
            p++;
    }
    return false;
}

// Sets the response to the file f, or the variant of it that the client takes.
static void Serve(::coutify::Response *pResponse, const ::coutify::File *f, const char *acceptEncoding, const char *ifNoneMatch)
{
    // With no Accept-Encoding, the file as it is; else the best weight wins, br first, then gzip, then the file.
    const ::coutify::File *pSent = f;
    const char *szEncoding = 0;
    if (acceptEncoding != 0) {
        int iBr = f->brotli != 0 ? Weight(acceptEncoding, "br") : -1;
        int iGzip = f->gzip != 0 ? Weight(acceptEncoding, "gzip") : -1;
        int iIdentity = Weight(acceptEncoding, "identity");
        int iBest = iIdentity < 0 ? 1 : iIdentity;
        if (iGzip > 0 && iGzip >= iBest) {
            pSent = f->gzip;
            szEncoding = "gzip";
            iBest = iGzip;
        }
        if (iBr > 0 && iBr >= iBest) {
            pSent = f->brotli;
            szEncoding = "br";
        }
    }
    bool fSame = ifNoneMatch != 0 && Matches(ifNoneMatch, pSent->etag);
    int i = 0;
    pResponse->status = fSame ? 304 : 200;
    if (!fSame) {
        pResponse->headers[i].name = "Content-Type";
        pResponse->headers[i++].value = f->type;
    }
    if (!fSame && szEncoding != 0) {
        pResponse->headers[i].name = "Content-Encoding";
        pResponse->headers[i++].value = szEncoding;
    }
    pResponse->headers[i].name = "ETag";
    pResponse->headers[i++].value = pSent->etag;
    if (f->gzip != 0 || f->brotli != 0) {
        pResponse->headers[i].name = "Vary";
        pResponse->headers[i++].value = "Accept-Encoding";
    }
    pResponse->headers[i].name = "Cache-Control";
    pResponse->headers[i++].value = f->cache;
    pResponse->headers[i].name = 0;
    pResponse->body = fSame ? 0 : pSent;
}

// The first index of a sorted table of cTable paths, the path at i being
// pfnPath(i), whose path is not below the cb bytes at p and chLast.
static ::std::size_t LowerBound(::std::size_t cTable, const char *(*pfnPath)(::std::size_t), const char *p,
                                ::std::size_t cb, char chLast)
{
    ::std::size_t iLow = 0, iHigh = cTable;
    while (iLow < iHigh) {
        ::std::size_t iMid = iLow + (iHigh - iLow) / 2;
        const unsigned char *sz = reinterpret_cast<const unsigned char *>(pfnPath(iMid));
        ::std::size_t i = 0;
        while (i < cb && sz[i] == static_cast<unsigned char>(p[i]))
            i++;
        int iOrder = i < cb ? (sz[i] < static_cast<unsigned char>(p[i]) ? -1 : 1)
                            : chLast == '\0' ? (sz[i] == '\0' ? 0 : 1)
                            : sz[i] < static_cast<unsigned char>(chLast) ? -1 : 1;
        if (iOrder < 0)
            iLow = iMid + 1;
        else
            iHigh = iMid;
    }
    return iLow;
}
static const char *FileAt(::std::size_t i)
{
    return apFiles[i]->path;
}
static const char *FolderAt(::std::size_t i)
{
    return aszFolders[i];
}

void Bounds(const char *path, const ::coutify::File *const **ppBegin, const ::coutify::File *const **ppEnd)
{
    ::std::size_t cb = 0;
    if (path != 0 && path[0] == '/')
        path++;
    while (path != 0 && path[cb] != '\0')
        cb++;
    while (cb > 0 && path[cb - 1] == '/')
        cb--;
    *ppBegin = apFiles + (cb == 0 ? 0 : LowerBound(cFiles, FileAt, path, cb, '/'));
    *ppEnd = apFiles + (cb == 0 ? cFiles : LowerBound(cFiles, FileAt, path, cb, '/' + 1));
}
}  // namespace coutify_files

::coutify::Response Respond(const char *target, const char *acceptEncoding, const char *ifNoneMatch)
{
    ::coutify::Response response;
    response.status = 400;
    response.headers[0].name = 0;
    response.body = 0;
    // The path: up to the query or fragment; every escape of two hex digits, none of a NUL or '\'.
    ::std::size_t cb = 0;
    while (target != 0 && target[cb] != '\0' && target[cb] != '?' && target[cb] != '#')
        cb++;
    if (cb == 0 || target[0] != '/')
        return response;
    for (::std::size_t i = 0; i < cb; i++) {
        if (target[i] == '\\')
            return response;
        if (target[i] == '%') {
            if (i + 2 >= cb || coutify_files::Hex(target[i + 1]) < 0 || coutify_files::Hex(target[i + 2]) < 0)
                return response;
            int iByte = coutify_files::Hex(target[i + 1]) * 16 + coutify_files::Hex(target[i + 2]);
            if (iByte == 0 || iByte == '\\')
                return response;
            i += 2;
        }
    }
    bool fFolder, fAbove;
    ::std::size_t cbPath = coutify_files::Clean(target, cb, 0, &fFolder, &fAbove);
    if (fAbove)
        return response;
    const ::coutify::File *f = 0;
    char achPath[coutify_files::MAX_PATH + 1];
    const char *path = achPath + coutify_files::MAX_PATH - cbPath;
    // Found, the path is one of the folder's, as is the folder's index page.
    if (cbPath + (!fFolder ? 0 : cbPath > 0 ? 11 : 10) <= coutify_files::MAX_PATH) {
        (void)coutify_files::Clean(target, cb, achPath, &fFolder, &fAbove);
        if (fFolder) {
            // The folder's index page: its path, a '/' and index.html.
            char achIndex[coutify_files::MAX_PATH + 1];
            ::std::size_t i = 0;
            for (; i < cbPath; i++)
                achIndex[i] = path[i];
            const char *szIndex = cbPath > 0 ? "/index.html" : "index.html";
            for (::std::size_t j = 0; szIndex[j] != '\0'; j++)
                achIndex[i++] = szIndex[j];
            f = Find(achIndex, i);
        } else {
            f = Find(path, cbPath);
            ::std::size_t cFolders = sizeof coutify_files::aszFolders / sizeof coutify_files::aszFolders[0] - 1;
            ::std::size_t iFolder = coutify_files::LowerBound(cFolders, coutify_files::FolderAt, path, cbPath, '\0');
            if (f == 0 && iFolder < cFolders) {
                ::std::size_t i = 0;
                const char *sz = coutify_files::aszFolders[iFolder];
                while (i < cbPath && sz[i] == path[i])
                    i++;
                if (i == cbPath && sz[i] == '\0') {
                    response.status = 301;
                    response.headers[0].name = "Location";
                    response.headers[0].value = coutify_files::aszLocations[iFolder];
                    response.headers[1].name = 0;
                    return response;
                }
            }
        }
    }
    if (f != 0) {
        coutify_files::Serve(&response, f, acceptEncoding, ifNoneMatch);
        return response;
    }
    // No such file: the folder's 404.html, where it has one, never revalidated.
    response.status = 404;
    response.body = Find("404.html", 8);
    int i = 0;
    if (response.body != 0) {
        response.headers[i].name = "Content-Type";
        response.headers[i++].value = response.body->type;
    }
    response.headers[i].name = "Cache-Control";
    response.headers[i++].value = "no-cache";
    response.headers[i].name = 0;
    return response;
}
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
)";

// A folder step's stamp: what each source was made from, and the source as
// it was then. @SOURCES@ is a line a source.
const char SZ_STAMP[] = R"(@MADE_BY@the folder step of @FUNCTION@ ran.
@SOURCES@)";

// The first line of coutify's statements.
const char SZ_STATEMENTS[] = "@MADE_BY@statements that print a page, for a function body.\r\n";

// What the pages with holes share, in their headers: the values' types and
// the printer, which escapes each value for where its hole stands.
const char SZ_VALUES[] = R"(#ifndef COUTIFY_VALUES_@V@_H
#define COUTIFY_VALUES_@V@_H
// Clang warns where a value outlives the characters it refers to.
#if defined(__clang__) && __cplusplus >= 201103L && defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define COUTIFY_LIFETIMEBOUND_@V@ [[clang::lifetimebound]]
#endif
#elif defined(__clang__) && defined(__has_attribute)
#if __has_attribute(lifetimebound)
#define COUTIFY_LIFETIMEBOUND_@V@ __attribute__((lifetimebound))
#endif
#endif
#ifndef COUTIFY_LIFETIMEBOUND_@V@
#define COUTIFY_LIFETIMEBOUND_@V@
#endif
// A value's constructors are called, not inlined: a source that calls many
// pages compiles each value as a call, in a fraction of the time.
#if defined(_MSC_VER)
#define COUTIFY_OUT_OF_LINE_@V@ __declspec(noinline)
#elif defined(__GNUC__)
#define COUTIFY_OUT_OF_LINE_@V@ __attribute__((__noinline__))
#else
#define COUTIFY_OUT_OF_LINE_@V@
#endif
namespace coutify {
namespace v@V@ {
#if __cplusplus >= 201103L || defined(_MSC_VER)
typedef long long Signed;
typedef unsigned long long Unsigned;
#else
typedef long Signed;
typedef unsigned long Unsigned;
#endif
typedef const char *Bytes;  // Bytes() is a null one, written the same way in every C++ mode
typedef char *Buffer;       // and so is Buffer()

// Trusted markup, printed as it is where a hole stands in text; made only
// explicitly, and it refers to its caller's characters.
struct Html {
    Bytes p;
    ::std::size_t cb;
    explicit Html(const char *sz COUTIFY_LIFETIMEBOUND_@V@) : p(sz), cb(sz ? ::std::strlen(sz) : 0) {}
    explicit Html(const ::std::string &s COUTIFY_LIFETIMEBOUND_@V@) : p(s.data()), cb(s.size()) {}
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
    explicit Html(::std::string_view s COUTIFY_LIFETIMEBOUND_@V@) : p(s.data()), cb(s.size()) {}
#endif
};

// A hole's value: n bytes at p that its caller keeps (none where p is null),
// trusted markup, or a number n. Three words, so that a call of a page
// builds its values with few stores.
struct Value {
    Bytes p;
    Unsigned n;
    int iKind;  // 0 bytes, 1 markup, 2 a number, 3 a negative number
};

// The value of a hole that stands in text (Text), starts a URL (Url), or
// stands elsewhere (Plain): a string or an integer, but no bool, char,
// floating number or nullptr; only Text takes Html.
template <int iType> struct Hole : Value {
    COUTIFY_OUT_OF_LINE_@V@ Hole(const char *sz COUTIFY_LIFETIMEBOUND_@V@) { Set(sz, sz ? ::std::strlen(sz) : 0, 0); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(const ::std::string &s COUTIFY_LIFETIMEBOUND_@V@) { Set(s.data(), s.size(), 0); }
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
    COUTIFY_OUT_OF_LINE_@V@ Hole(::std::string_view s COUTIFY_LIFETIMEBOUND_@V@) { Set(s.data(), s.size(), 0); }
#endif
    COUTIFY_OUT_OF_LINE_@V@ Hole(const Html &html)
    {
#if __cplusplus >= 201103L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L)
        static_assert(iType == 0, "coutify::Html goes only in a hole that stands in text");
#else
        (void)sizeof(char[iType == 0 ? 1 : -1]);  // coutify::Html goes only in a hole that stands in text
#endif
        Set(html.p, html.cb, 1);
    }
    COUTIFY_OUT_OF_LINE_@V@ Hole(signed char i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(short i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(int i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(long i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(unsigned char i) { SetUnsigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(unsigned short i) { SetUnsigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(unsigned int i) { SetUnsigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(unsigned long i) { SetUnsigned(i); }
#if __cplusplus >= 201103L || defined(_MSC_VER)
    COUTIFY_OUT_OF_LINE_@V@ Hole(long long i) { SetSigned(i); }
    COUTIFY_OUT_OF_LINE_@V@ Hole(unsigned long long i) { SetUnsigned(i); }
    Hole(bool) = delete;
    Hole(char) = delete;
    Hole(float) = delete;
    Hole(double) = delete;
    Hole(long double) = delete;
    Hole(decltype(nullptr)) = delete;
#else
  private:
    Hole(bool);
    Hole(char);
    Hole(float);
    Hole(double);
    Hole(long double);
#endif
  private:
    void Set(Bytes pBytes, Unsigned cbBytes, int iKindOf)
    {
        p = pBytes;
        n = cbBytes;
        iKind = iKindOf;
    }
    void SetSigned(Signed i) { Set(Bytes(), i < 0 ? Unsigned(0) - static_cast<Unsigned>(i) : static_cast<Unsigned>(i), i < 0 ? 3 : 2); }
    void SetUnsigned(Unsigned i) { Set(Bytes(), i, 2); }
};
typedef Hole<0> Text;
typedef Hole<1> Url;
typedef Hole<2> Plain;

// True when a URL may start with the cb bytes at p: it has no scheme, or
// http, https, mailto or tel, in any case, once its leading bytes up to 0x20
// and every tab, LF and CR are dropped.
inline bool IsSafeUrl(Bytes p, ::std::size_t cb)
{
    ::std::size_t i = 0;
    while (i < cb && static_cast<unsigned char>(p[i]) <= 0x20)
        i++;
    char achScheme[8];
    ::std::size_t cbScheme = 0;
    for (; i < cb && p[i] != ':'; i++) {
        char ch = p[i];
        if (ch == '\t' || ch == '\n' || ch == '\r')
            continue;
        bool fAlpha = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        if (!fAlpha && !(cbScheme > 0 && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.')))
            return true;  // no scheme: a relative URL
        if (cbScheme < sizeof achScheme)
            achScheme[cbScheme] = fAlpha ? static_cast<char>(ch | 0x20) : ch;
        cbScheme++;
    }
    if (i == cb)
        return true;
    return (cbScheme == 4 && ::std::memcmp(achScheme, "http", 4) == 0)
        || (cbScheme == 5 && ::std::memcmp(achScheme, "https", 5) == 0)
        || (cbScheme == 6 && ::std::memcmp(achScheme, "mailto", 6) == 0)
        || (cbScheme == 3 && ::std::memcmp(achScheme, "tel", 3) == 0);
}

// Puts the value as a hole of place iPlace prints it (1 text, 2 escaped
// text, 3 a URL's start, 4 later in a URL) at pch, or where pch is null only
// counts it; returns its size.
inline ::std::size_t PutValue(const Value &value, unsigned long iPlace, Buffer pch)
{
    char achNumber[24];
    Bytes p = value.p;
    ::std::size_t cb = static_cast< ::std::size_t>(value.n);
    if (value.iKind >= 2) {
        char *pStart = achNumber + sizeof achNumber;
        Unsigned n = value.n;
        do {
            *--pStart = static_cast<char>('0' + static_cast<int>(n % 10));
            n /= 10;
        } while (n != 0);
        if (value.iKind == 3)
            *--pStart = '-';
        p = pStart;
        cb = static_cast< ::std::size_t>(achNumber + sizeof achNumber - pStart);
    }
    if (value.iKind == 1 && iPlace == 1) {
        if (pch && cb != 0)
            ::std::memcpy(pch, p, cb);
        return cb;
    }
    if (iPlace == 3 && !IsSafeUrl(p, cb)) {
        p = "about:invalid#coutify";
        cb = 21;
    }
    static const char achHex[] = "0123456789ABCDEF";
    ::std::size_t cbOut = 0;
    for (::std::size_t i = 0; i < cb;) {
        // A run of bytes that print as they are, then one escaped.
        ::std::size_t iRun = i;
        for (; i < cb; i++) {
            unsigned char ch = static_cast<unsigned char>(p[i]);
            bool fPlain = iPlace == 4 ? (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                                            || ch == '-' || ch == '.' || ch == '_' || ch == '~'
                                      : ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '\'';
            if (!fPlain)
                break;
        }
        if (pch && i > iRun)
            ::std::memcpy(pch + cbOut, p + iRun, i - iRun);
        cbOut += i - iRun;
        if (i == cb)
            break;
        unsigned char ch = static_cast<unsigned char>(p[i++]);
        char achPercent[3] = { '%', achHex[ch >> 4], achHex[ch & 15] };
        Bytes szEscape = iPlace == 4 ? achPercent : ch == '&' ? "&amp;" : ch == '<' ? "&lt;" : ch == '>' ? "&gt;"
                       : ch == '"' ? "&quot;" : "&#39;";
        ::std::size_t cbEscape = iPlace == 4 ? 3 : ::std::strlen(szEscape);
        if (pch)
            ::std::memcpy(pch + cbOut, szEscape, cbEscape);
        cbOut += cbEscape;
    }
    return cbOut;
}

// Writes the blocks of a page with, after each, what its table says: a
// value (its index times 8 and its place), nothing (0) or the end (7), in
// one write of a buffer of the exact size, then flushes out once. A failed
// write, or no memory for the buffer, sets out's badbit. Kept out of line,
// so that a source calling many pages compiles it once.
#if defined(_MSC_VER)
__declspec(noinline)
#elif defined(__GNUC__)
__attribute__((__noinline__))
#endif
inline void PrintHoles(::std::ostream &out, const char *const *apchBlocks, const unsigned long *acbBlocks,
                       const unsigned long *aiTable, const Value *const *apValues)
{
    ::std::size_t cb = 0;
    for (::std::size_t i = 0;; i++) {
        cb += acbBlocks[i];
        if ((aiTable[i] & 7) == 7)
            break;
        if ((aiTable[i] & 7) != 0)
            cb += PutValue(*apValues[aiTable[i] >> 3], aiTable[i] & 7, Buffer());
    }
    char *pch = static_cast<char *>(::std::malloc(cb + 1));
    if (!pch) {
        out.setstate(::std::ios_base::badbit);
        return;
    }
    char *p = pch;
    for (::std::size_t i = 0;; i++) {
        if (acbBlocks[i] != 0)
            ::std::memcpy(p, apchBlocks[i], acbBlocks[i]);
        p += acbBlocks[i];
        if ((aiTable[i] & 7) == 7)
            break;
        if ((aiTable[i] & 7) != 0)
            p += PutValue(*apValues[aiTable[i] >> 3], aiTable[i] & 7, p);
    }
    if (cb != 0)
        out.write(pch, static_cast< ::std::streamsize>(cb));
    ::std::free(pch);
    out.flush();
}
}  // namespace v@V@
using v@V@::Html;
using v@V@::Text;
using v@V@::Url;
using v@V@::Plain;
}  // namespace coutify
#endif
)";

// A page with holes' header: its values, and the function that prints it
// with them. It depends on the holes alone, not on the page's text.
const char SZ_HOLES_HEADER[] = R"(@MADE_BY@declares @FUNCTION@, which prints a page with holes.
// Like the page, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef @GUARD@
#define @GUARD@
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <string_view>
#endif
@INCLUDE@
@VALUES@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
@OPEN@
namespace coutify_@NAME@ {
// The page's blocks, and what follows each.
extern @EXPORT@const char *const apchBlocks[];
extern @EXPORT@const unsigned long acbBlocks[];
extern @EXPORT@const unsigned long aiTable[];
}  // namespace coutify_@NAME@
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
@OPEN@
namespace coutify_@NAME@ {
// The page's values, a member a hole, in the order the page first names
// them. From C++14, a value left out is an error that names its hole.
#if __cplusplus >= 201402L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201402L)
@MISSING@
template <class = void> struct _values {
@CHECKED_MEMBERS@
};
#else
template <class = void> struct _values {
@MEMBERS@
};
#endif
}  // namespace coutify_@NAME@
typedef coutify_@NAME@::_values<> @NAME@Values;

// Prints the page to out, each value escaped for where its hole stands,
// with one write, then flushes out once. A failed write sets out's badbit.
// Kept out of line, so that a source calling many pages only builds their values.
#if defined(_MSC_VER)
__declspec(noinline)
#elif defined(__GNUC__)
__attribute__((__noinline__))
#endif
inline void @NAME@(@NAME@Values values, ::std::ostream &out = ::std::cout)
{
@POINTERS@
    ::coutify::v@V@::PrintHoles(out, coutify_@NAME@::apchBlocks, coutify_@NAME@::acbBlocks, coutify_@NAME@::aiTable,
                               apValues);
}
@CLOSE@
#endif
// NOLINTEND
)";

// The error that a value left out of a page's values makes, a template a hole.
const char SZ_MISSING[] = R"(template <class T> ::coutify::v@V@::@TYPE@ missing_@HOLE@()
{
    static_assert(sizeof(T) == 0, "@FUNCTION@: no value for the hole @HOLE@");
    return 0;
}
)";

// A page with holes' source: its blocks, the bytes between its holes as
// string literals, each cut into blocks of at most MSVC_BLOCK bytes for
// MSVC at SZ_CUT, then the lists of the blocks, their lengths, and what
// follows each. It includes nothing.
const char SZ_HOLES_SOURCE[] = R"(@MADE_BY@the bytes that @FUNCTION@ prints, and where its holes stand.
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
extern @EXPORT@const unsigned long aiTable[];
static const char @DATA@0[] = ""
@BYTES@;
const char *const apchBlocks[] = {
@BLOCK_LIST@};
const unsigned long acbBlocks[] = {
@LENGTH_LIST@};
// What follows each block: a value, its index times 8 and its place (1
// text, 2 escaped text, 3 a URL's start, 4 later in a URL), nothing (0), or the end (7).
const unsigned long aiTable[] = {
@TABLE@};
}  // namespace coutify_@NAME@
@CLOSE@
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
)";

// Where @BYTES@ ends a block at a hole and starts the next.
const char SZ_HOLE_CUT[] = R"(;
static const char @DATA@@N@[] = ""
)";
