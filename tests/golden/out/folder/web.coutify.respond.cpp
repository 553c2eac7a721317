// Made by coutify-page: the answers to requests for the files of site::web.
// Like the files, it carries no license of coutify's.
// NOLINTBEGIN
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-macros"
#pragma GCC diagnostic ignored "-Wzero-as-null-pointer-constant"
#endif
#include <cstddef>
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

#ifndef COUTIFY_RESPOND_X_Y_H
#define COUTIFY_RESPOND_X_Y_H
namespace coutify {
namespace vX_Y {
// A folder as its answers see it: its files and its folders, each sorted by
// path, where a request for a folder without its '/' is sent, and its lookup.
struct Site {
    const File *const *apFiles;
    const unsigned long *pcFiles;
    const char *const *aszFolders;
    const char *const *aszLocations;  // a folder's URL with a '/', percent-encoded
    ::std::size_t cFolders;
    const File *(*pfnFind)(const char *path, ::std::size_t length);
};

// The longest path a request can find; coutify-page takes no longer one.
static const ::std::size_t RESPOND_PATH_MAX = 4095;

// The value of the hex digit ch, or -1.
inline int Hex(char ch)
{
    return ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
}

// The byte of the target that ends before i, decoded, and how many bytes of the target it takes.
inline char ByteBefore(const char *target, ::std::size_t i, ::std::size_t *pcb)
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
// go. Writes what stays into achPath, of cbMax bytes, from its end, where
// achPath is not null and it fits; returns its length, and sets *pfFolder
// for a path that ends in a folder and *pfAbove for one that climbs above the top.
inline ::std::size_t Clean(const char *target, ::std::size_t cb, char *achPath, ::std::size_t cbMax, bool *pfFolder,
                           bool *pfAbove)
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
        if (achPath != 0 && cbKept + cbSegment + (cbKept > 0 ? 1 : 0) <= cbMax) {
            ::std::size_t iOut = cbMax - cbKept;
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
inline bool SameToken(const char *p, ::std::size_t cb, const char *sz)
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
inline int Weight(const char *acceptEncoding, const char *sz)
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
inline bool Matches(const char *ifNoneMatch, const char *etag)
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

// The value of the decimal digits at p, up to ULONG_MAX, and where they end, in *ppEnd.
inline unsigned long Number(const char *p, const char **ppEnd)
{
    unsigned long i = 0, iMax = static_cast<unsigned long>(-1);
    for (; *p >= '0' && *p <= '9'; p++)
        i = i > (iMax - static_cast<unsigned long>(*p - '0')) / 10 ? iMax : i * 10 + static_cast<unsigned long>(*p - '0');
    *ppEnd = p;
    return i;
}

// True when the digits from pFirst to pFirstEnd make a larger number than those from pLast to pLastEnd, of any size.
inline bool Larger(const char *pFirst, const char *pFirstEnd, const char *pLast, const char *pLastEnd)
{
    while (pFirst + 1 < pFirstEnd && *pFirst == '0')
        pFirst++;
    while (pLast + 1 < pLastEnd && *pLast == '0')
        pLast++;
    if (pFirstEnd - pFirst != pLastEnd - pLast)
        return pFirstEnd - pFirst > pLastEnd - pLast;
    for (; pFirst < pFirstEnd; pFirst++, pLast++)
        if (*pFirst != *pLast)
            return *pFirst > *pLast;
    return false;
}

// Reads range, a Range header's value, against a representation of cb bytes:
// 1, with the range's first byte in *piFirst and its length in *pcbRange,
// for one range that it can serve; -1 where its one range is past the end;
// 0 where it is ignored: it does not parse, names another unit than bytes,
// holds more than one range, or asks for the end of an empty representation.
inline int Range(const char *range, unsigned long cb, unsigned long *piFirst, unsigned long *pcbRange)
{
    const char *p = range;
    while (*p != '\0' && *p != '=')
        p++;
    if (*p != '=' || !SameToken(range, static_cast< ::std::size_t>(p - range), "bytes"))
        return 0;
    int cRanges = 0;
    unsigned long iFirst = 0, iLast = 0;
    bool fSuffix = false, fLast = false;
    for (p++;;) {
        while (*p == ' ' || *p == '\t' || *p == ',')
            p++;
        if (*p == '\0')
            break;
        const char *pFirst = p, *pFirstEnd = p, *pLast, *pLastEnd;
        if (*p != '-')
            iFirst = Number(p, &pFirstEnd);
        fSuffix = pFirstEnd == pFirst;
        if (*pFirstEnd != '-')
            return 0;
        pLast = pFirstEnd + 1;
        iLast = Number(pLast, &pLastEnd);
        fLast = pLastEnd > pLast;
        if ((fSuffix && !fLast) || (fLast && !fSuffix && Larger(pFirst, pFirstEnd, pLast, pLastEnd)))
            return 0;
        for (p = pLastEnd; *p == ' ' || *p == '\t'; p++) {
        }
        if (*p != ',' && *p != '\0')
            return 0;
        cRanges++;
    }
    if (cRanges != 1)
        return 0;
    if (fSuffix) {
        if (iLast == 0)
            return -1;
        if (cb == 0)
            return 0;
        iLast = iLast < cb ? iLast : cb;
        *piFirst = cb - iLast;
        *pcbRange = iLast;
        return 1;
    }
    if (iFirst >= cb)
        return -1;
    iLast = fLast && iLast < cb - 1 ? iLast : cb - 1;
    *piFirst = iFirst;
    *pcbRange = iLast - iFirst + 1;
    return 1;
}

// True when ifRange, an If-Range header's value, is the strong entity tag etag.
inline bool SameTag(const char *ifRange, const char *etag)
{
    ::std::size_t i = 0;
    while (ifRange[i] == etag[i] && etag[i] != '\0')
        i++;
    if (etag[i] != '\0' || i <= 2)
        return false;
    while (ifRange[i] == ' ' || ifRange[i] == '\t')
        i++;
    return ifRange[i] == '\0';
}

// Writes i in decimal at p; returns where it ends.
inline char *PutNumber(char *p, unsigned long i)
{
    char ach[24];
    int cb = 0;
    do {
        ach[cb++] = static_cast<char>('0' + i % 10);
        i /= 10;
    } while (i > 0);
    while (cb > 0)
        *p++ = ach[--cb];
    return p;
}

// Sets range to "bytes FIRST-LAST/LENGTH", or "bytes */LENGTH" where cbRange is 0.
inline void PutRange(char *range, unsigned long iFirst, unsigned long cbRange, unsigned long cb)
{
    char *p = range;
    for (const char *sz = "bytes "; *sz != '\0'; sz++)
        *p++ = *sz;
    if (cbRange == 0) {
        *p++ = '*';
    } else {
        p = PutNumber(p, iFirst);
        *p++ = '-';
        p = PutNumber(p, iFirst + (cbRange - 1));
    }
    *p++ = '/';
    *PutNumber(p, cb) = '\0';
}

// Sets the response to the file f, or the variant of it that the client
// takes; a GET with a range it can serve gets the range. fHead is true for
// a HEAD, which gets the headers of a GET and no body.
inline void Serve(Response *pResponse, const File *f, const Request &request, bool fHead)
{
    // With no Accept-Encoding, the file as it is; else the best weight wins, br first, then gzip, then the file.
    const File *pSent = f;
    const char *szEncoding = 0;
    if (request.acceptEncoding != 0) {
        int iBr = f->brotli != 0 ? Weight(request.acceptEncoding, "br") : -1;
        int iGzip = f->gzip != 0 ? Weight(request.acceptEncoding, "gzip") : -1;
        int iIdentity = Weight(request.acceptEncoding, "identity");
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
    bool fSame = request.ifNoneMatch != 0 && Matches(request.ifNoneMatch, pSent->etag);
    // A range of the bytes sent, where If-Range, if any, names them.
    unsigned long iFirst = 0, cbRange = pSent->size;
    int iRange = 0;
    if (!fSame && !fHead && request.range != 0 && (request.ifRange == 0 || SameTag(request.ifRange, pSent->etag)))
        iRange = Range(request.range, pSent->size, &iFirst, &cbRange);
    int i = 0;
    pResponse->status = fSame ? 304 : iRange > 0 ? 206 : iRange < 0 ? 416 : 200;
    if (iRange < 0) {
        PutRange(pResponse->range, 0, 0, pSent->size);
    } else {
        if (iRange > 0)
            PutRange(pResponse->range, iFirst, cbRange, pSent->size);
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
    }
    if (f->gzip != 0 || f->brotli != 0) {
        pResponse->headers[i].name = "Vary";
        pResponse->headers[i++].value = "Accept-Encoding";
    }
    if (iRange >= 0) {
        pResponse->headers[i].name = "Cache-Control";
        pResponse->headers[i++].value = f->cache;
    }
    if (!fSame && iRange >= 0) {
        pResponse->headers[i].name = "Accept-Ranges";
        pResponse->headers[i++].value = "bytes";
    }
    pResponse->headers[i].name = 0;
    pResponse->body = fSame || fHead || iRange < 0 ? 0 : pSent;
    pResponse->offset = iFirst;
    pResponse->length = iRange < 0 ? 0 : cbRange;
    pResponse->sized = !fSame;
}

// The order of the path sz against the cb bytes at p and chLast: -1 before, 0 the same, 1 after.
inline int Order(const char *sz, const char *p, ::std::size_t cb, char chLast)
{
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(sz);
    ::std::size_t i = 0;
    while (i < cb && pb[i] == static_cast<unsigned char>(p[i]))
        i++;
    return i < cb ? (pb[i] < static_cast<unsigned char>(p[i]) ? -1 : 1)
         : chLast == '\0' ? (pb[i] == '\0' ? 0 : 1)
         : pb[i] < static_cast<unsigned char>(chLast) ? -1 : 1;
}

// The first index of the cTable sorted paths of the files at apFiles, or
// of the strings at aszPaths where apFiles is null, whose path is not
// below the cb bytes at p and chLast.
inline ::std::size_t LowerBound(const File *const *apFiles, const char *const *aszPaths, ::std::size_t cTable,
                                const char *p, ::std::size_t cb, char chLast)
{
    ::std::size_t iLow = 0, iHigh = cTable;
    while (iLow < iHigh) {
        ::std::size_t iMid = iLow + (iHigh - iLow) / 2;
        if (Order(apFiles != 0 ? apFiles[iMid]->path : aszPaths[iMid], p, cb, chLast) < 0)
            iLow = iMid + 1;
        else
            iHigh = iMid;
    }
    return iLow;
}

// Sets *ppBegin and *ppEnd to the files of the site under the folder at path.
inline void Bounds(const Site &site, const char *path, const File *const **ppBegin, const File *const **ppEnd)
{
    ::std::size_t cb = 0, cFiles = *site.pcFiles;
    if (path != 0 && path[0] == '/')
        path++;
    while (path != 0 && path[cb] != '\0')
        cb++;
    while (cb > 0 && path[cb - 1] == '/')
        cb--;
    *ppBegin = site.apFiles + (cb == 0 ? 0 : LowerBound(site.apFiles, 0, cFiles, path, cb, '/'));
    *ppEnd = site.apFiles + (cb == 0 ? cFiles : LowerBound(site.apFiles, 0, cFiles, path, cb, '/' + 1));
}

// True when the strings sz and szWord are the same, byte for byte.
inline bool Same(const char *sz, const char *szWord)
{
    while (*sz != '\0' && *sz == *szWord) {
        sz++;
        szWord++;
    }
    return *sz == *szWord;
}

// The method of a request: 0 for GET (or none), 1 for HEAD, -1 for another.
inline int Method(const char *method)
{
    return method == 0 || Same(method, "GET") ? 0 : Same(method, "HEAD") ? 1 : -1;
}

// Where the path of target starts: at its '/', or in an absolute form
// (http://host/path, https://host) after the host, or past a form's host
// alone ("http://host?q"), where the path is "/"; null for another form.
inline const char *PathStart(const char *target, bool *pfRoot)
{
    *pfRoot = false;
    if (target == 0 || target[0] == '/')
        return target;
    ::std::size_t i = 0;
    while ((target[i] >= 'a' && target[i] <= 'z') || (target[i] >= 'A' && target[i] <= 'Z'))
        i++;
    if (!(SameToken(target, i, "http") || SameToken(target, i, "https")) || target[i] != ':' || target[i + 1] != '/'
        || target[i + 2] != '/')
        return 0;
    for (i += 3; target[i] != '\0' && target[i] != '/' && target[i] != '?' && target[i] != '#'; i++) {
    }
    *pfRoot = target[i] != '/';
    return target + i;
}

// Sets the response to a 405, which names the methods served; returns it.
inline Response NotAllowed(Response *pResponse)
{
    pResponse->status = 405;
    pResponse->headers[0].name = "Allow";
    pResponse->headers[0].value = "GET, HEAD";
    pResponse->headers[1].name = 0;
    return *pResponse;
}

// What to send for the request; its target as received, "/docs/?q=1" or
// "http://host/docs/?q=1". Only GET and HEAD are served; another method
// gets 405 where GET would get the file or folder, else as GET would.
inline Response Respond(const Site &site, const Request &request)
{
    Response response;
    response.status = 400;
    response.headers[0].name = 0;
    response.location = 0;
    response.query = "";
    response.range[0] = '\0';
    response.body = 0;
    response.offset = 0;
    response.length = 0;
    response.sized = true;
    // The path: up to the query or fragment; every escape of two hex digits, none of a NUL or '\'.
    bool fRoot;
    const char *target = PathStart(request.target, &fRoot);
    ::std::size_t cb = 0;
    while (target != 0 && target[cb] != '\0' && target[cb] != '?' && target[cb] != '#')
        cb++;
    if (target == 0 || (cb == 0 && !fRoot))
        return response;
    if (fRoot) {
        target = "/";
        cb = 1;
    }
    for (::std::size_t i = 0; i < cb; i++) {
        if (target[i] == '\\')
            return response;
        if (target[i] == '%') {
            if (i + 2 >= cb || Hex(target[i + 1]) < 0 || Hex(target[i + 2]) < 0)
                return response;
            int iByte = Hex(target[i + 1]) * 16 + Hex(target[i + 2]);
            if (iByte == 0 || iByte == '\\')
                return response;
            i += 2;
        }
    }
    bool fFolder, fAbove;
    ::std::size_t cbPath = Clean(target, cb, 0, RESPOND_PATH_MAX, &fFolder, &fAbove);
    if (fAbove)
        return response;
    int iMethod = Method(request.method);
    const File *f = 0;
    char achPath[RESPOND_PATH_MAX + 1];
    const char *path = achPath + RESPOND_PATH_MAX - cbPath;
    // Found, the path is one of the folder's, as is the folder's index page.
    if (cbPath + (!fFolder ? 0 : cbPath > 0 ? 11 : 10) <= RESPOND_PATH_MAX) {
        (void)Clean(target, cb, achPath, RESPOND_PATH_MAX, &fFolder, &fAbove);
        if (fFolder) {
            // The folder's index page: its path, a '/' and index.html.
            char achIndex[RESPOND_PATH_MAX + 1];
            ::std::size_t i = 0;
            for (; i < cbPath; i++)
                achIndex[i] = path[i];
            const char *szIndex = cbPath > 0 ? "/index.html" : "index.html";
            for (::std::size_t j = 0; szIndex[j] != '\0'; j++)
                achIndex[i++] = szIndex[j];
            f = site.pfnFind(achIndex, i);
        } else {
            f = site.pfnFind(path, cbPath);
            ::std::size_t iFolder = LowerBound(0, site.aszFolders, site.cFolders, path, cbPath, '\0');
            if (f == 0 && iFolder < site.cFolders && Order(site.aszFolders[iFolder], path, cbPath, '\0') == 0) {
                // The query goes with the redirect, unless a fragment follows it, which no request-target holds.
                const char *query = target + cb;
                ::std::size_t i = 0;
                while (query[i] != '\0' && query[i] != '#')
                    i++;
                if (iMethod < 0)
                    return NotAllowed(&response);
                response.status = 301;
                response.location = site.aszLocations[iFolder];
                response.query = query[0] != '?' || query[i] == '#' ? "" : query;
                return response;
            }
        }
    }
    if (f != 0 && iMethod < 0)
        return NotAllowed(&response);
    if (f != 0) {
        Serve(&response, f, request, iMethod == 1);
        return response;
    }
    // No such file: the folder's 404.html, where it has one, never revalidated.
    const File *pPage = site.pfnFind("404.html", 8);
    response.status = 404;
    response.body = iMethod == 1 ? 0 : pPage;
    response.length = pPage != 0 ? pPage->size : 0;
    int i = 0;
    if (pPage != 0) {
        response.headers[i].name = "Content-Type";
        response.headers[i++].value = pPage->type;
    }
    response.headers[i].name = "Cache-Control";
    response.headers[i++].value = "no-cache";
    response.headers[i].name = 0;
    return response;
}

// What to send for a GET of target, with the values of the request's
// Accept-Encoding and If-None-Match headers, or null where it has none.
inline Response Respond(const Site &site, const char *target, const char *acceptEncoding, const char *ifNoneMatch)
{
    Request request = { 0, target, acceptEncoding, ifNoneMatch, 0, 0 };
    return Respond(site, request);
}
}  // namespace vX_Y
}  // namespace coutify
#endif

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility push(default)
#endif
namespace site { namespace web {
const ::coutify::File *Find(const char *path, ::std::size_t length);
::coutify::Response Respond(const ::coutify::Request &request);
::coutify::Response Respond(const char *target, const char *acceptEncoding, const char *ifNoneMatch);
namespace coutify_files {
extern const ::coutify::File *const apFiles[];
extern const unsigned long cFiles;
extern void Bounds(const char *path, const ::coutify::File *const **ppBegin, const ::coutify::File *const **ppEnd);
// The folders, sorted by path, and where a request for each without its '/' is sent.
static const char *const aszFolders[] = {
    "docs", 0 };
static const char *const aszLocations[] = {
    "/docs/", 0 };
static const ::coutify::vX_Y::Site site = { apFiles, &cFiles, aszFolders, aszLocations,
                                            sizeof aszFolders / sizeof aszFolders[0] - 1, Find };

void Bounds(const char *path, const ::coutify::File *const **ppBegin, const ::coutify::File *const **ppEnd)
{
    ::coutify::vX_Y::Bounds(site, path, ppBegin, ppEnd);
}
}  // namespace coutify_files

::coutify::Response Respond(const ::coutify::Request &request)
{
    return ::coutify::vX_Y::Respond(coutify_files::site, request);
}

::coutify::Response Respond(const char *target, const char *acceptEncoding, const char *ifNoneMatch)
{
    return ::coutify::vX_Y::Respond(coutify_files::site, target, acceptEncoding, ifNoneMatch);
}
} }
#if defined(__GNUC__) && !defined(_WIN32) && !defined(__CYGWIN__)
#pragma GCC visibility pop
#endif
// NOLINTEND
