# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix thread model: std::thread and
# the coroutines' machinery need it). Libraries are looked for only under the cross-built prefixes
# scripts/build-windows.sh passes in CMAKE_FIND_ROOT_PATH, never in the host's /usr.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PDV_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PDV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PDV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PDV_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${PDV_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${PDV_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PDV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
