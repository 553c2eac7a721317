// Made by coutify-page: the bytes of some files of site::web.
// Like the files, they carry no license of coutify's.
// NOLINTBEGIN
#if defined(__clang__)
#pragma clang diagnostic ignored "-Woverlength-strings"
#endif
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-macros"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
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

namespace site { namespace web {
namespace coutify_files {
static const char fc098ec7a2a8ddb140[] = ""
"<p>guide</p>\n"
;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
static const ::coutify::Block fc098ec7a2a8ddb14b[] = {
    { fc098ec7a2a8ddb140, sizeof fc098ec7a2a8ddb140 - 1 },
    { 0, 0 } };
#endif
static const char f5e818f40e6a122630[] = ""
"\037\213\010\000\000\000\000\000\002\003\263)\260K/\315LI\265\321/\260\343\002\000xW\353\304\015\000\000\000"
;
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
static const ::coutify::Block f5e818f40e6a12263b[] = {
    { f5e818f40e6a122630, sizeof f5e818f40e6a122630 - 1 },
    { 0, 0 } };
#endif

extern const ::coutify::File s0[];
const ::coutify::File s0[] = {
    { "docs/guide.html",
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
      fc098ec7a2a8ddb140, 13UL, "text/html", "\"bbd4d15d313d177a\"", s0 + 1, 0, fc098ec7a2a8ddb14b,
#else
      fc098ec7a2a8ddb140, 13UL, "text/html", "\"bbd4d15d313d177a\"", s0 + 1, 0, 0,
#endif
      "text/html; charset=utf-8", "no-cache" },
    { "docs/guide.html.gz",
#if defined(_MSC_VER) || defined(COUTIFY_BLOCKS)
      f5e818f40e6a122630, 33UL, "application/gzip", "\"f0c3f3ea47e74971\"", 0, 0, f5e818f40e6a12263b,
#else
      f5e818f40e6a122630, 33UL, "application/gzip", "\"f0c3f3ea47e74971\"", 0, 0, 0,
#endif
      "application/gzip", "no-cache" },
};
}  // namespace coutify_files
} }
// NOLINTEND
