// Under AddressSanitizer the test program never unloads a shared library. The GL tests load
// Mesa's driver through SDL and EGL, and SDL unloads it with the last window; what the driver
// keeps in its own globals until then (option tables, its compiler's state) would be reported
// as leaked from "<unknown module>", with no name to tell it from a leak of ours. Kept loaded,
// the driver's globals still hold that memory when the leak check runs at exit.
#if defined(__SANITIZE_ADDRESS__)

extern "C" int dlclose(void*) {
    return 0;
}

#endif
