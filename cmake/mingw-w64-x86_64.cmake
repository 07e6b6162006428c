# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads: std::thread and the
# Qt and Tesseract libraries in the Windows archives were built with them).
# scripts/build-windows passes this file and the unpacked libraries' folders as
# CMAKE_PREFIX_PATH; Qt's moc, rcc and uic come from the host (QT_HOST_PATH=/usr).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QINGLAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QINGLAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QINGLAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QINGLAN_MINGW_TRIPLET}-windres)

# Libraries, headers and CMake packages come only from the Windows side; programs run during the
# build (the host's Qt tools, python) only from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QINGLAN_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
