/*
 * Calls the PrintPage of namespace fr alone.
 */
#include <iostream>
#include "fr/index.html.h"
int main()
{
    fr::PrintPage();
}
