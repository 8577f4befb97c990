// A library that calls itself a provider package but exports no entry.
extern "C" __attribute__((visibility("default"))) int gxSomethingElse() {
    return 1;
}
