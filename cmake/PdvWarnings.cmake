# The one place that says which warnings every target of ours builds with.
function(pdv_set_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 /permissive-)
        if(PDV_WERROR)
            target_compile_options(${target} PRIVATE /WX)
        endif()
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                                 -Wnon-virtual-dtor -Woverloaded-virtual)
        # GCC 12's optimiser reports copies of std::optional<QString> as maybe-uninitialized: a known false
        # positive that only the optimised builds show.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
        endif()
        if(PDV_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endif()
endfunction()

# Compile time. A cold build under the sanitizers spends most of its time parsing the same Qt, QCoro and
# standard headers and generating the same inline code again for every file. So every target of ours builds in
# unity batches (several .cpp files per compiler run), and the precompiled header is built once and reused by
# every library (and one more by every test executable) instead of once per target. Reuse needs identical
# compile flags, which pdv_set_warnings gives every target; GCC refuses a mismatched header loudly
# (-Winvalid-pch under -Werror). A file that cannot share a batch sets SKIP_UNITY_BUILD_INCLUSION.
set(PDV_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch of our targets (0: one batch per target)")
option(PDV_UNITY_BUILD "Build our targets in unity batches" ON)

function(pdv_set_unity target)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${PDV_UNITY_BUILD}
                                               UNITY_BUILD_BATCH_SIZE ${PDV_UNITY_BATCH_SIZE})
    # GCC takes every .cpp of a batch for a header, and the frames it builds for coroutines hold lambdas
    # and types of the file's anonymous namespace: the subobject-linkage warning, meant for headers shared
    # between files, fires on every such coroutine. It stays on when unity batches are off.
    if(PDV_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# The host of the libraries' precompiled header; it links what the header includes and nothing else.
add_library(pdv_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pdv_pch.cpp)
target_link_libraries(pdv_pch PRIVATE Qt6::Core QCoro6::Core)
target_precompile_headers(pdv_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pdv_pch.h)
pdv_set_warnings(pdv_pch)
pdv_set_unity(pdv_pch)

# A static library of ours: warnings, the src/ include root, unity batches and the shared precompiled header.
function(pdv_add_library name)
    cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
    add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    target_precompile_headers(${name} REUSE_FROM pdv_pch)
    pdv_set_warnings(${name})
    pdv_set_unity(${name})
endfunction()
