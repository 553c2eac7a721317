// A file's MIME type, from its name's extension.
#include <cstring>

#include "page.h"

// File name extensions, in lower case, and their MIME types; others are application/octet-stream.
static const char *const ASZ_MIME[] = {
    // Text and the web's own formats.
    "html", "text/html", "htm", "text/html", "xhtml", "application/xhtml+xml", "css", "text/css",
    "js", "text/javascript", "mjs", "text/javascript", "cjs", "text/javascript",
    "json", "application/json", "map", "application/json", "jsonld", "application/ld+json",
    "geojson", "application/geo+json", "webmanifest", "application/manifest+json",
    "xml", "application/xml", "xsl", "application/xml", "atom", "application/atom+xml",
    "rss", "application/rss+xml", "txt", "text/plain", "md", "text/markdown", "markdown", "text/markdown",
    "csv", "text/csv", "tsv", "text/tab-separated-values", "vtt", "text/vtt", "ics", "text/calendar",
    "yaml", "application/yaml", "yml", "application/yaml", "toml", "application/toml",
    "wasm", "application/wasm",
    // Images and fonts.
    "svg", "image/svg+xml", "png", "image/png", "apng", "image/apng", "jpg", "image/jpeg",
    "jpeg", "image/jpeg", "gif", "image/gif", "webp", "image/webp", "avif", "image/avif",
    "jxl", "image/jxl", "ico", "image/vnd.microsoft.icon", "bmp", "image/bmp",
    "woff", "font/woff", "woff2", "font/woff2", "ttf", "font/ttf", "otf", "font/otf",
    // Documents, archives and media.
    "pdf", "application/pdf", "zip", "application/zip", "gz", "application/gzip",
    "br", "application/octet-stream", "tar", "application/x-tar",
    "mp4", "video/mp4", "webm", "video/webm", "mp3", "audio/mpeg", "ogg", "audio/ogg",
    "wav", "audio/wav", "flac", "audio/flac",
};

const char *Mime(const char *szPath)
{
    // Only the part after the last '/' is searched for a dot, so the folder in v1.2/README gives
    // the file no extension. A path without a '/' is taken whole.
    const char *szName = strrchr(szPath, '/') != nullptr ? strrchr(szPath, '/') + 1 : szPath;
    // The last dot counts: a.tar.gz is looked up as gz. Without a dot this is null, and the loop
    // below never runs.
    const char *szExtension = strrchr(szName, '.');
    for (size_t i = 0; szExtension != nullptr && i < sizeof ASZ_MIME / sizeof ASZ_MIME[0]; i += 2) {
        // The whole extension, in any case.
        const char *p = szExtension + 1, *q = ASZ_MIME[i];
        // Only the path's letters are folded, so the table has to stay in lower case: in PNG, 'P'
        // is 80, and 80 + 32 is 'p'. The walk cannot pass the path's NUL, as it equals no letter
        // of an entry.
        while (*q != '\0' && (*p == *q || (*p >= 'A' && *p <= 'Z' && *p + ('a' - 'A') == *q))) {
            p++;
            q++;
        }
        // Both must have ended here: jsonld against json leaves ld over, and htm against html
        // leaves l.
        if (*p == '\0' && *q == '\0')
            return ASZ_MIME[i + 1];
    }
    return "application/octet-stream";
}

bool IsText(const char *szMime)
{
    size_t cb = strlen(szMime);
    // The length test keeps both suffix pointers inside the string. application/ld+json has 19
    // bytes, so "+json" is compared from byte 14. application/yaml meets none of these tests and
    // is not text.
    return strncmp(szMime, "text/", 5) == 0 || strcmp(szMime, "application/json") == 0
           || strcmp(szMime, "application/xml") == 0 || strcmp(szMime, "image/svg+xml") == 0
           || (cb > 5 && (strcmp(szMime + cb - 5, "+json") == 0 || strcmp(szMime + cb - 4, "+xml") == 0));
}
