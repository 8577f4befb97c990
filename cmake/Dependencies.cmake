# Third-party libraries, by the target names that folders put in DEPS. packages.txt installs them.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Svg Test Network Sql) # Qt5::Core, Qt5::Gui, ...
find_package(pugixml REQUIRED)                                       # pugixml::pugixml
find_package(LibXml2 REQUIRED)                                       # LibXml2::LibXml2
find_package(ZLIB REQUIRED)                                          # ZLIB::ZLIB
find_package(OpenSSL 3 REQUIRED)                                     # OpenSSL::Crypto
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(GDAL REQUIRED IMPORTED_TARGET gdal)           # PkgConfig::GDAL
pkg_check_modules(GEOS REQUIRED IMPORTED_TARGET geos)           # PkgConfig::GEOS (the C interface)
pkg_check_modules(PROJ REQUIRED IMPORTED_TARGET proj)           # PkgConfig::PROJ
pkg_check_modules(ZIP REQUIRED IMPORTED_TARGET libzip)          # PkgConfig::ZIP

# The hosts run the system's interpreter, whichever other Python is on the PATH.
set(Python3_EXECUTABLE /usr/bin/python3)
find_package(Python3 REQUIRED COMPONENTS Interpreter Development) # Python3::Module, Python3::Python
