// app: a line for each file of the folder: path|size|MIME type|ETag|gzip|brotli|data.
// app DIR: and the bytes of the i-th file's variants into DIR/i.gz and DIR/i.br.
#include <fstream>
#include <iostream>
#include <string>

#include "web.coutify.h"

int main(int argc, char **argv)
{
    int i = 0;
    for (const coutify::File &file : SITE::Files()) {
        std::cout << file.path << '|' << file.size << '|' << file.mime << '|' << file.etag << '|'
                  << (file.gzip ? file.gzip->path : "") << '|' << (file.brotli ? file.brotli->path : "") << '|'
                  << (file.data != nullptr && file.data[file.size] == '\0' ? "data" : "no NUL") << '\n';
        for (const coutify::File *variant : { file.gzip, file.brotli })
            if (argc > 1 && variant != nullptr) {
                std::ofstream out(std::string(argv[1]) + "/" + std::to_string(i) + (variant == file.gzip ? ".gz" : ".br"),
                                  std::ios::binary);
                out.write(variant->data, static_cast<std::streamsize>(variant->size));
            }
        i++;
    }
}
