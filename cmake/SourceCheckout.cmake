# Sets `out` to the folder of the source tree `sources` when that folder is
# a git checkout of its own, and to nothing when it is not (a source
# archive unpacked somewhere, perhaps inside another repository, whose
# history is not that of these sources). Git refuses a clone of another
# user unless told it is safe, which would give that packager other
# packages than its owner.
function(keycompare_source_checkout sources out)
    execute_process(COMMAND git -c safe.directory=* -C ${sources} rev-parse --show-toplevel
                    RESULT_VARIABLE failed OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH ${sources} folder)
    if(NOT failed AND top STREQUAL folder)
        set(${out} ${folder} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()
