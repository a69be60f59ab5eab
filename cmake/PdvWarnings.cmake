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

# Compile time. A cold build under the sanitizers spends much of its time parsing the same Qt, QCoro and
# standard headers. The precompiled header is built once and reused by every library (and one more by every
# test executable) instead of once per target. Reuse needs identical compile flags, which pdv_set_warnings
# gives every target; GCC refuses a mismatched header loudly (-Winvalid-pch under -Werror).

# The host of the libraries' precompiled header; it links what the header includes and nothing else.
add_library(pdv_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pdv_pch.cpp)
target_link_libraries(pdv_pch PRIVATE Qt6::Core QCoro6::Core)
target_precompile_headers(pdv_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pdv_pch.h)
pdv_set_warnings(pdv_pch)

# A static library of ours: warnings, the src/ include root and the shared precompiled header.
function(pdv_add_library name)
    cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
    add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    target_precompile_headers(${name} REUSE_FROM pdv_pch)
    pdv_set_warnings(${name})
endfunction()
