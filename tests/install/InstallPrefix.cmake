# Installs the build into PREFIX and starts the installed programs there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

function(expect_start)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${rc}\n${out}${err}")
  endif()
endfunction()

set(home ${PREFIX}/home)
file(MAKE_DIRECTORY ${home})
set(env ${CMAKE_COMMAND} -E env HOME=${home} XDG_CONFIG_HOME=${home} XDG_DATA_HOME=${home}
        QT_QPA_PLATFORM=offscreen)
expect_start(${env} ${PREFIX}/bin/skelder --help)
if(WITH_UI)
  # unregistering the automation server loads every library and returns without a window
  expect_start(${env} ${PREFIX}/bin/corvane --unregserver)
endif()
