/*
 * Calls en::PrintIndex; main_fr.cpp includes the same header name, so the include path decides
 * which one is found.
 */
#include "index.html.h"
int main()
{
    en::PrintIndex();
}
