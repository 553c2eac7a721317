// Made by coutify-page: the index of the files of site::web.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-macros"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
#include <cstddef>
#include <cstring>
#ifndef COUTIFY_FILE_X_Y_H
#define COUTIFY_FILE_X_Y_H
namespace coutify {
namespace vX_Y {
// A run of a file's bytes.
struct Block {
    const char *data;
    unsigned long size;
};

// A file of a folder, as coutify-page found it.
struct File {
    const char *path;              // its path under the folder, with '/' between folders
    const char *data;              // its bytes, then a NUL; null where it has blocks alone
    unsigned long size;            // how many bytes it has
    const char *mime;              // its MIME type, from its name's extension
    char etag[24];                 // a quoted strong HTTP validator, a hash of its bytes
    const File *gzip;              // its gzip variant: the folder's file of its path and .gz, one made at build time, or null
    const File *brotli;            // its brotli variant: the folder's file of its path and .br, one made, or null
    const Block *blocks;           // null, or (under MSVC) its bytes in blocks of at most 60,000 bytes,
                                   // ended by an empty one; data is null for a file of more than one
    const char *type;              // its Content-Type: the MIME type, with a charset where one was asked for
    const char *cache;             // its Cache-Control
};

// The run of f's bytes that starts at offset, below its size: where it is,
// and in *pcb how many bytes it holds from there, to the end of its block.
inline const char *Run(const File &f, unsigned long offset, unsigned long *pcb)
{
    if (f.data) {
        *pcb = f.size - offset;
        return f.data + offset;
    }
    const Block *pBlock = f.blocks;
    while (pBlock->size != 0 && offset >= pBlock->size)
        offset -= pBlock++->size;
    *pcb = pBlock->size - offset;
    return pBlock->data + offset;
}

// A header of a response.
struct Header {
    const char *name;
    const char *value;
};

// A request, as Respond reads it: the method and target as received, and
// the values of the headers it reads, each null where the request has none.
// A C++98 aggregate: { "GET", target, acceptEncoding, 0, 0, 0 }.
struct Request {
    const char *method;          // "GET", "HEAD", ...; null for GET
    const char *target;          // the request-target: "/docs/?q=1", or "http://host/docs/?q=1"
    const char *acceptEncoding;  // Accept-Encoding
    const char *ifNoneMatch;     // If-None-Match
    const char *range;           // Range
    const char *ifRange;         // If-Range
};

// What to send for a request. The headers' values are the folder's text or
// this file's, never the request's; what is made of numbers or of the
// request is a field of its own, so a copy of a response is whole.
struct Response {
    long status;              // 200, 206, 301, 304, 400, 404, 405 or 416
    Header headers[8];        // ended by a null name
    const char *location;     // on a 301, Location: this, then query; else null
    const char *query;        // on a 301, the target's query with its '?' (a part of the request's target), or ""
    const File *body;         // the file whose bytes are sent, or null for no body (as on a HEAD)
    unsigned long offset;     // the body's first byte, in body's bytes
    unsigned long length;     // Content-Length: the body's size; on a HEAD or a 304, what the 200 of a GET would have
    bool sized;               // false on a 304, which needs no Content-Length: one sent there must be length
    char range[71];           // on a 206 or 416, Content-Range: this; else ""
};
}  // namespace vX_Y
using vX_Y::Block;
using vX_Y::Run;
using vX_Y::File;
using vX_Y::Header;
using vX_Y::Request;
using vX_Y::Response;
}  // namespace coutify
#endif

#ifndef COUTIFY_FIND_X_Y_H
#define COUTIFY_FIND_X_Y_H
namespace coutify {
namespace vX_Y {
// A folder's files, sorted by path, with their paths side by side and a
// hash table of them, which coutify-page made so that no chain is long. The
// table's slot type, seed and size are Find's template arguments, so that
// each folder's lookup is compiled with them as constants.
struct Index {
    const File *const *apFiles;
    const void *pPaths;              // the paths, each with its NUL
    const unsigned int *aiStarts;    // where each starts in them
    const unsigned short *acbPaths;  // and its length
    const void *pSlots;              // each 0, or the index of a file and 1, of type Slot
};

// A hash of the cb bytes at p, four at a time; coutify-page makes the table with the same.
inline unsigned int PathHash(unsigned int iSeed, const char *p, ::std::size_t cb)
{
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(p);
    unsigned int iHash = cb & 0xFFFFFFFFU;  // its low 32 bits, in any width of size_t
    iHash ^= iSeed;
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

// The file of the index at the path of length bytes, which may start with
// '/', or null when there is none; the index's table has 2 to the SLOT_BITS
// slots of type Slot, and its hash the seed SEED.
// Inlined into the index's Find, where the index's tables are constants.
template <class Slot, unsigned int SEED, int SLOT_BITS>
#if defined(__GNUC__)
__attribute__((__always_inline__))
#endif
inline const File *Find(const Index &index, const char *path, ::std::size_t length)
{
    if (length > 0 && path[0] == '/') {
        path++;
        length--;
    }
    if (length == 0 || length > 65535)
        return 0;
    // The slot of the hash's top bits, then the next ones, up to an empty one.
    const ::std::size_t MASK = (static_cast< ::std::size_t>(1) << SLOT_BITS) - 1;
    for (::std::size_t i = PathHash(SEED, path, length) >> (32 - SLOT_BITS);; i = (i + 1) & MASK) {
        ::std::size_t iFile = static_cast<const Slot *>(index.pSlots)[i];
        if (iFile == 0)
            return 0;
        iFile--;
        const char *pPath = static_cast<const char *>(index.pPaths) + index.aiStarts[iFile];
        if (index.acbPaths[iFile] == length && ::std::memcmp(pPath, path, length) == 0)
            return index.apFiles[iFile];
    }
}

// The length of the path that ends with a NUL, or 0 for a null one.
inline ::std::size_t PathLength(const char *path)
{
    ::std::size_t length = 0;
    while (path && path[length] != '\0')
        length++;
    return length;
}
}  // namespace vX_Y
}  // namespace coutify
#endif

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site { namespace web {
namespace coutify_files {
extern const ::coutify::File s0[];
extern const ::coutify::File s1[];
// Every file, sorted by path, byte by byte.
extern const ::coutify::File *const apFiles[];
extern const unsigned long cFiles;
const ::coutify::File *const apFiles[] = {
    s0 + 0,
    s0 + 1,
    s1 + 0,
    s1 + 1,
};
const unsigned long cFiles = sizeof apFiles / sizeof apFiles[0];
// Their paths again, each with its NUL, side by side here for the lookup, in
// runs that MSVC takes; where each starts, and its length.
static const struct Paths {
    char a0[56];
} paths = {
    "docs/guide.html\000"
    "docs/guide.html.gz\000"
    "index.html\000"
    "site.css\000",
};
static const unsigned int aiStarts[] = {
    offsetof(Paths, a0) + 0, offsetof(Paths, a0) + 16, offsetof(Paths, a0) + 35, offsetof(Paths, a0) + 46,
};
static const unsigned short acbPaths[] = {
    15, 18, 10, 8,
};
// A hash table of the paths: each slot holds 0, or the index of a file and 1.
static const unsigned short aiSlots[] = {
    0, 0, 0, 1, 3, 4, 0, 2,
};
static const ::coutify::vX_Y::Index folderIndex = { apFiles, &paths, aiStarts, acbPaths, aiSlots };
}  // namespace coutify_files

const ::coutify::File *Find(const char *path, ::std::size_t length);
const ::coutify::File *Find(const char *path);
const ::coutify::File *Find(const char *path, ::std::size_t length)
{
    return ::coutify::vX_Y::Find<unsigned short, 0U, 3>(coutify_files::folderIndex, path, length);
}

const ::coutify::File *Find(const char *path)
{
    return Find(path, ::coutify::vX_Y::PathLength(path));
}
} }
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
