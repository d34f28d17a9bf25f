# What the tests' searches cost: the cores a test keeps busy, and the rows a
# search walks in a build under the sanitizers.
#
# The cores, as a test's PROCESSORS, which CTest counts against the tests it
# runs at once (CTEST_PARALLEL_LEVEL, the cores of the machine under
# scripts/run-tests.sh); a test that asks for more than that runs once it has
# them all. A test that does not say takes one.
#   keycompare_test_searches(TEST...)   the test runs searches, and a search
#       starts a worker on each core, up to 16 (RowPipeline::DefaultWorkers()
#       in src/core/kernel/RowPipeline.cpp): it takes every core, up to 16
set(KEYCOMPARE_SEARCH_WORKERS 16)

function(keycompare_test_searches)
    set_tests_properties(${ARGN} PROPERTIES PROCESSORS ${KEYCOMPARE_SEARCH_WORKERS})
endfunction()

# The rows of the first table that a compare's search walks
# (KEYCOMPARE_SEARCHED_ROWS, read by src/core/kernel/SearchedRows.h): all
# 32768 of them, unless the build is under the sanitizers. There a whole
# search of 2^30 pairs takes ten times the release build's processor time,
# and every test that runs one (a pair without a full agreement walks every
# row) would spend it on rows that take the same code as the first ones. A
# search of 33 blocks of the fast paths' 128 rows runs all of it: one block
# more than the pipeline's ring holds finished blocks with 16 workers (32
# slots), so the window replays rows from reused slots on any machine; every
# improvement comes in row 0, so the result, the report and the ties are the
# whole search's; and the walk ends at its last row as it ends at the
# table's. The program and the tests of every other build search every row,
# at full speed. A test script that counts the rows reads them from its
# environment.
if(KEYCOMPARE_SANITIZE)
    set(KEYCOMPARE_SEARCHED_ROWS 4224)
    add_compile_definitions(KEYCOMPARE_SEARCHED_ROWS=${KEYCOMPARE_SEARCHED_ROWS})
endif()
