# Installs the headless game into a fresh prefix and runs it a few frames from a
# directory that is neither the prefix nor the build: the installed game finds its
# own assets. Called by ctest with -DBUILD=... -DWORK=...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/elsewhere")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${WORK}/prefix" --component game
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed:\n${out}\n${err}")
endif()
# Nothing may point the game at the source tree's assets.
unset(ENV{GAME_ASSETS_DIR})
execute_process(COMMAND "${WORK}/prefix/bin/game" --headless --frames 30 --data-dir "${WORK}/data"
                WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (exit ${rc}):\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")
