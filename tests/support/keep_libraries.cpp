// Preloaded into a sanitizer build's program: no library is unloaded. The
// graphics stack loads its drivers and unloads them with the device, and an
// allocation a driver keeps past that (which the leak suppressions name by
// its library) would be reported from a library no longer there, without a
// name to suppress it by.
extern "C" int dlclose(void*) {
    return 0;
}
