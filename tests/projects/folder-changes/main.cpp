// app: a line for each file of the folder: path|size|MIME type|ETag|gzip|brotli|data.
#include <iostream>

#include "web.coutify.h"

int main()
{
    for (const coutify::File &file : SITE::Files())
        std::cout << file.path << '|' << file.size << '|' << file.mime << '|' << file.etag << '|'
                  << (file.gzip ? file.gzip->path : "") << '|' << (file.brotli ? file.brotli->path : "") << '|'
                  << (file.data != nullptr && file.data[file.size] == '\0' ? "data" : "no NUL") << '\n';
}
