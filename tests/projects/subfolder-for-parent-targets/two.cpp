/*
 * Calls PrintPage and then PrintTwo, both found without a namespace qualifier.
 */
#include <iostream>
#include "page.html.h"
#include "two.html.h"
int main()
{
    PrintPage();
    PrintTwo();
}
