/*
 * Defines PrintBoth, which calls two functions of one name, told apart by namespaces site and fr.
 */
#include "en/index.html.h"
#include "fr/index.html.h"
void PrintBoth();
void PrintBoth()
{
    site::PrintPage();
    fr::PrintPage();
}
