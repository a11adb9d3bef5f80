# The web page: the same program built with emscripten into build-web/site/ (./run.sh --web).
# Included by the top-level CMakeLists.txt when the compiler is emscripten's; the subsystem
# libraries are the same as for the desktop, the display is the page's.

# The program ends by throwing ProgramEnd from deep inside: exceptions must work everywhere.
# (CMAKE_CXX_FLAGS applies to every target of the folder, those made before this file too.)
string(APPEND CMAKE_CXX_FLAGS " -fexceptions")

set(KALDO_SITE_DIR ${CMAKE_CURRENT_BINARY_DIR}/site)
set(KALDO_WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/platform/web)
file(MAKE_DIRECTORY ${KALDO_SITE_DIR})

target_sources(kaldo PRIVATE ${KALDO_WEB_DIR}/WebDisplay.cpp)
# The page's own copy of the bundled libraries (the desktop looks beside its source or install).
target_compile_definitions(kaldo PRIVATE KALDO_DATA_DIR="/bundle" KALDO_SOURCE_FIGURES="/bundle")
set_target_properties(kaldo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${KALDO_SITE_DIR})
# Asyncify lets the program's waits (WebDisplay.cpp) hand control to the browser and come back;
# its stack holds the frames put aside, deep inside an editor prompt or a batch's search too.
# The page's folder needs IndexedDB (IDBFS); the bundled libraries go into /bundle.
target_link_options(kaldo PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['kaldo_page_wait_key','kaldo_page_yield','kaldo_page_wait_key_for']"
  -sALLOW_MEMORY_GROWTH
  -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM
  -lidbfs.js
  -sENVIRONMENT=web
  "SHELL:--js-library ${KALDO_WEB_DIR}/kaldo_library.js"
  "SHELL:--pre-js ${KALDO_WEB_DIR}/host.js"
  "SHELL:--pre-js ${KALDO_WEB_DIR}/true_colour.js"
  "SHELL:--pre-js ${KALDO_WEB_DIR}/png_squeeze.js"
  "SHELL:--pre-js ${KALDO_WEB_DIR}/offline.js"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/figures/SFIGBASE.HTM@/bundle/SFIGBASE.HTM"
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/figures/NOSOL.HTM@/bundle/NOSOL.HTM")
set_property(TARGET kaldo APPEND PROPERTY LINK_DEPENDS
  ${KALDO_WEB_DIR}/kaldo_library.js ${KALDO_WEB_DIR}/host.js ${KALDO_WEB_DIR}/true_colour.js ${KALDO_WEB_DIR}/png_squeeze.js
  ${KALDO_WEB_DIR}/offline.js
  ${CMAKE_CURRENT_SOURCE_DIR}/figures/SFIGBASE.HTM ${CMAKE_CURRENT_SOURCE_DIR}/figures/NOSOL.HTM)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The page's title is the program's (KALDO_TITLE, from the project's VERSION).
configure_file(${KALDO_WEB_DIR}/index.html ${KALDO_SITE_DIR}/index.html @ONLY)
# The help page the page links to: the README's keys.
add_custom_command(OUTPUT ${KALDO_SITE_DIR}/help.html
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_web_help.py
          ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${KALDO_SITE_DIR}/help.html
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_web_help.py)

# The page's icons: the desktop's icon (packaging/make_icon.cpp, the program's own drawing of the
# solved cube), drawn by the same program built for node at the sizes a phone or a browser asks.
set(KALDO_WEB_ICON_SIZES 48 192 512)
add_executable(kaldo_make_icon ${CMAKE_CURRENT_SOURCE_DIR}/packaging/make_icon.cpp)
target_link_libraries(kaldo_make_icon PRIVATE kaldo_all)
set_target_properties(kaldo_make_icon PROPERTIES SUFFIX ".js")
target_link_options(kaldo_make_icon PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH -sENVIRONMENT=node -sNODERAWFS
  -sWASM_ASYNC_COMPILATION=0)
# emscripten's node (its first word: the flags after it are for other versions of node).
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 kaldo_node)
set(kaldo_drawn_icons "")
set(kaldo_web_icons "")
foreach(size ${KALDO_WEB_ICON_SIZES})
  list(APPEND kaldo_drawn_icons ${CMAKE_CURRENT_BINARY_DIR}/icons/kaldo-${size}.png)
  list(APPEND kaldo_web_icons ${KALDO_SITE_DIR}/kaldo-${size}.png)
endforeach()
add_custom_command(OUTPUT ${kaldo_web_icons}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_CURRENT_BINARY_DIR}/icons
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons
  COMMAND ${kaldo_node} $<TARGET_FILE:kaldo_make_icon> ${CMAKE_CURRENT_SOURCE_DIR}/figures
          ${CMAKE_CURRENT_BINARY_DIR}/icons ${KALDO_WEB_ICON_SIZES}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/squeeze_png.py ${KALDO_SITE_DIR} ${kaldo_drawn_icons}
  DEPENDS kaldo_make_icon ${CMAKE_CURRENT_SOURCE_DIR}/figures/SFIGBASE.HTM
          ${CMAKE_CURRENT_SOURCE_DIR}/tools/squeeze_png.py
  COMMENT "Drawing the page's icons")
# The manifest that lets a browser install the page as an app of its own.
configure_file(${KALDO_WEB_DIR}/kaldo.webmanifest ${KALDO_SITE_DIR}/kaldo.webmanifest @ONLY)
# The service worker that keeps the page working offline: its cache is named after the version
# and a hash of the files it keeps, so that a new build replaces the old copy.
add_custom_command(OUTPUT ${KALDO_SITE_DIR}/service-worker.js
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_web_worker.py
          ${KALDO_WEB_DIR}/service-worker.js ${KALDO_SITE_DIR} ${PROJECT_VERSION}
  DEPENDS kaldo ${KALDO_WEB_DIR}/service-worker.js ${CMAKE_CURRENT_SOURCE_DIR}/tools/make_web_worker.py
          ${KALDO_SITE_DIR}/help.html ${kaldo_web_icons} ${KALDO_SITE_DIR}/index.html
          ${KALDO_SITE_DIR}/kaldo.webmanifest
  COMMENT "Writing the page's service worker")
add_custom_target(kaldo_page ALL DEPENDS ${KALDO_SITE_DIR}/help.html ${kaldo_web_icons}
  ${KALDO_SITE_DIR}/service-worker.js kaldo)
