# The browser build (scripts/web): emscripten, WebGL 2, the assets and the
# labels' font packed into one data file, the save folder on the browser's
# persistent storage (IndexedDB through emscripten's IDBFS, mounted by
# web/pre.js). The libraries come from web/build-deps.sh's prefix, which
# scripts/web passes in as CMAKE_PREFIX_PATH.

# The data layer reports bad data by catching the JSON parser's exceptions;
# emscripten leaves catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its clang 14 takes C++20 coroutines from libc++'s <experimental/coroutine>
# (platform/scene/Coroutine.h) and says that this goes away in LLVM 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The labels' fonts (regular and the bold face beside it), from Debian's
# fonts-dejavu-core, packed at the paths the renderer looks in.
find_file(ROADGUARD_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(ROADGUARD_WEB_BOLD_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

function(roadguard_web_program target)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set(pre_js ${CMAKE_SOURCE_DIR}/web/pre.js)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    --pre-js ${pre_js}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${ROADGUARD_WEB_FONT}@${ROADGUARD_WEB_FONT}"
    "SHELL:--preload-file ${ROADGUARD_WEB_BOLD_FONT}@${ROADGUARD_WEB_BOLD_FONT}")
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
                        LINK_DEPENDS "${pre_js};${assets}")
endfunction()
