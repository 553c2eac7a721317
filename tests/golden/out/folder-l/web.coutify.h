// Made by coutify-page: declares the files of site::web, looked up by path.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#ifndef COUTIFY_FOLDER_1343380eef7a8a24_H
#define COUTIFY_FOLDER_1343380eef7a8a24_H
#include <cstddef>
#include <iostream>
#include <iterator>
#if __cplusplus >= 201703L || (defined(_MSVC_LANG) && _MSVC_LANG >= 201703L)
#include <string_view>
#endif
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

#ifndef COUTIFY_FILE_LIST_X_Y_H
#define COUTIFY_FILE_LIST_X_Y_H
namespace coutify {
namespace vX_Y {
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
}  // namespace vX_Y
using vX_Y::FileList;
}  // namespace coutify
#endif

#ifndef COUTIFY_BODY_X_Y_H
#define COUTIFY_BODY_X_Y_H
namespace coutify {
namespace vX_Y {
// Writes the cb bytes of f from offset on to out, a write for each block they
// touch; a failed write stops it and sets out's badbit. It does not flush.
inline void Write(::std::ostream &out, const File &f, unsigned long offset, unsigned long cb)
{
    while (cb > 0) {
        unsigned long cbRun;
        const char *p = Run(f, offset, &cbRun);
        cbRun = cbRun < cb ? cbRun : cb;
        if (cbRun == 0 || !out.write(p, static_cast< ::std::streamsize>(cbRun)))
            break;
        offset += cbRun;
        cb -= cbRun;
    }
}

// Writes the body of response r to out, if it has one; it does not flush.
inline void Write(::std::ostream &out, const Response &r)
{
    if (r.body)
        Write(out, *r.body, r.offset, r.length);
}
}  // namespace vX_Y
using vX_Y::Write;
}  // namespace coutify
#endif

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site { namespace web {
// The file at path, which may start with '/', or null when there is none.
const ::coutify::File *Find(const char *path);
const ::coutify::File *Find(const char *path, ::std::size_t length);
// What to send for the request (see ::coutify::Request and Response): a
// GET or HEAD of a file, of a range of it, or of a folder's index page, 304
// where the client has it already, 301 for a folder without its '/', 405
// for another method, 416 for a range past the end, 404 or 400. The
// response's headers are its headers[], then Location (location and query)
// on a 301 and Content-Range (range) on a 206 or 416, and Content-Length
// (length) but on a 304; its body is Write(out, response).
::coutify::Response Respond(const ::coutify::Request &request);
// The same for a GET of target, the request-target as received
// ("/docs/?q=1"), with the values of the request's Accept-Encoding and
// If-None-Match headers, or null where it has none.
namespace coutify_files {
typedef const char *Text;  // Text() is a null one, written the same way in every C++ mode
}  // namespace coutify_files
::coutify::Response Respond(const char *target, const char *acceptEncoding = coutify_files::Text(),
                                     const char *ifNoneMatch = coutify_files::Text());
namespace coutify_files {
// Every file, sorted by path, byte by byte, and how many there are.
extern const ::coutify::File *const apFiles[];
extern const unsigned long cFiles;
// Sets *ppBegin and *ppEnd to the files under the folder at path.
void Bounds(const char *path, const ::coutify::File *const **ppBegin, const ::coutify::File *const **ppEnd);
}  // namespace coutify_files
} }
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
namespace site { namespace web {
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
    ::coutify::vX_Y::Write(out, *file, 0, file->size);
    out.flush();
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
    ::coutify::vX_Y::Write(out, *file, 0, file->size);
    out.flush();
    return true;
}
#endif
} }
#endif
// NOLINTEND
