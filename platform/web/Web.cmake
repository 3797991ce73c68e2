# The browser build (emcmake) and, in a native build, the tests that build and check it.
if(EMSCRIPTEN)
  # The headless runner under node, reading and writing the real files.
  if(TARGET vellomar)
    target_link_options(vellomar PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                        -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=67108864)
  endif()

  # The page: the game with its assets and font in a preloaded package, the store on IndexedDB.
  set(VELLOMAR_WEB_SITE ${CMAKE_BINARY_DIR}/site)
  set(VELLOMAR_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(vellomar_web ${WEB_SOURCES})
  target_link_libraries(vellomar_web PRIVATE platform PkgConfig::SDL2_CORE)
  set_target_properties(vellomar_web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELLOMAR_WEB_SITE} OUTPUT_NAME vellomar)
  file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET vellomar_web APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS} ${CMAKE_CURRENT_LIST_DIR}/pre.js)
  target_link_options(vellomar_web PRIVATE
    -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=0
    -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,addRunDependency,removeRunDependency
    # SDL2's audio and timers call these library helpers from its inline JavaScript.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/library_funcs.json"
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    # The font where the game's own files hold it, and where the label code has looked so far.
    "SHELL:--preload-file ${VELLOMAR_WEB_FONT}@/fonts/DejaVuSans.ttf"
    "SHELL:--preload-file ${VELLOMAR_WEB_FONT}@${VELLOMAR_WEB_FONT}")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(TARGET vellomar_web POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/finish_site.py ${CMAKE_CURRENT_LIST_DIR}
            ${CMAKE_SOURCE_DIR}/assets ${VELLOMAR_WEB_SITE}
    VERBATIM)
else()
  # The portable number text, checked against the standard library's on this machine.
  find_package(GTest)
  if(GTest_FOUND)
    add_executable(number_text_tests ${CMAKE_SOURCE_DIR}/tests/web/NumberTextTest.cpp
                   ${CMAKE_SOURCE_DIR}/engine/core/NumberText.cpp)
    target_include_directories(number_text_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(number_text_tests PRIVATE VELLOMAR_PORTABLE_NUMBER_TEXT=1)
    target_link_libraries(number_text_tests PRIVATE GTest::gtest GTest::gtest_main)
    gtest_discover_tests(number_text_tests DISCOVERY_TIMEOUT 60)
  endif()
  if(TARGET vellomar)
    include(${CMAKE_SOURCE_DIR}/tests/web/WebTests.cmake)
  endif()
endif()
