/*
 * Compiles fr.inc inside main, so it must hold statements and not definitions of functions.
 */
#include <iostream>
using namespace std;
int main()
{
#include "fr.inc"
}
