// Defines a single global int with external linkage, set to 1.
int objects_version = 1;
