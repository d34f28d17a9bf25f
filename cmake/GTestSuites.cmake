# Registers a GoogleTest suite with CTest. Natively, and under qemu-user,
# each of its tests is a test of its own, as the suite lists them, with room
# for the emulated listing, which takes far longer than CMake's 5 s default.
# Under Wine, where each start of a program takes seconds, the whole suite is
# one test, whose output names any test that failed.
include(GoogleTest)

function(keycompare_add_gtest_suite target)
    if(WIN32)
        add_test(NAME ${target} COMMAND ${target})
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 ${ARGN})
    endif()
endfunction()
