// app list: a line for each file of the folder. app dump FOLDER: each
// file's bytes, as Print writes them and as data holds them, into FOLDER.
// app find PATH...: a line for each path, the file found or "none".
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "web.coutify.h"

int main(int argc, char **argv)
{
    std::string sMode = argc > 1 ? argv[1] : "";
    int i = 0;
    for (const coutify::File &file : site::web::Files()) {
        if (sMode == "list") {
            std::cout << file.path << '|' << file.size << '|' << file.mime << '|' << file.etag << '|'
                      << (file.gzip ? file.gzip->path : "") << '|' << (file.brotli ? file.brotli->path : "") << '|'
                      << (file.data != nullptr && file.data[file.size] == '\0' ? "data" : "no NUL") << '\n';
        } else if (sMode == "dump") {
            std::ofstream printed(std::string(argv[2]) + "/" + std::to_string(i) + ".printed", std::ios::binary);
            if (!site::web::Print(file.path, printed))
                return 3;
            std::ofstream data(std::string(argv[2]) + "/" + std::to_string(i) + ".data", std::ios::binary);
            data.write(file.data, static_cast<std::streamsize>(file.size));
        }
        i++;
    }
    for (int iArg = 2; sMode == "find" && iArg < argc; iArg++) {
        const coutify::File *file = site::web::Find(argv[iArg]);
        std::cout << (file != nullptr ? file->path : "none") << '\n';
    }
    std::ostringstream none;
    return site::web::Print("no/such/file", none) || !none.str().empty() ? 4 : 0;
}
