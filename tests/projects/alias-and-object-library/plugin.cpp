/*
 * Gives the program a PrintPlugin with C linkage that forwards to the one in namespace site.
 */
#include "plugin.html.h"
extern "C" void PrintPlugin();
extern "C" void PrintPlugin()
{
    // The site:: is needed: a bare PrintPlugin() would call this function again without end.
    site::PrintPlugin();
}
