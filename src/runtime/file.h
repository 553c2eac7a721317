// A folder's file, and the response to a request for one. Generated files
// carry this file from its guard on, X_Y made the version.

#ifndef COUTIFY_FILE_X_Y_H
#define COUTIFY_FILE_X_Y_H
namespace coutify {
namespace vX_Y {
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
}  // namespace vX_Y
using vX_Y::File;
using vX_Y::Header;
using vX_Y::Response;
}  // namespace coutify
#endif
