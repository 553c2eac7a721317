/*
 * Calls site::PrintAbout, then writes about_count(), 42, on a line through std::cout.
 */
#include <iostream>
#include "about.h"
int about_count();
int main()
{
    site::PrintAbout();
    std::cout << about_count() << "\n";
}
