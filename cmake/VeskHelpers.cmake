# How the sanitizer build's programs run (tests and the station generator):
# leaks are reported, except those of outside libraries listed with their
# reasons in cmake/lsan-suppressions.txt.
set(VESK_ASAN_OPTIONS "detect_leaks=1:abort_on_error=1")
set(VESK_LSAN_OPTIONS "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt:print_suppressions=0")

# vesk_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [SERIAL_PORTS])
# One Qt Test class per executable, registered with CTest and run offscreen.
# SERIAL_PORTS: the test opens serial ports on pseudo-terminals. Qt SerialPort
# keeps a lock file per terminal, and a terminal number freed by one test can
# be handed to another before its lock file is gone, so such tests take turns.
# The time limit only catches a test that hangs (a test's own waits are
# bounded well inside it). A program that a busy machine runs too close to it
# gets a limit of its own beside its registration, with the reason.
function(vesk_add_test)
  cmake_parse_arguments(T "SERIAL_PORTS" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=${VESK_ASAN_OPTIONS};LSAN_OPTIONS=${VESK_LSAN_OPTIONS};UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 600)
  if(T_SERIAL_PORTS)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK serial_ports)
  endif()
endfunction()

# vesk_add_window_manager_test(NAME <name> SOURCES <files...> LIBS <targets...> SCREENS <WxH...>)
# A window test that must meet a real window manager: one that gives the
# frame its title bar and border and places it when it is shown, which
# offscreen never does. tests/common/with-window-manager.sh runs it on a
# display of its own (Xvfb with openbox) once per screen size in SCREENS.
# Its limit covers a start of the whole window per case at every size on a
# busy machine.
function(vesk_add_window_manager_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;SCREENS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/common/with-window-manager.sh ${T_SCREENS} -- $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=${VESK_ASAN_OPTIONS};LSAN_OPTIONS=${VESK_LSAN_OPTIONS};UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 600)
endfunction()
