# Registers a GoogleTest suite with CTest. Natively, and under qemu-user,
# each of its tests is a test of its own, as the suite lists them, with room
# for the emulated listing, which takes far longer than CMake's 5 s default.
# Under Wine, where each start of a program takes seconds, the whole suite is
# one test, whose output names any test that failed, and which ends after
# WINDOWS_TIMEOUT seconds, counted once the Wine prefix is made (the fixture
# wine_prefix in tests/): a read that hangs (a pipe taken for a file) fails
# the suite then, not after CTest's default timeout.
# Usage: keycompare_add_gtest_suite(TARGET WINDOWS_TIMEOUT SECONDS [gtest_discover_tests options])
include(GoogleTest)

function(keycompare_add_gtest_suite target)
    cmake_parse_arguments(PARSE_ARGV 1 suite "" WINDOWS_TIMEOUT "")
    if(NOT suite_WINDOWS_TIMEOUT)
        message(FATAL_ERROR "keycompare_add_gtest_suite(${target}): WINDOWS_TIMEOUT is missing")
    endif()
    if(WIN32)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES TIMEOUT ${suite_WINDOWS_TIMEOUT} FIXTURES_REQUIRED wine_prefix)
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 ${suite_UNPARSED_ARGUMENTS})
    endif()
endfunction()
