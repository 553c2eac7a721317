/*
 * Calls two functions of namespace site, whose headers are both included from the en folder.
 */
#include <iostream>
#include "en/index.html.h"
#include "en/about.html.h"
int main()
{
    site::PrintPage();
    site::PrintAbout();
}
