include(GoogleTest)

if(ZELPH_RUN_UNDER_WINE)
  # Every Windows program CTest starts goes through this wrapper (own prefix in the
  # build tree, one persistent wineserver).
  set(ZELPH_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  # The same with the xdotool relay beside the program (tests/support/xdotool_win.h).
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run-input.in ${CMAKE_BINARY_DIR}/wine-run-input
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
endif()

# zelph_add_test(NAME SOURCES file... [LIBS lib...] [PREFIX text] [SCREEN])
# A GoogleTest program whose cases CTest lists one by one, their names after
# PREFIX when given. Cross builds list them when CTest starts (the program may
# not run at build time: i686 cannot run here). SCREEN: its cases put windows
# on the one display and read it back, so no two of them run at once. XDOTOOL:
# they send real input through xdotool (the relay of wine-run-input).
function(zelph_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SCREEN;XDOTOOL" "PREFIX" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  if(arg_XDOTOOL AND ZELPH_RUN_UNDER_WINE)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run-input)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set(properties "")
  if(arg_SCREEN)
    set(properties PROPERTIES RESOURCE_LOCK screen)
  endif()
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} TEST_PREFIX "${arg_PREFIX}" ${properties})
  else()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} TEST_PREFIX "${arg_PREFIX}" ${properties})
  endif()
endfunction()
