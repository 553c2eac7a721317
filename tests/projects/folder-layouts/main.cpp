// app: the paths of both folders' files, a line each.
#include <iostream>

#include "dist.coutify.h"
#include "folder-layouts.coutify.h"

int main()
{
    for (const coutify::File &file : site::all::Files())
        std::cout << "all: " << file.path << '\n';
    for (const coutify::File &file : site::dist::Files())
        std::cout << "dist: " << file.path << '\n';
}
