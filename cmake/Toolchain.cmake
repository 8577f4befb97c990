# Language, warnings, compiler cache and linker.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_DEV "-O0 -D_GLIBCXX_ASSERTIONS")
set(CMAKE_CXX_FLAGS_SANITIZE
    "-O0 -g1 -D_GLIBCXX_ASSERTIONS -fsanitize=address,undefined -fno-sanitize-recover=undefined")
# With clang only: the readers of outside files under libFuzzer (tests/damage).
set(CMAKE_CXX_FLAGS_FUZZ "-O1 -g1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# Both Python modules load into one interpreter, so neither may export its copy of the framework.
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
    add_compile_options(-fPIC -fvisibility=hidden -fvisibility-inlines-hidden -Wall -Wextra -Werror
                        -Wno-missing-field-initializers)
    # GCC 12 reports these wrongly inside optimised std::string and std::optional code.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)
else()
    # Clang builds only the fuzzers; its warnings are not held against the tree.
    add_compile_options(-fPIC -fvisibility=hidden -fvisibility-inlines-hidden -Wno-missing-field-initializers)
endif()
add_compile_definitions(QT_DISABLE_DEPRECATED_BEFORE=0x050F00 QT_CORE_LIB)
include_directories("${PROJECT_SOURCE_DIR}")

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime "${CCACHE}")
    add_compile_options(-fpch-preprocess)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()
add_link_options(-Wl,--as-needed)

if(CMAKE_BUILD_TYPE STREQUAL Sanitize)
    add_library(sanitizer_defaults INTERFACE)
    target_sources(sanitizer_defaults INTERFACE
        "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${PROJECT_SOURCE_DIR}/cmake/sanitizer_defaults.cpp>")
    link_libraries(sanitizer_defaults)
    add_link_options(-Wl,--export-dynamic)
    # Preloaded with the runtime into the hosts (see run-tests); itself uninstrumented.
    add_library(sanitizer_start SHARED "${PROJECT_SOURCE_DIR}/cmake/sanitizer_start.cpp")
    target_compile_options(sanitizer_start PRIVATE -fno-sanitize=all)
    target_link_options(sanitizer_start PRIVATE -fno-sanitize=all -Wl,--no-as-needed -Wl,-z,initfirst)
    target_link_libraries(sanitizer_start PRIVATE asan)
    set_target_properties(sanitizer_start PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
endif()
