# Every top-level folder is one library whose sources are the .cpp files below
# it; new files join their library without touching the build files. The
# libraries after the folder are public; those after PRIVATE are the
# library's own, for outside libraries that its headers do not show, so that
# no other layer can include them by chance.
function(sonalin_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Threads::Threads ${ARGN})
  else()
    # Headers only so far: nothing of its own to link privately.
    list(TRANSFORM ARGN REPLACE "^PRIVATE$" "INTERFACE" OUTPUT_VARIABLE deps)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE Threads::Threads ${deps})
  endif()
endfunction()

# One test program per library; each test file registers its cases with CTest.
# The cases of `threaded_test_programs`, the ones ThreadSanitizer runs, carry
# the label "threads".
function(sonalin_tests name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} sonalin_test_support GTest::gtest GTest::gmock)
  set(labels "")
  if(name IN_LIST threaded_test_programs)
    set(labels LABELS threads)
    add_dependencies(threaded_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${labels})
endfunction()
