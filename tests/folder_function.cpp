// A program that reads a folder's files through what coutify-page folder
// makes for it, into a stream that notes the size of each write. C++98 and
// later; web.coutify.h is the folder's header, its namespace site::web.
// Usage: folder_function list | print PATH | find PATH... | algorithms PATH
//        | respond TARGET ACCEPT-ENCODING IF-NONE-MATCH ("(null)" for none) | folder PATH
//        | request METHOD TARGET ACCEPT-ENCODING IF-NONE-MATCH RANGE IF-RANGE
//        | body TARGET ACCEPT-ENCODING [RANGE] (the bytes of the body that Respond gives)
#include <algorithm>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "web.coutify.h"
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

namespace {

// Keeps what it is given and notes the size of each write.
class WatchBuf : public std::streambuf {
public:
    std::string m_sHeld;
    std::string m_sWrites;

protected:
    std::streamsize xsputn(const char *p, std::streamsize cb)
    {
        std::ostringstream size;
        size << " " << cb;
        m_sWrites += size.str();
        m_sHeld.append(p, static_cast<std::size_t>(cb));
        return cb;
    }
};

// True for a file whose path is the one asked for.
struct PathIs {
    const char *szPath;
    bool operator()(const coutify::File &file) const { return std::strcmp(file.path, szPath) == 0; }
};

}  // namespace

int main(int argc, char **argv)
{
    std::string sMode = argc > 1 ? argv[1] : "";
    if (sMode == "list") {
        // A line a file: path, size, MIME type, ETag, variants, and whether data holds the bytes with a NUL after them.
        coutify::FileList files = site::web::Files();
        for (coutify::FileList::iterator it = files.begin(); it != files.end(); ++it)
            std::cout << it->path << '|' << it->size << '|' << it->mime << '|' << it->etag << '|'
                      << (it->gzip ? it->gzip->path : "") << '|' << (it->brotli ? it->brotli->path : "") << '|'
                      << (it->data ? (it->data[it->size] == '\0' ? "data" : "no NUL") : "blocks") << '\n';
    } else if (sMode == "print" && argc == 3) {
        // The bytes that Print writes, then the size of each write.
        WatchBuf buf;
        std::ostream out(&buf);
        if (!site::web::Print(argv[2], out))
            return 3;
        std::cout << buf.m_sHeld << "\nwrites:" << buf.m_sWrites << "\n";
    } else if (sMode == "find") {
        for (int i = 2; i < argc; i++) {
            const coutify::File *file = site::web::Find(argv[i]);
            std::cout << (file ? file->path : "none") << '\n';
        }
    } else if ((sMode == "respond" && argc == 5) || (sMode == "request" && argc == 8)) {
        // The status, a line a header, Location, Content-Range and Content-Length
        // where it has them, and the body's path, with its slice where it is one.
        const char *aszArgs[6] = { NULL, NULL, NULL, NULL, NULL, NULL };
        for (int i = 0; i < argc - 2; i++)
            aszArgs[i] = std::strcmp(argv[i + 2], "(null)") == 0 ? NULL : argv[i + 2];
        coutify::Request request = { aszArgs[0], aszArgs[1], aszArgs[2], aszArgs[3], aszArgs[4], aszArgs[5] };
        coutify::Response r = argc == 5 ? site::web::Respond(aszArgs[0], aszArgs[1], aszArgs[2]) : site::web::Respond(request);
        std::cout << r.status << '\n';
        for (const coutify::Header *p = r.headers; p->name; p++)
            std::cout << p->name << ": " << p->value << '\n';
        if (r.location)
            std::cout << "Location: " << r.location << r.query << '\n';
        if (r.range[0])
            std::cout << "Content-Range: " << r.range << '\n';
        if (r.sized)
            std::cout << "Content-Length: " << r.length << '\n';
        std::cout << "body: " << (r.body ? r.body->path : "(none)");
        if (r.body && (r.offset != 0 || r.length != r.body->size))
            std::cout << '@' << r.offset << '+' << r.length;
        std::cout << '\n';
    } else if (sMode == "body" && (argc == 4 || argc == 5)) {
        coutify::Request request = { "GET", argv[2], argv[3], NULL, argc == 5 ? argv[4] : NULL, NULL };
        coutify::Response r = site::web::Respond(request);
        if (!r.body)
            return 3;
#ifdef _WIN32
        (void)_setmode(_fileno(stdout), _O_BINARY);  // the bytes as they are, no CR before each LF
#endif
        coutify::Write(std::cout, r);
    } else if (sMode == "folder" && argc == 3) {
        coutify::FileList files = site::web::Folder(argv[2]);
        for (coutify::FileList::iterator it = files.begin(); it != files.end(); ++it)
            std::cout << it->path << '\n';
    } else if (sMode == "algorithms" && argc == 3) {
        // The list as a standard range: its size, where the path stands in it, the file after it.
        coutify::FileList files = site::web::Files();
        PathIs is = { argv[2] };
        coutify::FileList::iterator it = std::find_if(files.begin(), files.end(), is);
        std::cout << std::distance(files.begin(), files.end()) << ' ' << std::distance(files.begin(), it);
        if (it != files.end()) {
            it++;
            std::cout << ' ' << (it != files.end() ? it->path : "end");
        }
        std::cout << '\n';
#if __cplusplus >= 201703L
        // A view cut from a request's target finds its file, and so does a std::string.
        std::string sTarget = std::string("/") + argv[2] + "?lang=en";
        std::string_view view(sTarget);
        const coutify::File *file = site::web::Find(view.substr(0, view.find('?')));
        std::cout << (file ? file->path : "none") << ' ' << (site::web::Find(std::string(argv[2])) == file) << '\n';
#endif
    } else {
        return 2;
    }
    return 0;
}
