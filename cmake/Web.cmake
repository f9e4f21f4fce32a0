# The browser build (scripts/web): emscripten, WebGL 2, the assets and the
# labels' font packed into one data file, the save folder on the browser's
# persistent storage (IndexedDB, read and written by web/pre.js). The libraries
# come from web/build-deps.sh's prefix, which scripts/web passes in as
# CMAKE_PREFIX_PATH.

# The data layer reports bad data by catching the JSON parser's exceptions;
# emscripten leaves catching off unless asked. Catching costs every function that
# might see an exception pass a detour through JavaScript for its calls, so only
# the files that catch are compiled for it (roadguard_web_program below): an
# exception thrown elsewhere still reaches their handlers, skipping the cleanups
# of the frames between, which a thrown parse error has none of. The link keeps
# the runtime that throws and catches. Together with leaving the command line's
# parser out (WebMain.cpp) this spares the download about 140 kB.
add_link_options(-fexceptions)
# Its clang 14 takes C++20 coroutines from libc++'s <experimental/coroutine>
# (platform/scene/Coroutine.h) and says that this goes away in LLVM 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The labels' fonts (regular and the bold face beside it), from Debian's
# fonts-dejavu-core, cut down to the characters the game draws (web/font-characters.py:
# printable ASCII and every character of the assets' texts) by fonttools' pyftsubset,
# and packed at the paths the renderer looks in: 1.4 MB of fonts become about 50 kB.
find_file(ROADGUARD_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(ROADGUARD_WEB_BOLD_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(ROADGUARD_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Debian's python3, which has fonttools' modules, whatever python3 comes first on PATH.
find_program(ROADGUARD_WEB_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
             REQUIRED)

function(roadguard_web_program target)
  # Every file with a catch, by the folder whose library builds it; a catch in any
  # other file would never catch here, so the configure step refuses one.
  set(catching src/platform/scene/Callback.cpp src/platform/data/FileAccess.cpp
      src/platform/data/Json.cpp src/app/CommandLine.cpp src/app/main.cpp)
  file(GLOB_RECURSE sources RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  foreach(source ${sources})
    # C++'s catch (...) and catch (const T&), not the JavaScript inside EM_JS.
    file(STRINGS ${CMAKE_SOURCE_DIR}/${source} catches REGEX "catch \\((\\.\\.\\.|const )")
    if(catches AND NOT source IN_LIST catching)
      message(FATAL_ERROR "${source} catches an exception, which the browser build catches "
                          "only in the files listed in cmake/Web.cmake: add it there")
    endif()
  endforeach()
  set_property(SOURCE scene/Callback.cpp data/FileAccess.cpp data/Json.cpp
               DIRECTORY ${CMAKE_SOURCE_DIR}/src/platform
               APPEND PROPERTY COMPILE_OPTIONS -fexceptions)
  set_property(SOURCE CommandLine.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/src/app
               APPEND PROPERTY COMPILE_OPTIONS -fexceptions)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set(pre_js ${CMAKE_SOURCE_DIR}/web/pre.js)
  set(fonts ${CMAKE_CURRENT_BINARY_DIR}/fonts)
  set(characters ${fonts}/characters.txt)
  add_custom_command(OUTPUT ${characters}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fonts}
    COMMAND ${ROADGUARD_WEB_PYTHON} ${CMAKE_SOURCE_DIR}/web/font-characters.py
            ${CMAKE_SOURCE_DIR}/assets ${characters}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/font-characters.py ${assets}
    COMMENT "the characters the game draws")
  set(cut_fonts "")
  foreach(font ${ROADGUARD_WEB_FONT} ${ROADGUARD_WEB_BOLD_FONT})
    get_filename_component(name ${font} NAME)
    add_custom_command(OUTPUT ${fonts}/${name}
      COMMAND ${ROADGUARD_PYFTSUBSET} ${font} --text-file=${characters}
              --output-file=${fonts}/${name}
      DEPENDS ${font} ${characters}
      COMMENT "cutting ${name} to the characters the game draws")
    list(APPEND cut_fonts ${fonts}/${name})
  endforeach()
  add_custom_target(${target}_fonts DEPENDS ${cut_fonts})
  add_dependencies(${target} ${target}_fonts)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString
    # SDL's Web Audio driver calls two of emscripten's JavaScript helpers, which a build
    # against emscripten's own SDL would pull in by itself; the file names them.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-audio-helpers.txt
    --pre-js ${pre_js}
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${ROADGUARD_WEB_FONT}"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${ROADGUARD_WEB_BOLD_FONT}")
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
                        LINK_DEPENDS "${pre_js};${assets};${cut_fonts};${CMAKE_SOURCE_DIR}/web/sdl-audio-helpers.txt")
endfunction()
