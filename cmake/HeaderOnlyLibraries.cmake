# CLI11, which reads keycmp's options, and nlohmann-json, which writes its
# JSON: header-only, from Debian's libcli11-dev and nlohmann-json3-dev. A
# cross build to Windows takes them from the build machine's /usr, whose
# other headers must stay out of its search (they would stand in for
# MinGW's own): it finds them in a folder of links to those two alone.
if(CMAKE_CROSSCOMPILING AND WIN32)
    set(header_only_root ${CMAKE_BINARY_DIR}/header-only)
    foreach(folder include/CLI include/nlohmann share/cmake/CLI11 share/cmake/nlohmann_json)
        get_filename_component(parent ${header_only_root}/usr/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        if(NOT EXISTS ${header_only_root}/usr/${folder})
            file(CREATE_LINK /usr/${folder} ${header_only_root}/usr/${folder} SYMBOLIC)
        endif()
    endforeach()
    list(APPEND CMAKE_FIND_ROOT_PATH ${header_only_root})
endif()
find_package(CLI11 2.1 CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
