# Dependencies run one way: app -> ui -> (station, wsjtx, planes, spots -> calls and exchange,
# map, contest -> exchange, calls, sky) -> plist -> geo; sky stands on libnova alone, calls on the
# standard library alone. The targets
# link that way, and configuring fails when a source of a library includes a header of a module
# above it, so no cycle can creep in through a header alone.

# Fails unless every source of target includes project headers ("module/Name.h") only from the
# module folders listed after it.
function(loxalon_check_includes target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${folder}/${source}")
        endif()
        if(NOT source MATCHES "\\.(h|cpp)$" OR NOT EXISTS "${source}")
            continue()
        endif()
        file(STRINGS "${source}" includes REGEX "^#include \"[a-z_]+/")
        foreach(line IN LISTS includes)
            string(REGEX MATCH "\"([a-z_]+)/" unused "${line}")
            if(NOT CMAKE_MATCH_1 IN_LIST ARGN)
                message(FATAL_ERROR
                    "${source}: ${line} reaches above ${target}, which may include ${ARGN} only")
            endif()
        endforeach()
    endforeach()
endfunction()
