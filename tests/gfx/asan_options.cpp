// Under the address sanitizer, the GL suite runs without leak detection: the offscreen driver leaks
// a few bytes from code it unloads again, which no suppression can name. Address and
// undefined-behaviour checks still run; options given in ASAN_OPTIONS take precedence.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
