// app: the paths of both folders' files, with their Content-Type and Cache-Control, a line each.
#include <iostream>

#include "dist.coutify.h"
#include "folder-layouts.coutify.h"

int main()
{
    for (const coutify::File &file : site::all::Files())
        std::cout << "all: " << file.path << ' ' << file.type << ' ' << file.cache << '\n';
    for (const coutify::File &file : site::dist::Files())
        std::cout << "dist: " << file.path << ' ' << file.type << ' ' << file.cache << '\n';
}
