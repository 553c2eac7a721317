/*
 * Calls site::PrintPage, with its header included by a path that has a folder.
 */
#include <iostream>
#include "en/index.html.h"
int main()
{
    site::PrintPage();
}
