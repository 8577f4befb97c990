// Preloaded after the sanitizer runtime into the hosts, which are not built with it. The loader runs the
// constructors of preloaded libraries after those of the host's own libraries, and one of them binds a message
// catalogue first thing: the runtime would then start inside that call, under the catalogue lock, look a symbol up,
// and the failed look-up's message would take the same lock again and leave it released once too often. The next
// catalogue binding (the database client's first connection) then waits for ever. This library is marked to be
// initialised before all others and starts the runtime at once.
extern "C" void __asan_init();

__attribute__((constructor)) static void startSanitizerRuntime() {
    __asan_init();
}
