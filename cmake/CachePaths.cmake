# Reads scripts/lib/cache-paths.sh, the one home of the caches' paths and
# of the names in them, into CMake variables of the same names, as the
# shell reads it: a line NAME=${NAME:-VALUE} takes the environment variable
# NAME where it is set, VALUE otherwise; a line NAME=VALUE takes VALUE; and
# ${NAME} in a VALUE is the NAME read before it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/cache-paths.sh keycompare_cache_lines REGEX "^[A-Z0-9_]+=")
foreach(keycompare_cache_line IN LISTS keycompare_cache_lines)
    string(REGEX MATCH "^([A-Z0-9_]+)=(.*)$" keycompare_cache_line "${keycompare_cache_line}")
    set(keycompare_cache_name ${CMAKE_MATCH_1})
    set(keycompare_cache_value "${CMAKE_MATCH_2}")
    set(keycompare_cache_default "\${${keycompare_cache_name}:-")
    string(FIND "${keycompare_cache_value}" "${keycompare_cache_default}" keycompare_cache_at)
    if(keycompare_cache_at EQUAL 0 AND keycompare_cache_value MATCHES "}$" AND DEFINED ENV{${keycompare_cache_name}})
        set(${keycompare_cache_name} "$ENV{${keycompare_cache_name}}")
        continue()
    elseif(keycompare_cache_at EQUAL 0 AND keycompare_cache_value MATCHES "}$")
        string(LENGTH "${keycompare_cache_default}" keycompare_cache_at)
        string(REGEX REPLACE "}$" "" keycompare_cache_value "${keycompare_cache_value}")
        string(SUBSTRING "${keycompare_cache_value}" ${keycompare_cache_at} -1 keycompare_cache_value)
    endif()
    string(REGEX MATCHALL "\\$\\{[A-Z0-9_]+\\}" keycompare_cache_references "${keycompare_cache_value}")
    foreach(keycompare_cache_reference IN LISTS keycompare_cache_references)
        string(REGEX REPLACE "^\\$\\{(.*)\\}$" "\\1" keycompare_cache_referenced "${keycompare_cache_reference}")
        string(REPLACE "${keycompare_cache_reference}" "${${keycompare_cache_referenced}}" keycompare_cache_value "${keycompare_cache_value}")
    endforeach()
    set(${keycompare_cache_name} "${keycompare_cache_value}")
endforeach()
