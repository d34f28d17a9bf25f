# The kind of every test, as a label that selects it (ctest -L unit):
#   unit      the Qt-free core and the search kernel (core_tests, kernel_tests)
#   platform  the platform layer (platform_tests)
#   ui        the window's Qt Test suites, on Qt's offscreen platform
#   display   the real program on an X server (Xvfb)
#   wayland   the real program on a Wayland compositor (Weston)
#   desktop   the menu entry and its metainfo, read by their validators
#   cli       keycmp, the console program, run as a script runs it
#   scripts   the test command's own scripts, with stub stages
#   windows   all the tests of the Windows build, which run under Wine; its
#             GoogleTest and Qt Test suites carry their own kind beside it
# Usage: keycompare_test_kind(KIND TEST...)
# Every test of the project must have a kind, whichever folder adds it and
# whenever: the check runs once the top folder's CMakeLists.txt has ended.
set(KEYCOMPARE_TEST_KINDS unit platform ui display wayland desktop cli scripts windows)

function(keycompare_test_kind kind)
    if(NOT kind IN_LIST KEYCOMPARE_TEST_KINDS)
        message(FATAL_ERROR "keycompare_test_kind: ${kind} is none of the test kinds: ${KEYCOMPARE_TEST_KINDS}")
    endif()
    set_property(TEST ${ARGN} APPEND PROPERTY LABELS ${kind})
    if(WIN32 AND NOT kind STREQUAL "windows")
        set_property(TEST ${ARGN} APPEND PROPERTY LABELS windows)
    endif()
    set_property(GLOBAL APPEND PROPERTY keycompare_tests_with_kind ${ARGN})
endfunction()

# A test without a kind is left out of every selection by kind, so the
# configure step stops at it. A
# GoogleTest suite's tests are listed only when CTest runs, from the files
# that gtest_discover_tests adds to its folder's TEST_INCLUDE_FILES: a suite
# registered with keycompare_add_gtest_suite gives its tests their kind and
# records its files (keycompare_test_files_with_kind), so any other such file
# is a suite whose tests would have none.
function(keycompare_check_test_kinds)
    get_property(with_kind GLOBAL PROPERTY keycompare_tests_with_kind)
    get_property(files_with_kind GLOBAL PROPERTY keycompare_test_files_with_kind)
    string(REPLACE ";" ", " kinds "${KEYCOMPARE_TEST_KINDS}")
    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
        foreach(test IN LISTS tests)
            if(NOT test IN_LIST with_kind)
                message(FATAL_ERROR "The test ${test} (${folder}) has no kind: give it one of ${kinds} with keycompare_test_kind()")
            endif()
        endforeach()
        get_property(unknown_files DIRECTORY ${folder} PROPERTY TEST_INCLUDE_FILES)
        if(files_with_kind)
            list(REMOVE_ITEM unknown_files ${files_with_kind})
        endif()
        if(unknown_files)
            list(GET unknown_files 0 test_file)
            message(FATAL_ERROR "The tests that ${test_file} (${folder}) adds have no kind: register the suite with keycompare_add_gtest_suite(TARGET KIND ...), one of ${kinds}")
        endif()
    endwhile()
endfunction()
# The benchmarks' folder comes after the tests', and any folder may add a test.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL keycompare_check_test_kinds)
