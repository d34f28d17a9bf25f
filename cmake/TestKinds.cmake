# The kind of every test, as a label that selects it (ctest -L unit):
#   unit      the Qt-free core and the search kernel (core_tests, kernel_tests)
#   platform  the platform layer (platform_tests)
#   ui        the window's Qt Test suites, on Qt's offscreen platform
#   display   the real program on an X server (Xvfb)
#   wayland   the real program on a Wayland compositor (Weston)
#   desktop   the menu entry and its metainfo, read by their validators
#   windows   all the tests of the Windows build, which run under Wine; its
#             GoogleTest and Qt Test suites carry their own kind beside it
# Usage: keycompare_test_kind(KIND TEST...)
#        keycompare_check_test_kinds()   once every test is added
set(KEYCOMPARE_TEST_KINDS unit platform ui display wayland desktop windows)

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
# configure step stops at it.
function(keycompare_check_test_kinds)
    get_property(with_kind GLOBAL PROPERTY keycompare_tests_with_kind)
    set(folders ${PROJECT_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
        foreach(test IN LISTS tests)
            if(NOT test IN_LIST with_kind)
                string(REPLACE ";" ", " kinds "${KEYCOMPARE_TEST_KINDS}")
                message(FATAL_ERROR "The test ${test} (${folder}) has no kind: give it one of ${kinds} with keycompare_test_kind()")
            endif()
        endforeach()
    endwhile()
endfunction()
