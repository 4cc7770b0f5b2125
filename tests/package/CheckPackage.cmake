# Installs the build into a scratch prefix and runs the installed game from
# there (it must find its assets where it was installed), then builds the
# .deb and checks its file list. Run by CTest with BUILD_DIR and WORK_DIR set.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
# Run from elsewhere, so nothing beside the build tree can help it.
execute_process(COMMAND ${WORK_DIR}/prefix/bin/pedalrush --headless --frames 60 --data-dir ${WORK_DIR}/data
    --screenshot ${WORK_DIR}/x.png
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK_DIR}/x.png)
  message(FATAL_ERROR "the installed game did not run: ${rc} ${err}")
endif()

execute_process(COMMAND cpack -G DEB -B ${WORK_DIR}/deb WORKING_DIRECTORY ${BUILD_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${out}")
endif()
file(GLOB debs ${WORK_DIR}/deb/pedalrush_*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one pedalrush_*.deb, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE list RESULT_VARIABLE rc)
execute_process(COMMAND dpkg-deb -f ${debs} Package Depends OUTPUT_VARIABLE control)
foreach(want
    "./usr/bin/pedalrush"
    "./usr/share/pedalrush/images/button_play.png"
    "./usr/share/pedalrush/audios/"
    "./usr/share/pedalrush/fonts/PedalRush.ttf"
    "./usr/share/applications/pedalrush.desktop"
    "./usr/share/pixmaps/pedalrush.png")
  string(FIND "${list}" "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the .deb lacks ${want}")
  endif()
endforeach()
foreach(want "Package: pedalrush" "libsdl2-2.0-0")
  string(FIND "${control}" "${want}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the .deb's control lacks ${want}: ${control}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
