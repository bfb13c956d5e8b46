# Shared build helpers.

# The language, warnings and code pages of every build of the suite's code (the whole suite, and
# the harness builds of fuzz/).
macro(suite_build_settings)
  set(CMAKE_CXX_STANDARD 17)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # A default for the cache, never over a type given (-DCMAKE_BUILD_TYPE, a preset).
  if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "RelWithDebInfo (default), Release (no debug information), Debug" FORCE)
  endif()
  # Release is RelWithDebInfo without the debug information (the build of scripts/test.sh): the
  # same code, compiled and linked in about three quarters of the time.
  set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
  # The test programs' own code (test cases, fixtures, reference computations) is compiled for
  # compile time: most of it is assertion macros, which -O2 takes two to three times as long to
  # optimise. The code under test keeps the build's optimisation.
  set(SUITE_TEST_CODE_OPTIONS -Og)
  # Sources are UTF-8; narrow literals are GBK bytes, as on the platform the add-ins were written for.
  add_compile_options(-Wall -Wextra -finput-charset=UTF-8 -fexec-charset=GBK)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
endmacro()

# suite_add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [WORKING_DIRECTORY <dir>]
#                 [TIMEOUT <seconds>])
# One GoogleTest executable; each test case becomes a ctest test (run in its own process).
# TIMEOUT: each test fails when it runs longer (a guard against hangs, not a measured time).
function(suite_add_gtest name)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${SUITE_TEST_CODE_OPTIONS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    SUITE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    SUITE_BINARY_DIR="${CMAKE_BINARY_DIR}"
    SUITE_STAGE_DIR="${SUITE_STAGE_DIR}"
    TEST_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(properties)
  if(ARG_TIMEOUT)
    set(properties PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY} DISCOVERY_TIMEOUT 60 ${properties})
endfunction()

# suite_addin_visibility(<target>): add-in libraries export only their entry points. Their own
# sources compile with hidden visibility, and nothing of the static libraries linked into them
# is exported.
function(suite_addin_visibility target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL")
  endif()
endfunction()

# Adds every direct subdirectory that has a CMakeLists.txt.
function(suite_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# suite_stage_data(<file>...): data files the build lays out under ${SUITE_STAGE_DIR}; they are what
# cmake --install copies (cmake/install.cmake), so files a run leaves in the stage are never installed.
function(suite_stage_data)
  set_property(GLOBAL APPEND PROPERTY SUITE_STAGED_DATA ${ARGN})
endfunction()

# suite_stage_text_folder(<out_var> <source_dir> <text_dir>): lays out an add-in's text folder:
# the message, menu and ribbon files of source_dir (*.txt, *.rbn) converted from UTF-8 to GBK,
# the icons (*.png) copied. out_var gets the staged files, for a custom target to depend on.
function(suite_stage_text_folder out_var source_dir text_dir)
  file(GLOB texts CONFIGURE_DEPENDS ${source_dir}/*.txt ${source_dir}/*.rbn)
  file(GLOB icons CONFIGURE_DEPENDS ${source_dir}/*.png)
  set(staged)
  foreach(src IN LISTS texts)
    get_filename_component(name ${src} NAME)
    add_custom_command(OUTPUT ${text_dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${text_dir}
      COMMAND iconv -f UTF-8 -t GBK ${src} -o ${text_dir}/${name}
      DEPENDS ${src} VERBATIM)
    list(APPEND staged ${text_dir}/${name})
  endforeach()
  foreach(src IN LISTS icons)
    get_filename_component(name ${src} NAME)
    add_custom_command(OUTPUT ${text_dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy ${src} ${text_dir}/${name}
      DEPENDS ${src} VERBATIM)
    list(APPEND staged ${text_dir}/${name})
  endforeach()
  set(${out_var} ${staged} PARENT_SCOPE)
endfunction()
