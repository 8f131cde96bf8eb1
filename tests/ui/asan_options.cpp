// Qt and fontconfig keep caches to the end of the program on purpose; under
// AddressSanitizer those would be reported as leaks. ASAN_OPTIONS, when set,
// still decides.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
