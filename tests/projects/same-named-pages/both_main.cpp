/*
 * Calls PrintBoth from both.cpp and then site::PrintPage, which PrintBoth has already called once.
 */
#include "en/index.html.h"
void PrintBoth();
int main()
{
    PrintBoth();
    site::PrintPage();
}
