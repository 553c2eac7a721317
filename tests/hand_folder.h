// A folder made by hand for the runtime's tests and fuzz target, as
// coutify-page would make it: files sorted by path, some with variants,
// under folders of their own, with an index of 32 slots and a Site.
#ifndef COUTIFY_HAND_FOLDER_H
#define COUTIFY_HAND_FOLDER_H
#include <cstddef>
#include <cstring>

#include "runtime/find.h"
#include "runtime/respond.h"

namespace hand {
namespace {

namespace rt = coutify::vX_Y;

// The folder: files sorted by path, some with variants, under folders of their own.
// b/c.html in blocks, as MSVC has a file of more than one.
const rt::Block BLOCKS[] = { { "01234", 5 }, { "56789", 5 }, { nullptr, 0 } };
const rt::File VARIANTS[] = {
    { "a.txt.gz", "gzipped", 7, "text/plain", "\"g1\"", nullptr, nullptr, nullptr, "text/plain", "no-cache" },
    { "a.txt.br", "x", 1, "text/plain", "\"b1\"", nullptr, nullptr, nullptr, "text/plain", "no-cache" },
    { "b/d/e.css.gz", "x", 1, "text/css", "\"g2\"", nullptr, nullptr, nullptr, "text/css", "no-cache" },
};
const rt::File FILES[] = {
    { "404.html", "x", 1, "text/html", "\"e4\"", nullptr, nullptr, nullptr, "text/html", "no-cache" },
    { "a.txt", "0123456789", 10, "text/plain", "\"a1\"", &VARIANTS[0], &VARIANTS[1], nullptr, "text/plain", "no-cache" },
    { "b/c.html", nullptr, 10, "text/html", "\"c1\"", nullptr, nullptr, BLOCKS, "text/html", "no-cache" },
    { "b/d/e.css", "x", 1, "text/css", "\"e1\"", &VARIANTS[2], nullptr, nullptr, "text/css", "no-cache" },
    { "b/index.html", "x", 1, "text/html", "\"i2\"", nullptr, nullptr, nullptr, "text/html", "no-cache" },
    { "docs/index.html", "x", 1, "text/html", "\"d1\"", nullptr, nullptr, nullptr, "text/html", "no-cache" },
    { "img/x.png", "x", 1, "image/png", "\"p1\"", nullptr, nullptr, nullptr, "image/png", "no-cache" },
    { "index.html", "x", 1, "text/html", "\"i1\"", nullptr, nullptr, nullptr, "text/html", "no-cache" },
    { "sp ace.txt", "x", 1, "text/plain", "\"s1\"", nullptr, nullptr, nullptr, "text/plain", "no-cache" },
    { "\xc3\xbc.html", "x", 1, "text/html", "\"u1\"", nullptr, nullptr, nullptr, "text/html", "no-cache" },
};
const unsigned int C_FILES = sizeof FILES / sizeof FILES[0];
const rt::File *const AP_FILES[] = { &FILES[0], &FILES[1], &FILES[2], &FILES[3], &FILES[4], &FILES[5], &FILES[6],
                                     &FILES[7], &FILES[8], &FILES[9] };
const unsigned long CB_FILES = C_FILES;
const char *const FOLDERS[] = { "b", "b/d", "docs", "img" };
const char *const LOCATIONS[] = { "/b/", "/b/d/", "/docs/", "/img/" };

// Its index, as coutify-page makes one: its paths side by side, a table of 32 slots.
struct Made {
    char achPaths[256];
    unsigned int aiStarts[C_FILES];
    unsigned short acbPaths[C_FILES];
    unsigned short aiSlots[32];
    rt::Index index;
};

const Made &Folder()
{
    static Made made;
    static bool fMade = false;
    for (unsigned int i = 0, iAt = 0; !fMade && i < C_FILES; i++) {
        std::size_t cb = std::strlen(FILES[i].path);
        std::memcpy(made.achPaths + iAt, FILES[i].path, cb + 1);
        made.aiStarts[i] = iAt;
        made.acbPaths[i] = static_cast<unsigned short>(cb);
        iAt += static_cast<unsigned int>(cb + 1);
        unsigned int iSlot = rt::PathHash(99, FILES[i].path, cb) >> (32 - 5);
        while (made.aiSlots[iSlot] != 0)
            iSlot = (iSlot + 1) & 31;
        made.aiSlots[iSlot] = static_cast<unsigned short>(i + 1);
    }
    if (!fMade) {
        rt::Index index = { AP_FILES, made.achPaths, made.aiStarts, made.acbPaths, made.aiSlots };
        made.index = index;
        fMade = true;
    }
    return made;
}

const rt::File *Find(const char *path, std::size_t length)
{
    return rt::Find<unsigned short, 99, 5>(Folder().index, path, length);
}

const rt::File *Find(const char *path)
{
    return Find(path, rt::PathLength(path));
}

const rt::Site SITE = { AP_FILES, &CB_FILES, FOLDERS, LOCATIONS, 4,
                        static_cast<const rt::File *(*)(const char *, std::size_t)>(Find) };

}  // namespace
}  // namespace hand
#endif
