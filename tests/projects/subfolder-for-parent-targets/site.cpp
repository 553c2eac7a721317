/*
 * Prints a.txt by its path; the exit status is 0 if Print returns true, else 1.
 */
#include "web.coutify.h"
int main()
{
    return site::web::Print("a.txt") ? 0 : 1;
}
