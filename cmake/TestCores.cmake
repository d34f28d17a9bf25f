# The cores a test keeps busy, as its PROCESSORS, which CTest counts against
# the tests it runs at once (CTEST_PARALLEL_LEVEL, the cores of the machine
# under scripts/run-tests.sh); a test that asks for more than that runs once
# it has them all. A test that does not say takes one.
#   keycompare_test_searches(TEST...)   the test runs full searches, and a
#       search starts a worker on each core, up to 16 (WorkerCount() in
#       src/core/kernel/RowPipeline.cpp): it takes every core, up to 16
set(KEYCOMPARE_SEARCH_WORKERS 16)

function(keycompare_test_searches)
    set_tests_properties(${ARGN} PROPERTIES PROCESSORS ${KEYCOMPARE_SEARCH_WORKERS})
endfunction()
