// Defines a single global int with external linkage, set to 1.
int pages_version = 1;
