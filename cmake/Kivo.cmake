# The functions with which a folder declares what it builds and ships.
include(GoogleTest)

set(KIVO_DIST "${PROJECT_BINARY_DIR}/dist")
set(KIVO_TESTS_PATH "${PROJECT_SOURCE_DIR}/tests")

# `ninja dist` builds the product alone; `ninja shipped` only copies and generates its data files.
add_custom_target(shipped ALL)
add_custom_target(dist ALL)
add_dependencies(dist shipped)

# Three precompiled headers serve the whole tree.
function(_kivo_precompiled name)
    cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/${name}.cpp" CONTENT "")
    add_library(${name} OBJECT "${PROJECT_BINARY_DIR}/${name}.cpp")
    target_link_libraries(${name} PRIVATE Qt5::Core ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE <algorithm> <array> <cmath> <functional> <map> <memory> <optional> <set>
        <span> <unordered_map> <variant> <vector> <QDateTime> <QDir> <QFileInfo> <QHash> <QMap> <QObject>
        <QRegularExpression> <QSet> <QStringList> <QVariant> <pugixml.hpp> ${ARG_HEADERS})
endfunction()
_kivo_precompiled(pch_core)
_kivo_precompiled(pch_tests HEADERS <gtest/gtest.h> <gmock/gmock.h> DEPS GTest::gmock)
_kivo_precompiled(pch_widgets DEPS Qt5::Widgets HEADERS <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox>
    <QDialog> <QDialogButtonBox> <QFormLayout> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton>
    <QStyledItemDelegate> <QTableView> <QToolButton> <QTreeWidget> <QtEvents>)

function(_kivo_sources result folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp" "${folder}/*.h")
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# kivo_tests(<name> <folder> <libraries>...): the folder's sources as one GoogleTest program.
function(kivo_tests name folder)
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    _kivo_sources(sources "${folder}")
    if(sources)
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} test_main)
        target_precompile_headers(${name} REUSE_FROM pch_tests)
        add_dependencies(${name} shipped)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}."
                             NO_PRETTY_VALUES PROPERTIES TIMEOUT 600 LABELS ${name} ${ARG_PROPERTIES})
    endif()
endfunction()

# kivo_library(<name> [WIDGETS] [DEPS ...] [TEST_DEPS ...] [TEST_PROPERTIES ...] [EXCLUDE <files>...])
#
# The static library of the current folder, made of all sources below it but those in EXCLUDE (entry points).
# WIDGETS links QtWidgets and runs moc. Sources in tests/<folder> become <name>_tests and sources in bench/<folder>
# become <name>_bench; both also link TEST_DEPS. TEST_PROPERTIES are set on every test (a fixture, say).
function(kivo_library name)
    cmake_parse_arguments(ARG "WIDGETS" "" "DEPS;TEST_DEPS;TEST_PROPERTIES;EXCLUDE" ${ARGN})
    _kivo_sources(sources "${CMAKE_CURRENT_SOURCE_DIR}")
    list(TRANSFORM ARG_EXCLUDE PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
    list(REMOVE_ITEM sources "" ${ARG_EXCLUDE})
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_libraries(${name} PUBLIC Qt5::Core ${ARG_DEPS})
    if(ARG_WIDGETS)
        target_link_libraries(${name} PUBLIC Qt5::Widgets)
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
        target_precompile_headers(${name} REUSE_FROM pch_widgets)
    else()
        target_precompile_headers(${name} REUSE_FROM pch_core)
    endif()

    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    kivo_tests(${name}_tests "${KIVO_TESTS_PATH}/${folder}" ${name} ${ARG_TEST_DEPS} PROPERTIES ${ARG_TEST_PROPERTIES})
    _kivo_sources(benchmarks "${PROJECT_SOURCE_DIR}/bench/${folder}")
    if(benchmarks)
        add_executable(${name}_bench ${benchmarks})
        target_link_libraries(${name}_bench PRIVATE ${name} ${ARG_TEST_DEPS} bench_main)
        add_dependencies(${name}_bench shipped)
    endif()
endfunction()

# kivo_program(<name> <main source> <libraries>...): a program in the product's folder.
function(kivo_program name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KIVO_DIST}")
    add_dependencies(dist ${name})
endfunction()

# kivo_module(<name> <entry source> <libraries>...): a Python extension module in the product's folder.
function(kivo_module name source)
    add_library(${name} MODULE ${source})
    target_link_libraries(${name} PRIVATE Python3::Module ${ARGN})
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,-Bsymbolic)
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${KIVO_DIST}")
    add_dependencies(dist ${name})
endfunction()

# kivo_ship(<file or folder> <folder in the product>): copies a file, or a folder's content, whenever it changes.
function(kivo_ship source destination)
    cmake_path(ABSOLUTE_PATH source)
    if(IS_DIRECTORY "${source}")
        file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*")
        list(FILTER files EXCLUDE REGEX "__pycache__|CMakeLists.txt")
    else()
        cmake_path(GET source FILENAME files)
        cmake_path(GET source PARENT_PATH source)
    endif()
    set(copies)
    foreach(file IN LISTS files)
        cmake_path(SET copy NORMALIZE "${KIVO_DIST}/${destination}/${file}")
        add_custom_command(OUTPUT "${copy}" DEPENDS "${source}/${file}" VERBATIM COMMENT "Shipping ${file}"
                           COMMAND cp "${source}/${file}" "${copy}")
        list(APPEND copies "${copy}")
    endforeach()
    string(MD5 id "${copies}")
    add_custom_target(ship_${id} DEPENDS ${copies})
    add_dependencies(shipped ship_${id})
endfunction()
