# Registers a GoogleTest suite with CTest, with its kind (cmake/TestKinds.cmake).
# Natively, and under qemu-user, each of its tests is a test of its own, as
# the suite lists them, named after the suite (core_tests' KeyText.Empty is
# core.KeyText.Empty, so ctest -R '^core\.' selects the suite), with room
# for the emulated listing, which takes far longer than CMake's 5 s default.
# Under Wine, where each start of a program takes seconds, the whole suite is
# one test, named as its target, whose output names any test that failed, and
# which ends after WINDOWS_TIMEOUT seconds, counted once the Wine prefix is
# made, and runs in it alone (KEYCOMPARE_IN_WINE_PREFIX, tests/CMakeLists.txt):
# a read that hangs (a pipe taken for a file) fails the suite then, not after
# CTest's default timeout.
# Usage: keycompare_add_gtest_suite(TARGET KIND KIND WINDOWS_TIMEOUT SECONDS [gtest_discover_tests options])
include(GoogleTest)

function(keycompare_add_gtest_suite target)
    cmake_parse_arguments(PARSE_ARGV 1 suite "" "KIND;WINDOWS_TIMEOUT" "")
    foreach(argument KIND WINDOWS_TIMEOUT)
        if(NOT suite_${argument})
            message(FATAL_ERROR "keycompare_add_gtest_suite(${target}): ${argument} is missing")
        endif()
    endforeach()
    if(WIN32)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES TIMEOUT ${suite_WINDOWS_TIMEOUT} ${KEYCOMPARE_IN_WINE_PREFIX})
        keycompare_test_kind(${suite_KIND} ${target})
    else()
        string(REGEX REPLACE "_tests$" "" suite ${target})
        get_property(files_before DIRECTORY PROPERTY TEST_INCLUDE_FILES)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 TEST_PREFIX ${suite}.
                             PROPERTIES LABELS ${suite_KIND}
                             ${suite_UNPARSED_ARGUMENTS})
        # The file that lists the suite's tests for CTest, which the kind check
        # (cmake/TestKinds.cmake) then knows as one whose tests have a kind.
        get_property(files_after DIRECTORY PROPERTY TEST_INCLUDE_FILES)
        list(LENGTH files_before known)
        list(SUBLIST files_after ${known} -1 added)
        set_property(GLOBAL APPEND PROPERTY keycompare_test_files_with_kind ${added})
    endif()
endfunction()
