# sg_add_qtest(<name> SOURCES <files...> LIBS <libs...> [LABELS <labels...>] [TIMEOUT <s>])
# Each test runs in a private home (HOME, XDG folders, TMPDIR) made fresh for that run,
# offscreen, with the project's own fontconfig file.
set(SG_TEST_RUNNER ${CMAKE_SOURCE_DIR}/tests/support/run-isolated.sh)

function(sg_add_qtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  sg_target_defaults(${name})
  target_link_libraries(${name} PRIVATE Qt6::Test sg_testsupport ${T_LIBS})
  add_test(NAME ${name}
           COMMAND ${SG_TEST_RUNNER} ${CMAKE_BINARY_DIR}/testhome $<TARGET_FILE:${name}>)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "SG_FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/support/fonts.conf")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
