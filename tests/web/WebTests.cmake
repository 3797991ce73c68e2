# The browser build checked from the native build: web.build builds it once (the toolchain installed
# and the SDL2 stack built into ~/.cache/vellomar/ when missing), then each replay runs under node and
# its trace must equal the native runner's, and headless Chromium plays the page.
# All are skipped (not failed) only when the toolchain cannot be installed on this machine.
set(WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(WEB_TESTS ${CMAKE_SOURCE_DIR}/tests/web)
add_test(NAME web.build COMMAND bash ${WEB_TESTS}/build_web.sh ${WEB_OUT})
set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web SKIP_RETURN_CODE 77 TIMEOUT 1800 LABELS web)

file(GLOB WEB_REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/replays/*.replay)
foreach(replay ${WEB_REPLAYS})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME web.replay.${name}
           COMMAND bash ${WEB_TESTS}/same_trace.sh $<TARGET_FILE:vellomar> ${WEB_OUT} ${replay}
                   ${CMAKE_SOURCE_DIR}/assets ${CMAKE_CURRENT_BINARY_DIR}/web_replay_${name})
  set_tests_properties(web.replay.${name} PROPERTIES FIXTURES_REQUIRED web SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS web)
endforeach()

foreach(check play store offline)
  add_test(NAME web.browser.${check}
           COMMAND /usr/bin/python3 ${WEB_TESTS}/browser_test.py ${check} --build ${WEB_OUT} --native $<TARGET_FILE:vellomar>
                   --assets ${CMAKE_SOURCE_DIR}/assets --work ${CMAKE_CURRENT_BINARY_DIR}/web_browser_${check})
  set_tests_properties(web.browser.${check} PROPERTIES FIXTURES_REQUIRED web SKIP_RETURN_CODE 77 TIMEOUT 600 LABELS web)
endforeach()
