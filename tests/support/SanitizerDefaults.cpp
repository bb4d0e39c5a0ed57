// Linked into every test program of a sanitizer build: the one leak LeakSanitizer is told to ignore is
// the font cache libfontconfig keeps for the life of the process (Qt widgets load it).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// Reports carry their stack, and the first one ends the program.
extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
