# The Windows program as a folder that runs where it is unpacked: the .exe, the Qt and MinGW
# libraries it loads, Qt's plugins beside it (Qt looks for them in the program's folder), and
# the recogniser's Simplified Chinese model. `cmake --build build-windows --target
# windows_package` lays it out, strips it, zips it and makes the NSIS installer.
set(QINGLAN_TESSDATA_MODEL /usr/share/tesseract-ocr/5/tessdata/chi_sim.traineddata CACHE FILEPATH
    "Simplified Chinese model shipped with the Windows program (Debian tesseract-ocr-chi-sim)")

if(NOT TARGET qinglan-dati)
    return()
endif()
install(TARGETS qinglan-dati RUNTIME DESTINATION .)
foreach(module Core Gui Widgets Network)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()

get_target_property(qt_core_location Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_prefix ${qt_core_location} DIRECTORY)
get_filename_component(qt_prefix ${qt_prefix} DIRECTORY)
set(qt_plugins ${qt_prefix}/${QT6_INSTALL_PLUGINS})
install(FILES ${qt_plugins}/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION styles)
# The banner picture is a JPEG; the advertising page may come over HTTPS.
install(FILES ${qt_plugins}/imageformats/qjpeg.dll ${qt_plugins}/imageformats/qgif.dll
              ${qt_plugins}/imageformats/qico.dll DESTINATION imageformats)
install(FILES ${qt_plugins}/tls/qschannelbackend.dll DESTINATION tls)

# The compiler's own runtime, found where the compiler keeps its libraries.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE ${dll_path})
        message(FATAL_ERROR "The compiler does not know where ${dll} is")
    endif()
    install(FILES ${dll_path} DESTINATION .)
endforeach()
install(FILES ${QINGLAN_TESSDATA_MODEL} DESTINATION tessdata)

set(QINGLAN_PACKAGE_NAME qinglan-dati-${PROJECT_VERSION}-win64)
add_custom_target(windows_package
    COMMAND ${PROJECT_SOURCE_DIR}/packaging/windows/make-package ${CMAKE_BINARY_DIR}
            ${QINGLAN_PACKAGE_NAME} ${PROJECT_VERSION} ${CMAKE_STRIP}
            ${CMAKE_BINARY_DIR}/src/app/qinglan-dati.ico
    USES_TERMINAL
    COMMENT "Making ${QINGLAN_PACKAGE_NAME}.zip and its installer"
    VERBATIM)
