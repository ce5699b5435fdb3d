# cmake -P script: install into STAGING, then validate the installed desktop files.
file(REMOVE_RECURSE ${STAGING})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGING}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/growdeck
    share/applications/com.quillmoss.growdeck.desktop
    share/metainfo/com.quillmoss.growdeck.metainfo.xml
    share/icons/hicolor/32x32/apps/com.quillmoss.growdeck.png
    share/icons/hicolor/128x128/apps/com.quillmoss.growdeck.png
    share/icons/hicolor/256x256/apps/com.quillmoss.growdeck.png
    share/growdeck/keyboard-access.html)
foreach(path IN LISTS expected)
  if(NOT EXISTS ${STAGING}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY ${STAGING}/bin OR NOT EXISTS ${STAGING}/bin/growdeck)
  message(FATAL_ERROR "growdeck is missing from bin/")
endif()

# Each icon must really have the size its folder promises; a theme lookup trusts the folder.
foreach(size 32 128 256)
  file(READ ${STAGING}/share/icons/hicolor/${size}x${size}/apps/com.quillmoss.growdeck.png header
       LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "icon for ${size}x${size} is ${width}x${height}")
  endif()
endforeach()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE}
                        ${STAGING}/share/applications/com.quillmoss.growdeck.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (${result}):\n${out}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                        ${STAGING}/share/metainfo/com.quillmoss.growdeck.metainfo.xml
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate (${result}):\n${out}")
endif()
message(STATUS "installed and valid:\n${out}")
