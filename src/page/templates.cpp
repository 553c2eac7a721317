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
    const File *gzip;              // the folder's file of its path and .gz, or null
    const File *brotli;            // the folder's file of its path and .br, or null
    const char *const *blocks;     // its bytes in blocks of at most 60,000 bytes
    const unsigned long *lengths;  // their lengths, ending with a 0
};
}  // namespace v@V@
using v@V@::File;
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
namespace coutify_files {
// Every file, sorted by path, byte by byte, and how many there are.
extern @EXPORT@const ::coutify::File *const apFiles[];
extern @EXPORT@const unsigned long cFiles;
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
// the paths alone, and includes <cstddef> alone, which is light.
const char SZ_FOLDER_INDEX[] = R"(@MADE_BY@the index of the files of @FUNCTION@.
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
namespace coutify_files {
@DECLARATIONS@
// Every file, sorted by path, byte by byte.
extern @EXPORT@const ::coutify::File *const apFiles[];
extern @EXPORT@const unsigned long cFiles;
const ::coutify::File *const apFiles[] = {@TABLE@
};
const unsigned long cFiles = sizeof apFiles / sizeof apFiles[0];
}  // namespace coutify_files

@EXPORT@const ::coutify::File *Find(const char *path, ::std::size_t length);
@EXPORT@const ::coutify::File *Find(const char *path);

const ::coutify::File *Find(const char *path, ::std::size_t length)
{
    if (length > 0 && path[0] == '/') {
        path++;
        length--;
    }
    ::std::size_t iLow = 0, iHigh = coutify_files::cFiles;
    while (iLow < iHigh) {
        ::std::size_t iMid = iLow + (iHigh - iLow) / 2;
        const char *sz = coutify_files::apFiles[iMid]->path;
        ::std::size_t i = 0;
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

// One of a folder's sources: the bytes of the files that hash to it. It
// includes nothing.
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

// A folder step's stamp: what each source was made from, and the source as
// it was then. @SOURCES@ is a line a source.
const char SZ_STAMP[] = R"(@MADE_BY@the folder step of @FUNCTION@ ran.
@SOURCES@)";

// The first line of coutify's statements.
const char SZ_STATEMENTS[] = "@MADE_BY@statements that print a page, for a function body.\r\n";
