# Each source folder is one library made of the .cpp files directly inside it, so adding a
# class means adding its file pair and nothing else. A folder with no sources yet gives an
# interface library, so dependents can already name it.
#
#   kv_library(<name> [SHARED] DEPS <targets...>)
function(kv_library name)
  cmake_parse_arguments(ARG "SHARED" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    if(ARG_SHARED)
      add_library(${name} SHARED ${sources})
    else()
      add_library(${name} STATIC ${sources})
    endif()
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# The build writes every image the editor loads into this folder (target kv_images, tools/),
# and the same images with their marker pixels into the tests' folder beside it.
set(KV_IMAGE_DIR ${PROJECT_BINARY_DIR}/images)
set(KV_TEST_IMAGE_DIR ${PROJECT_BINARY_DIR}/test-images)

include(GoogleTest)

# One test program per test folder (tests/ mirrors the source folders), named after the folder:
# test_<folder with "/" as "_">. Each links what its tests and helpers include: the libraries
# under test and the test support of their layer (tests/CMakeLists.txt). Each is built after
# the images and knows the tests' folder, whose images carry markers, as KV_IMAGE_DIR (a string
# ending in a separator), the value a test gives "GuiPath"; and the user's folder as
# KV_USER_IMAGE_DIR.
#
#   kv_test(<name> <folder under tests/> DEPS <targets...>)
function(kv_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" expected "test_${folder}")
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "The test program of tests/${folder} is named ${expected}, not ${name}.")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE "KV_IMAGE_DIR=\"${KV_TEST_IMAGE_DIR}/\""
                                             "KV_USER_IMAGE_DIR=\"${KV_IMAGE_DIR}/\"")
  add_dependencies(${name} kv_images)
  # Each case is a test of its own, so ctest spreads a program's cases over the cores (one
  # program held one core for minutes under the sanitizers). The cases are listed when ctest
  # runs, not at build time, so a build never runs a test program.
  gtest_discover_tests(${name}
    EXTRA_ARGS --gtest_brief=1
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${name})
endfunction()
