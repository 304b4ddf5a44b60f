# SPDX-License-Identifier: GPL-3.0-or-later
# Runs picture_dump under the font configuration without the machine's fonts,
# under the machine's own, and under the machine's own on a screen scaled by
# 2, and fails unless all three draw the same pixels.
#   cmake -DDUMP=<picture_dump> -DBARE=<bundled-fonts-only.conf> -DOUT=<dir>
#         [-DEMULATOR=<emulator,its,arguments>] -P ComparePictures.cmake
string(REPLACE "," ";" EMULATOR "${EMULATOR}")
set(bare FONTCONFIG_FILE=${BARE})
set(machine --unset=FONTCONFIG_FILE)
set(scaled --unset=FONTCONFIG_FILE QT_SCALE_FACTOR=2)
foreach(config bare machine scaled)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${${config}} QT_QPA_PLATFORM=offscreen ${EMULATOR} ${DUMP} ${OUT}/${config}
    OUTPUT_VARIABLE hashes_${config} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "picture_dump failed under the ${config} configuration (${rc})")
  endif()
  message("${config}:\n${hashes_${config}}")
endforeach()
foreach(config machine scaled)
  if(NOT hashes_${config} STREQUAL hashes_bare)
    message(FATAL_ERROR "The pictures differ between the bare and the ${config} configuration; "
                        "both sets are in ${OUT}")
  endif()
endforeach()
