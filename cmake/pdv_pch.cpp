// Gives the target that builds the shared precompiled header a file to compile.
