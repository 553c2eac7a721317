// Defines a single global int with external linkage, set to 1.
int more_version = 1;
