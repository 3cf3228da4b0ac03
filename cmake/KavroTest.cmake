# kavro_add_test(NAME SOURCES... LIBS ...)
# One gtest binary per part; discovered test by test so ctest reports each case.
function(kavro_add_test name)
  if(NOT KAVRO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/common/tests/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest Qt6::Widgets Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KAVRO_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
               TIMEOUT 120)
endfunction()
