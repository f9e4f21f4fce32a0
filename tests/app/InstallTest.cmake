# The installed layout: `cmake --install` into a fresh prefix, then the installed
# program must run from its own share/roadguard/assets (proven by damaging that
# copy: validation then fails) and find the desktop entry and icon beside it.
# Run as: cmake -DBUILD_DIR=... -DWORK_DIR=... -P InstallTest.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/roadguard share/roadguard/assets/project.json share/roadguard/assets/scenes/Game.json
          share/applications/roadguard.desktop share/icons/hicolor/256x256/apps/roadguard.png)
  if(NOT EXISTS "${prefix}/${f}")
    message(FATAL_ERROR "the install lacks ${f}")
  endif()
endforeach()

set(run_env "${CMAKE_COMMAND}" -E env --unset=ROADGUARD_ASSETS "HOME=${WORK_DIR}"
            "XDG_DATA_HOME=${WORK_DIR}/data")
execute_process(COMMAND ${run_env} "${prefix}/bin/roadguard" --headless --max-seconds 1
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed roadguard --headless --max-seconds 1 exited ${rc}")
endif()

file(WRITE "${prefix}/share/roadguard/assets/project.json" "{ not json")
execute_process(COMMAND ${run_env} "${prefix}/bin/roadguard" --validate
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "the installed program did not read its installed assets:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
