/*
 * Calls fr::PrintIndex, so the index.html.h found on the include path must declare namespace fr.
 */
#include "index.html.h"
int main()
{
    fr::PrintIndex();
}
